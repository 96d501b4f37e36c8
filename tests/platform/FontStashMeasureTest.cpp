// Measurement runs without any GL context and must agree with FreeType's own
// design metrics scaled to the style's size.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "FontStashTestFonts.h"
#include "LogCapture.h"
#include "ofLog.h"
#include "ofxFontStash2.h"

namespace {

// FreeType's unscaled metrics for a face, independent of the stash.
class Reference {
public:
    // Opens face 0 of the file through its own FreeType library, apart from the stash.
    explicit Reference(const std::string& path) {
        FT_Init_FreeType(&lib);
        FT_New_Face(lib, path.c_str(), 0, &face);
    }
    // The face is released before the library that owns it.
    ~Reference() {
        if (face) FT_Done_Face(face);
        FT_Done_FreeType(lib);
    }
    float em() const { return float(face->units_per_EM); }
    // FT_LOAD_NO_SCALE gives the metrics in font units, so callers multiply by the test's scale.
    FT_Glyph_Metrics glyph(char32_t cp) {
        FT_Load_Glyph(face, FT_Get_Char_Index(face, cp), FT_LOAD_NO_SCALE);
        return face->glyph->metrics;
    }
    // The kerning in font units between the pair's glyph indices; a negative value moves the
    // second glyph closer.
    long kern(char32_t a, char32_t b) {
        FT_Vector d{0, 0};
        FT_Get_Kerning(face, FT_Get_Char_Index(face, a), FT_Get_Char_Index(face, b), FT_KERNING_UNSCALED, &d);
        return d.x;
    }
    FT_Face face = nullptr;

private:
    FT_Library lib = nullptr;
};

class FontStashMeasure : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_FONT(font_test::kLato);
        ASSERT_TRUE(fonts.setup(1024));
        fonts.fontScale = 1.3f;
        ASSERT_TRUE(fonts.addFont("", font_test::kLato));
        style = ofxFontStashStyle("", 12);
        // Converts font units to measured units: a 2000-unit advance becomes 12 * 1.3 = 15.6.
        scale = 12 * 1.3f / 2000.0f;  // Lato has 2000 units per em
    }
    ofxFontStash2::Fonts fonts;
    ofxFontStashStyle style;
    float scale = 0;
};

TEST_F(FontStashMeasure, LetterMMatchesFreeTypeAdvanceAndBearings) {
    Reference ref(font_test::kLato);
    ASSERT_EQ(ref.em(), 2000.0f);
    FT_Glyph_Metrics m = ref.glyph('M');
    ASSERT_GT(m.horiBearingX, 0);  // ink starts inside the advance box

    // x is 0 although the ink starts at horiBearingX: the bounds begin at the pen origin, not at
    // the ink.
    ofRectangle box = fonts.getTextBounds("M", style, 0, 0);
    EXPECT_FLOAT_EQ(box.x, 0);
    // The width is the advance, not the ink width.
    EXPECT_NEAR(box.width, m.horiAdvance * scale, 1e-4);
    EXPECT_NEAR(box.y, -m.horiBearingY * scale, 1e-4);  // minus the height above the baseline
    // The height is the glyph's ink height.
    EXPECT_NEAR(box.height, m.height * scale, 1e-4);

    // The box moves with the anchor.
    ofRectangle moved = fonts.getTextBounds("M", style, 10.5f, 40);
    EXPECT_NEAR(moved.x, 10.5f, 1e-4);
    // The anchor only translates the box; the size and the bearing offset stay the same.
    EXPECT_NEAR(moved.y, 40 - m.horiBearingY * scale, 1e-4);
}

TEST_F(FontStashMeasure, KnownStringSumsAdvancesWithKerning) {
    Reference ref(font_test::kLato);
    const std::u32string text = U"AVA Type";
    long units = 0;
    // Sums each glyph's advance, plus the kerning with the glyph before it; the first glyph has no
    // pair.
    for (size_t i = 0; i < text.size(); ++i) {
        units += ref.glyph(text[i]).horiAdvance;
        if (i > 0) units += ref.kern(text[i - 1], text[i]);
    }
    ASSERT_LT(ref.kern('A', 'V'), 0) << "the reference pair must kern";
    long top = 0, bottom = 0;
    // top is the greatest rise above the baseline and bottom the greatest depth below it, over
    // glyphs with ink. Glyphs of zero height are skipped.
    for (char32_t c : text) {
        FT_Glyph_Metrics g = ref.glyph(c);
        if (g.height == 0) continue;
        top = std::max(top, long(g.horiBearingY));
        // The depth is height minus bearing: a glyph 1400 units tall with a bearing of 1000
        // reaches 400 below the baseline.
        bottom = std::max(bottom, long(g.height - g.horiBearingY));
    }

    ofRectangle box = fonts.getTextBounds("AVA Type", style, 0, 0);
    // The box's width is the kerned advance sum scaled, and the box spans from the highest ink to
    // the lowest.
    EXPECT_NEAR(box.width, units * scale, 1e-3);
    EXPECT_NEAR(box.y, -top * scale, 1e-4);
    EXPECT_NEAR(box.height, (top + bottom) * scale, 1e-4);

    float av = fonts.getTextBounds("AV", style, 0, 0).width;
    float a = fonts.getTextBounds("A", style, 0, 0).width;
    float v = fonts.getTextBounds("V", style, 0, 0).width;
    // Kerning is applied only between the pair: AV is narrower than A and V measured apart, by the
    // reference kerning.
    EXPECT_NEAR(av, a + v + ref.kern('A', 'V') * scale, 1e-4);
}

TEST_F(FontStashMeasure, VerticalMetricsFollowTheFontAndLineHeightMultiplier) {
    Reference ref(font_test::kLato);
    float ascender = 0, descender = 0, lineHeight = 0;
    fonts.getVerticalMetrics(style, ascender, descender, lineHeight);
    // The ascender, descender and line height are the face's own values times scale.
    EXPECT_NEAR(ascender, ref.face->ascender * scale, 1e-4);
    EXPECT_NEAR(descender, ref.face->descender * scale, 1e-4);
    // The descender is negative, since it lies below the baseline.
    EXPECT_LT(descender, 0);
    EXPECT_NEAR(lineHeight, ref.face->height * scale, 1e-4);

    // The multiplier scales the reported line height; 1.5 gives exactly 1.5 times the plain value.
    style.lineHeightMult = 1.5f;
    float lineHeight15 = 0;
    fonts.getVerticalMetrics(style, ascender, descender, lineHeight15);
    EXPECT_NEAR(lineHeight15, lineHeight * 1.5f, 1e-4);
}

TEST_F(FontStashMeasure, AlignmentFlagsMoveTheBoxFromTheAnchor) {
    float ascender = 0, descender = 0, lineHeight = 0;
    fonts.getVerticalMetrics(style, ascender, descender, lineHeight);
    // The reference box uses the style's default alignment at anchor (100, 50); each case is
    // compared with it.
    const ofRectangle base = fonts.getTextBounds("Mg", style, 100, 50);
    const float advance = fonts.draw("Mg", style, 0, 0);  // without a GL context this only measures
    struct Case {
        int flags;
        float dx, dy;
    };
    // TOP moves the box down by the ascender and BOTTOM by the descender, which is negative and so
    // moves it up. MIDDLE moves it by their mean. CENTER moves left by half the advance and RIGHT
    // by the whole advance. BASELINE does not move it.
    const Case cases[] = {
        {FONS_ALIGN_LEFT | FONS_ALIGN_TOP, 0, ascender},
        {FONS_ALIGN_CENTER | FONS_ALIGN_TOP, -advance / 2, ascender},
        {FONS_ALIGN_RIGHT | FONS_ALIGN_TOP, -advance, ascender},
        {FONS_ALIGN_LEFT | FONS_ALIGN_MIDDLE, 0, (ascender + descender) / 2},
        {FONS_ALIGN_CENTER | FONS_ALIGN_MIDDLE, -advance / 2, (ascender + descender) / 2},
        {FONS_ALIGN_RIGHT | FONS_ALIGN_MIDDLE, -advance, (ascender + descender) / 2},
        {FONS_ALIGN_LEFT | FONS_ALIGN_BOTTOM, 0, descender},
        {FONS_ALIGN_CENTER | FONS_ALIGN_BOTTOM, -advance / 2, descender},
        {FONS_ALIGN_RIGHT | FONS_ALIGN_BOTTOM, -advance, descender},
        {FONS_ALIGN_RIGHT | FONS_ALIGN_BASELINE, -advance, 0},
    };
    for (const Case& c : cases) {
        style.alignment = c.flags;
        ofRectangle box = fonts.getTextBounds("Mg", style, 100, 50);
        EXPECT_NEAR(box.x, base.x + c.dx, 1e-3) << "flags " << c.flags;
        EXPECT_NEAR(box.y, base.y + c.dy, 1e-3) << "flags " << c.flags;
        // Alignment moves the box but never changes its size.
        EXPECT_NEAR(box.width, base.width, 1e-3);
        EXPECT_NEAR(box.height, base.height, 1e-3);
    }
}

TEST_F(FontStashMeasure, LayoutInUnitsIsTheSameAtEveryDensity) {
    const std::string text = "Snap logo animation to current video position.\nSecond paragraph here.";
    // Positions are in units, so density 1 and density 2 must give equal results; the test
    // compares them exactly, with no tolerance.
    fonts.pixelDensity = 1;
    ofRectangle bounds1 = fonts.getTextBounds(text, style, 3, 7);
    // At width 120 the text wraps and also breaks at its newline, so at least three lines are
    // expected.
    auto lines1 = fonts.layoutLines({{text, style}}, 120);
    fonts.pixelDensity = 2;
    ofRectangle bounds2 = fonts.getTextBounds(text, style, 3, 7);
    auto lines2 = fonts.layoutLines({{text, style}}, 120);

    EXPECT_EQ(bounds1, bounds2);
    ASSERT_EQ(lines1.size(), lines2.size());
    ASSERT_GE(lines1.size(), 3u);
    for (size_t i = 0; i < lines1.size(); ++i) {
        EXPECT_EQ(lines1[i].width, lines2[i].width);
        EXPECT_EQ(lines1[i].height, lines2[i].height);
        ASSERT_EQ(lines1[i].elements.size(), lines2[i].elements.size());
        for (size_t k = 0; k < lines1[i].elements.size(); ++k) {
            EXPECT_EQ(lines1[i].elements[k].x, lines2[i].elements[k].x);
            EXPECT_EQ(lines1[i].elements[k].baseline, lines2[i].elements[k].baseline);
            EXPECT_EQ(lines1[i].elements[k].area, lines2[i].elements[k].area);
        }
    }
}

TEST_F(FontStashMeasure, InvalidUtf8IsMeasuredWithReplacements) {
    const float a = fonts.getTextBounds("A", style, 0, 0).width;
    // A stray continuation byte, a truncated sequence and an overlong form.
    for (const std::string& bad : {std::string("\x80" "A"), std::string("A\xE2\x82"), std::string("\xC0\xAF" "A"),
                                  std::string("\xED\xA0\x80"), std::string("\xF4\x90\x80\x80")}) {
        ofRectangle box = fonts.getTextBounds(bad, style, 0, 0);
        EXPECT_TRUE(std::isfinite(box.width));
        // Each replacement has an advance: the width is above A's width when an A is present, and
        // above 0 otherwise.
        EXPECT_GT(box.width, bad.find('A') != std::string::npos ? a : 0.0f);
        size_t count = 0;
        for (auto& line : fonts.layoutLines({{bad, style}}, ofxFontStash2::kNoWrapWidth))
            for (auto& e : line.elements) count += e.codepointCount;
        EXPECT_EQ(count, bad.size()) << "every byte here is a letter or one replaced byte";
    }
}

TEST(FontStashSetup, FailuresAreLoggedAndReported) {
    // Records the log messages written while it exists, for the count checks below.
    testing_support::LogCapture log;
    ofxFontStash2::Fonts fonts;
    // An atlas size of 0 makes setup fail and log the message counted below.
    EXPECT_FALSE(fonts.setup(0));
    EXPECT_GT(log.count("Could not create stash."), 0);

    // setup can be called again after a failed one.
    ASSERT_TRUE(fonts.setup(512));
    EXPECT_FALSE(fonts.addFont("missing", "/nonexistent/font.ttf"));
    EXPECT_FALSE(fonts.isFontLoaded("missing"));
    // The log message for a failed addFont contains the font id.
    EXPECT_GT(log.count("missing"), 0);

    // A file that is not a font.
    EXPECT_FALSE(fonts.addFont("notafont", "/etc/hostname"));
    EXPECT_FALSE(fonts.isFontLoaded("notafont"));

    // Text in an unknown font measures and draws nothing, at the anchor.
    ofxFontStashStyle style("nobody", 12);
    // Text in an unknown font gives an empty box at the anchor and an advance of 0.
    EXPECT_EQ(fonts.getTextBounds("text", style, 5, 6), ofRectangle(5, 6, 0, 0));
    EXPECT_EQ(fonts.draw("text", style, 5, 6), 0.0f);
    // Layout in an unknown font still returns one line for the text.
    EXPECT_TRUE(fonts.layoutLines({{"a b", style}}, 100).size() == 1);
}

TEST(FontStashSetup, FontsAreKeptByIdAndDefaultsMatchTheToolkitStyle) {
    REQUIRE_FONT(font_test::kLato);
    REQUIRE_FONT(font_test::kDejaVu);
    ofxFontStash2::Fonts fonts;
    ASSERT_TRUE(fonts.setup(512));
    // The atlas size reported is the one passed to setup.
    EXPECT_EQ(fonts.getAtlasSize(), 512);
    // Before any addFont no id is loaded, the empty id included.
    EXPECT_FALSE(fonts.isFontLoaded(""));
    ASSERT_TRUE(fonts.addFont("", font_test::kLato));
    // The id is any string, even one shaped like a path, and it is separate from the file path.
    ASSERT_TRUE(fonts.addFont("fonts/Other.ttf", font_test::kDejaVu));
    EXPECT_TRUE(fonts.isFontLoaded(""));
    EXPECT_TRUE(fonts.isFontLoaded("fonts/Other.ttf"));
    // Different widths show that the style's font id selects which font measures the text.
    EXPECT_NE(fonts.getTextBounds("Hello", ofxFontStashStyle("", 12), 0, 0).width,
              fonts.getTextBounds("Hello", ofxFontStashStyle("fonts/Other.ttf", 12), 0, 0).width);

    // The style's constructor defaults, compared below.
    ofxFontStashStyle s("", 14);
    EXPECT_TRUE(s.valid);
    EXPECT_EQ(s.color, ofColor(255, 255, 255, 255));
    EXPECT_EQ(s.blur, 0);
    EXPECT_EQ(s.alignment, 65);
    EXPECT_EQ(s.lineHeightMult, 1.0f);
}

TEST(FontStashSetup, IconFontGlyphsInThePrivateUseAreaHaveInk) {
    // A path outside font_test; the test is skipped when it cannot be read.
    const std::string icons = "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf";
    REQUIRE_FONT(icons);
    ofxFontStash2::Fonts fonts;
    ASSERT_TRUE(fonts.setup(512));
    ASSERT_TRUE(fonts.addFont("icons", icons));
    ofRectangle upload = fonts.getTextBounds("\xEF\x82\x93", ofxFontStashStyle("icons", 36), 0, 0);  // U+F093
    // At size 36 the glyph's box must exceed 20 in each direction, showing it has real ink.
    EXPECT_GT(upload.width, 20);
    EXPECT_GT(upload.height, 20);
}

}  // namespace
