/*
 * Implements Fonts, which owns one FreeType library, the fonts registered by id, lazily created
 * fallback faces and one glyph atlas. Every draw or measure finds the face by id, decodes the
 * UTF-8 text and measures a TextRun at the em size (style size times fontScale) with a fallback
 * lookup. It then offsets the run for alignment and either draws it through the atlas or returns
 * its bounds. Measuring needs no atlas; drawing creates one with the default size if setup was
 * never called.
 */
#include "ofxFontStash2.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "ofLog.h"
#include "ofxFontStashAtlas.h"
#include "ofxFontStashFace.h"
#include "ofxFontStashFallback.h"
#include "ofxFontStashRenderer.h"
#include "ofxFontStashRun.h"
#include "ofxFontStashUtf8.h"

namespace ofxFontStash2 {

namespace {
constexpr int kDefaultAtlasSize = 1024;

// The first box replaces the starting (x, y, 0, 0) box rather than growing it, so ink far from the
// origin is not stretched back to it.
void unite(ofRectangle& total, bool& any, const ofRectangle& r) {
    if (!any) {
        total = r;
        any = true;
    } else {
        total.growToInclude(r);
    }
}
}  // namespace

Fonts::Fonts() = default;

// The fallback and font faces must be done before FT_Done_FreeType releases the library they came
// from.
Fonts::~Fonts() {
    fallbacks.reset();
    fonts.clear();
    atlas.reset();
    if (library) FT_Done_FreeType(library);
}

bool Fonts::setup(int atlasSize) {
    // Sizes of zero or less are rejected. The library is made once and reused; each call replaces
    // the atlas.
    if (atlasSize <= 0 || (!library && FT_Init_FreeType(&library) != 0)) {
        ofLogError("ofxFontStash2") << "Could not create stash.";
        return false;
    }
    // Constructing the atlas touches no GL; its texture is made on the first bind.
    atlas = std::make_unique<GlyphAtlas>(atlasSize);
    return true;
}

bool Fonts::addFont(const std::string& fontID, const std::string& path) {
    // Calling addFont before setup sets up with the default atlas size.
    if (!library && !setup(atlas ? atlas->size() : kDefaultAtlasSize)) return false;
    std::string error;
    auto loaded = FontFace::open(library, path, error);
    if (!loaded) {
        ofLogError("ofxFontStash2") << "could not load font \"" << fontID << "\" from \"" << path << "\": " << error;
        return false;
    }
    fonts[fontID] = std::move(loaded);
    // Clears the logged-once flag for this id.
    reportedMissing.erase(fontID);
    return true;
}

bool Fonts::isFontLoaded(const std::string& fontID) const { return fonts.count(fontID) > 0; }

FontFace* Fonts::face(const std::string& fontID) {
    auto it = fonts.find(fontID);
    if (it != fonts.end()) return it->second.get();
    // operator[] inserts false on the first lookup, so each unknown id is logged once.
    if (!reportedMissing[fontID]) {
        reportedMissing[fontID] = true;
        ofLogError("ofxFontStash2") << "no font loaded under the id \"" << fontID << "\"";
    }
    return nullptr;
}

FallbackLookup Fonts::fallbackFor(FontFace& f) {
    // Returns an empty lookup when fallbacks are off or there is no library; callers test it
    // before calling.
    if (!useFallbackFaces || !library) return {};
    if (!fallbacks) fallbacks = std::make_unique<FallbackFaces>();
    // Small enough for std::function to hold without a heap block: every
    // draw and measure makes one.
    const bool bold = f.bold();
    return [this, bold](uint32_t cp) { return fallbacks->faceFor(library, cp, bold); };
}

std::vector<uint32_t> Fonts::getMissingCharacters(const std::string& text, const std::string& fontID) {
    std::vector<uint32_t> missing;
    FontFace* f = face(fontID);
    if (!f) return missing;
    const FallbackLookup fallback = fallbackFor(*f);
    for (uint32_t cp : decodeUtf8(text)) {
        // Skips control characters, layout spaces and anything the font maps to a glyph; index 0
        // means the font lacks it.
        if (cp < 0x20 || cp == 0x7F || isLayoutSpace(cp) || f->metrics(cp).glyphIndex != 0) continue;
        if (fallback && fallback(cp)) continue;
        // The linear search keeps each character once, in order of first appearance.
        if (std::find(missing.begin(), missing.end(), cp) == missing.end()) missing.push_back(cp);
    }
    return missing;
}

int Fonts::getAtlasSize() const { return atlas ? atlas->size() : 0; }
unsigned Fonts::getAtlasFlushCount() const { return atlas ? atlas->flushCount() : 0; }

float Fonts::draw(const std::string& text, const ofxFontStashStyle& style, float x, float y) {
    FontFace* f = face(style.fontID);
    if (!f) return 0;
    const float em = emSize(style);
    const std::vector<uint32_t> cps = decodeUtf8(text);
    const TextRun run = measureRun(*f, cps.data(), cps.size(), em, fallbackFor(*f));
    float dx = 0, dy = 0;
    alignmentOffset(style.alignment, *f, em, run.advance, dx, dy);
    // Without a usable atlas nothing is drawn, but the measured advance is still returned.
    if (!atlas) setup(kDefaultAtlasSize);
    if (atlas) drawRun(*atlas, *f, run, style, {em, pixelDensity, x + dx, y + dy});
    return run.advance;
}

ofRectangle Fonts::getTextBounds(const std::string& text, const ofxFontStashStyle& style, float x, float y) {
    FontFace* f = face(style.fontID);
    if (!f) return ofRectangle(x, y, 0, 0);
    const float em = emSize(style);
    const std::vector<uint32_t> cps = decodeUtf8(text);
    const TextRun run = measureRun(*f, cps.data(), cps.size(), em, fallbackFor(*f));
    float dx = 0, dy = 0;
    alignmentOffset(style.alignment, *f, em, run.advance, dx, dy);
    return runBounds(run, x + dx, y + dy);
}

void Fonts::getVerticalMetrics(const ofxFontStashStyle& style, float& ascender, float& descender, float& lineHeight) {
    FontFace* f = face(style.fontID);
    if (!f) {
        ascender = descender = lineHeight = 0;
        return;
    }
    const float em = emSize(style);
    ascender = f->ascender() * em;
    descender = f->descender() * em;
    lineHeight = f->lineHeight() * em * style.lineHeightMult;
}

ofRectangle Fonts::drawLines(const std::vector<StyledLine>& lines, size_t first, size_t last, float x, float y,
                             bool debug) {
    ofRectangle total(x, y, 0, 0);
    bool any = false;
    // last is clamped to the vector; if first is not below last, nothing is drawn and (x, y, 0, 0)
    // comes back.
    last = std::min(last, lines.size());
    for (size_t i = first; i < last; ++i) {
        for (const LineElement& e : lines[i].elements) {
            // Debug boxes are drawn for spaces too, before they are skipped.
            if (debug) {
                ofRectangle area = e.area;
                area.translate(x, y);
                drawDebugBox(area, y + e.baseline, e.isSpace ? ofColor(0, 160, 255, 160) : ofColor(255, 0, 160, 200));
            }
            if (e.isSpace) continue;
            FontFace* f = face(e.content.style.fontID);
            if (!f) continue;
            const float em = emSize(e.content.style);
            const std::vector<uint32_t> cps = decodeUtf8(e.content.text);
            const TextRun run = measureRun(*f, cps.data(), cps.size(), em, fallbackFor(*f));
            const float penX = x + e.x, baseline = y + e.baseline;
            if (!atlas) setup(kDefaultAtlasSize);
            if (atlas) drawRun(*atlas, *f, run, e.content.style, {em, pixelDensity, penX, baseline});
            // Only runs with ink join the total.
            if (run.hasInk) unite(total, any, runBounds(run, penX, baseline));
        }
    }
    return total;
}

ofRectangle Fonts::drawColumn(const std::string& text, const ofxFontStashStyle& style, float x, float y,
                              float width, bool debug) {
    FontFace* f = face(style.fontID);
    if (!f) return ofRectangle(x, y, 0, 0);
    std::vector<StyledLine> lines = layoutLines({{text, style}}, width, debug);
    float dx = 0, dy = 0;
    // Horizontal flags are masked off and the advance is 0, so only the vertical offset dy is
    // used.
    alignmentOffset(style.alignment & ~(FONS_ALIGN_CENTER | FONS_ALIGN_RIGHT), *f, emSize(style), 0, dx, dy);
    // Centre and right place each line inside the column.
    for (StyledLine& line : lines) {
        float shift = 0;
        // Example: column width 200 and line width 150 give a shift of 25 when centred, or 50 when
        // right-aligned.
        if (style.alignment & FONS_ALIGN_CENTER) shift = (width - line.width) * 0.5f;
        else if (style.alignment & FONS_ALIGN_RIGHT) shift = width - line.width;
        // Lines needing no shift are skipped, as is a non-finite shift such as one from an
        // infinite width.
        if (shift == 0 || !std::isfinite(shift)) continue;
        for (LineElement& e : line.elements) {
            e.x += shift;
            e.area.x += shift;
        }
    }
    // dx is not used: horizontal placement comes from the per-line shift above.
    return drawLines(lines, x, y + dy, debug);
}

}  // namespace ofxFontStash2
