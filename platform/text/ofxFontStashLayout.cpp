// Line layout: texts are cut into words, runs of spaces and line breaks,
// which are placed left to right and wrapped before a word that would cross
// the width. Spaces never start a wrapped line; they stay at the end of the
// line they follow. Every code point lands in exactly one element, so the
// counts of a layout add up to the text's, which editors rely on.
#include <algorithm>
#include <cmath>

#include "ofLog.h"
#include "ofxFontStash2.h"
#include "ofxFontStashFace.h"
#include "ofxFontStashRun.h"
#include "ofxFontStashUtf8.h"

namespace ofxFontStash2 {

namespace {
// Sums of advances may differ in the last bits from a measurement of the
// whole text; a word that fits to within this much still fits.
constexpr float kWrapTolerance = 1e-3f;

enum class TokenKind { Word, Space, LineBreak };

TokenKind kindOf(uint32_t cp) {
    if (cp == '\n') return TokenKind::LineBreak;
    if (isLayoutSpace(cp)) return TokenKind::Space;
    return TokenKind::Word;
}

class LineBuilder {
public:
    explicit LineBuilder(std::vector<StyledLine>& out) : lines(out) {}

    bool hasWord() const { return words > 0; }
    float penX() const { return pen; }

    // kern: the font's kerning between the previous element's last glyph and this one's first.
    void add(LineElement e, float advance, float kern) {
        pen += kern;
        e.x = pen;
        e.area.x = pen;
        pen += advance;
        if (!e.isSpace) {
            current.width = pen;
            ++words;
        }
        current.height = std::max(current.height, e.lineHeight);
        current.elements.push_back(std::move(e));
    }

    void finish() {
        if (current.elements.empty()) return;
        for (LineElement& e : current.elements) {
            e.area.y += baseline;
            e.baseline = baseline;
        }
        baseline += current.height;
        lines.push_back(std::move(current));
        current = StyledLine();
        pen = 0;
        words = 0;
    }

private:
    std::vector<StyledLine>& lines;
    StyledLine current;
    float pen = 0;
    float baseline = 0;
    int words = 0;
};
}  // namespace

std::vector<StyledLine> Fonts::layoutLines(const std::vector<StyledText>& blocks, float width, bool debug) {
    std::vector<StyledLine> lines;
    LineBuilder builder(lines);
    for (const StyledText& block : blocks) {
        const std::vector<uint32_t> cps = decodeUtf8(block.text);
        FontFace* f = cps.empty() ? nullptr : face(block.style.fontID);
        const float em = emSize(block.style);
        float ascender = 0, descender = 0, lineHeight = 0;
        if (f) getVerticalMetrics(block.style, ascender, descender, lineHeight);

        unsigned previousGlyph = 0;  // kerning applies across elements of one text on one line
        size_t start = 0;
        while (start < cps.size()) {
            const TokenKind kind = kindOf(cps[start]);
            size_t end = start + 1;
            if (kind != TokenKind::LineBreak) {
                while (end < cps.size() && kindOf(cps[end]) == kind) ++end;
            }
            const size_t count = end - start;
            const float advance = f ? measureRun(*f, &cps[start], count, em, fallbackFor(*f)).advance : 0.0f;

            LineElement e;
            e.content.text = encodeUtf8(&cps[start], count);
            e.content.style = block.style;
            e.lineHeight = lineHeight;
            e.codepointCount = count;
            e.isSpace = kind != TokenKind::Word;
            e.area = ofRectangle(0, -ascender, kind == TokenKind::LineBreak ? 0.0f : advance, ascender - descender);

            float kern = 0;
            if (f && previousGlyph != 0) kern = f->kerning(previousGlyph, f->metrics(cps[start]).glyphIndex) * em;
            if (kind == TokenKind::Word && builder.hasWord() && builder.penX() + kern + advance > width + kWrapTolerance) {
                builder.finish();
                kern = 0;
            }
            builder.add(std::move(e), kind == TokenKind::LineBreak ? 0.0f : advance, kern);
            if (kind == TokenKind::LineBreak) builder.finish();
            previousGlyph = f ? f->metrics(cps[end - 1]).glyphIndex : 0;
            start = end;
        }
    }
    builder.finish();

    if (debug) {
        for (size_t i = 0; i < lines.size(); ++i) {
            ofLogNotice("ofxFontStash2") << "line " << i << ": " << lines[i].elements.size() << " elements, width "
                                         << lines[i].width << ", height " << lines[i].height << ", baseline "
                                         << (lines[i].elements.empty() ? 0.0f : lines[i].elements[0].baseline);
        }
    }
    return lines;
}

}  // namespace ofxFontStash2
