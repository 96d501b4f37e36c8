// Line layout: wrapping by words, hard line breaks, trailing spaces and empty
// text, with every code point of the text in exactly one element.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FontStashTestFonts.h"
#include "ofxFontStash2.h"

namespace {

using ofxFontStash2::StyledLine;

// Counts UTF-8 code points by counting each byte whose top two bits are not 10: a lead or single
// byte adds 1 and a continuation byte adds 0. A stray continuation byte therefore counts as
// nothing here.
size_t codepoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// Joins each line's element texts in order, so a case can compare whole lines as strings, with the
// spaces and newlines the elements keep.
std::vector<std::string> lineTexts(const std::vector<StyledLine>& lines) {
    std::vector<std::string> out;
    for (auto& line : lines) {
        std::string t;
        for (auto& e : line.elements) t += e.content.text;
        out.push_back(t);
    }
    return out;
}

// Sums the codepointCount each element reports; tests compare it with codepoints() of the input to
// show no code point was dropped or counted twice.
size_t layoutCodepoints(const std::vector<StyledLine>& lines) {
    size_t n = 0;
    for (auto& line : lines)
        for (auto& e : line.elements) n += e.codepointCount;
    return n;
}

class FontStashLayout : public ::testing::Test {
protected:
    // Skips the test when the font file is missing. The font is added under the empty id, and the
    // style names that same empty id. With fontScale 1.3, size 12 measures as 15.6.
    void SetUp() override {
        REQUIRE_FONT(font_test::kLato);
        ASSERT_TRUE(fonts.setup(1024));
        fonts.fontScale = 1.3f;
        ASSERT_TRUE(fonts.addFont("", font_test::kLato));
        style = ofxFontStashStyle("", 12);
    }
    // Without a GL context draw only measures.
    float advance(const std::string& s) { return fonts.draw(s, style, 0, 0); }
    ofxFontStash2::Fonts fonts;
    ofxFontStashStyle style;
};

// In the expected lines, whitespace stays at the end of the line it follows and a newline ends its
// own line. Empty text gives no lines, and a trailing newline opens no empty line after it. A word
// wider than the width sits alone on a line and is not split.
TEST_F(FontStashLayout, WrapsBreaksAndKeepsEveryCodepoint) {
    struct Case {
        std::string text;
        std::string fits;  // the wrap width is the advance of this text (empty: no wrapping)
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"", "", {}},
        {"Hello", "", {"Hello"}},
        {"Hello world", "", {"Hello world"}},
        {"Hello world", "Hello wor", {"Hello ", "world"}},
        {"Hello world", "Hello world", {"Hello world"}},  // exactly the width still fits
        {"one two three", "one two", {"one two ", "three"}},
        {"one\ntwo", "", {"one\n", "two"}},
        {"one\n", "", {"one\n"}},
        {"\n\n", "", {"\n", "\n"}},
        {"a\n\nb", "", {"a\n", "\n", "b"}},
        {"trailing   ", "trailing", {"trailing   "}},
        {"a   b", "a  ", {"a   ", "b"}},
        {"  lead word", "  lead", {"  lead ", "word"}},
        {"x extraordinarily y", "x extra", {"x ", "extraordinarily ", "y"}},
        {"tab\tstop", "", {"tab\tstop"}},
        {"caf\xC3\xA9 \xE2\x82\xAC" "5", "", {"caf\xC3\xA9 \xE2\x82\xAC" "5"}},
        {"wrap\nafter break here", "after break", {"wrap\n", "after break ", "here"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\"");
        // The width is measured with the same style, so it is exact. "Hello world" wrapped at its
        // own advance stays whole, while at the advance of "Hello wor" the last word moves down.
        const float width = c.fits.empty() ? ofxFontStash2::kNoWrapWidth : advance(c.fits);
        auto lines = fonts.layoutLines({{c.text, style}}, width);
        EXPECT_EQ(lineTexts(lines), c.lines);
        // Holds for every case, including tabs, newlines and multibyte text.
        EXPECT_EQ(layoutCodepoints(lines), codepoints(c.text));
    }
}

TEST_F(FontStashLayout, LinesStackByLineHeightWithElementsLeftToRight) {
    float ascender = 0, descender = 0, lineHeight = 0;
    fonts.getVerticalMetrics(style, ascender, descender, lineHeight);
    const float width = advance("wave wave");
    // Six words at a width of two words: two words fit on each line, giving three lines.
    auto lines = fonts.layoutLines({{"wave wave wave wave wave wave", style}}, width);
    ASSERT_EQ(lines.size(), 3u);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_FLOAT_EQ(lines[i].height, lineHeight);
        EXPECT_LE(lines[i].width, width);
        std::string before;
        // The expected x is advance(before + first char) minus advance(first char). That is where
        // the pen stands after the earlier text, with the kerning across the element boundary
        // included.
        for (auto& e : lines[i].elements) {
            EXPECT_FLOAT_EQ(e.baseline, lineHeight * float(i));
            // Each element starts where the line's text before it ends, kerning included.
            EXPECT_NEAR(e.x, before.empty() ? 0.0f : fonts.draw(before + e.content.text.substr(0, 1), style, 0, 0) -
                                                         fonts.draw(e.content.text.substr(0, 1), style, 0, 0),
                        1e-3);
            EXPECT_FLOAT_EQ(e.area.x, e.x);
            EXPECT_FLOAT_EQ(e.area.y, e.baseline - ascender);
            // The area's width is the element's full advance, including any trailing space it
            // holds.
            EXPECT_FLOAT_EQ(e.area.width, fonts.draw(e.content.text, style, 0, 0));
            EXPECT_FLOAT_EQ(e.lineHeight, lineHeight);
            before += e.content.text;
        }
    }
    // A line's width ends at its last word: the space before the wrap is not counted.
    EXPECT_NEAR(lines[0].width, fonts.draw("wave wave", style, 0, 0), 1e-3);
}

TEST_F(FontStashLayout, StylesMixOnOneLineAndTheTallestSetsItsHeight) {
    ofxFontStashStyle big = style;
    big.fontSize = 24;
    float a = 0, d = 0, smallLine = 0, bigLine = 0;
    fonts.getVerticalMetrics(style, a, d, smallLine);
    fonts.getVerticalMetrics(big, a, d, bigLine);
    // Three runs in two styles; the line break comes from the newline inside the third run.
    auto lines = fonts.layoutLines({{"small ", style}, {"BIG", big}, {" tail\nnext", style}},
                                   ofxFontStash2::kNoWrapWidth);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lineTexts(lines), (std::vector<std::string>{"small BIG tail\n", "next"}));
    // The 24-size run sets the first line's height, not the small style.
    EXPECT_FLOAT_EQ(lines[0].height, bigLine);
    // The second line starts one big line height down, the height of the line above it.
    EXPECT_FLOAT_EQ(lines[1].elements[0].baseline, bigLine);
    EXPECT_FLOAT_EQ(lines[1].height, smallLine);
    // The element at index 2 is expected to keep the 24-size style of the run it came from.
    EXPECT_EQ(lines[0].elements[2].content.style.fontSize, 24);
    EXPECT_EQ(layoutCodepoints(lines), codepoints("small BIG tail\nnext"));
}

TEST_F(FontStashLayout, MeasuringAPrefixMatchesElementPositions) {
    // Editors place the caret by measuring a prefix of an element.
    auto lines = fonts.layoutLines({{"Wave to AVA", style}}, ofxFontStash2::kNoWrapWidth);
    ASSERT_EQ(lines.size(), 1u);
    const auto& e = lines[0].elements.back();
    ASSERT_EQ(e.content.text, "AVA");
    float lastElementEnd = e.area.x + e.area.width;
    // The element's area ends at x plus the bounds width of its text alone, so measuring a prefix
    // of it gives the same positions.
    EXPECT_NEAR(lastElementEnd, e.x + fonts.getTextBounds("AVA", style, 0, 0).width, 1e-4);
}

}  // namespace
