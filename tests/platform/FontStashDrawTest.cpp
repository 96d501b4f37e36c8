// Drawing under a real GL context with pixels read back: placement by the
// alignment flags, colour and GL state, pixel density, columns, bad input and
// a full atlas.
#include <GL/glew.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FontStashTestFonts.h"
#include "FontStashTestPixels.h"
#include "TestWindow.h"
#include "ofxFontStash2.h"

namespace {

using namespace font_test;

// Each test gets a kWidth by kHeight window with its GL context, a 1024 atlas, and Lato at
// fontScale 1.3. A style of size 30 therefore draws 39 units to the em.
class FontStashDraw : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_FONT(font_test::kLato);
        window = std::make_unique<testing_support::TestWindow>(kWidth, kHeight);
        ASSERT_TRUE(window->ok());
        ASSERT_TRUE(fonts.setup(1024));
        fonts.fontScale = 1.3f;
        ASSERT_TRUE(fonts.addFont("", font_test::kLato));
        style = ofxFontStashStyle("", 30);
    }
    ofxFontStash2::Fonts fonts;
    ofxFontStashStyle style;
    std::unique_ptr<testing_support::TestWindow> window;
};

TEST_F(FontStashDraw, AlignmentFlagsPlaceTheLetterWhereTheySay) {
    // Expected placement from FreeType's own metrics of "M": it sits on the
    // baseline and rises to its cap height.
    FT_Library lib;
    FT_Face face;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    ASSERT_EQ(FT_New_Face(lib, font_test::kLato.c_str(), 0, &face), 0);
    // FT_LOAD_NO_SCALE leaves the metrics in font units. k converts them to the drawn size: 30 ×
    // 1.3 units per em, divided by units_per_EM.
    FT_Load_Glyph(face, FT_Get_Char_Index(face, 'M'), FT_LOAD_NO_SCALE);
    const float k = 30 * 1.3f / float(face->units_per_EM);
    const float bearing = face->glyph->metrics.horiBearingX * k, inkWidth = face->glyph->metrics.width * k;
    const float cap = face->glyph->metrics.horiBearingY * k;
    const float advance = face->glyph->metrics.horiAdvance * k;
    const float ascender = face->ascender * k, descender = face->descender * k;
    FT_Done_Face(face);
    FT_Done_FreeType(lib);

    const float ax = 240, ay = 160;
    // The pen moves left by none, half or all of the advance. With ax at 240 and an advance of 40,
    // CENTER starts the pen at 220 and RIGHT at 200.
    const struct {
        int h;
        float dx;
    } horizontal[] = {{FONS_ALIGN_LEFT, 0}, {FONS_ALIGN_CENTER, -advance / 2}, {FONS_ALIGN_RIGHT, -advance}};
    // FreeType's descender is negative, so BOTTOM puts the baseline above ay. MIDDLE puts it
    // halfway between the ascender and descender lines.
    const struct {
        int v;
        float baseline;
    } vertical[] = {{FONS_ALIGN_TOP, ay + ascender},
                    {FONS_ALIGN_MIDDLE, ay + (ascender + descender) / 2},
                    {FONS_ALIGN_BOTTOM, ay + descender},
                    {FONS_ALIGN_BASELINE, ay}};
    style.color = ofColor(255, 0, 0);
    for (auto& h : horizontal) {
        for (auto& v : vertical) {
            SCOPED_TRACE("flags " + std::to_string(h.h | v.v));
            style.alignment = h.h | v.v;
            beginFrame();
            // draw returns the advance whatever the alignment, to within a thousandth.
            EXPECT_NEAR(fonts.draw("M", style, ax, ay), advance, 1e-3);
            Ink ink = findInk(readBack());
            ASSERT_TRUE(ink.any);
            // Ink starts at the pen plus the glyph's left bearing and spans its ink width. The 1.5
            // pixel tolerance covers rasterisation and antialiasing.
            const float left = ax + h.dx + bearing;
            EXPECT_NEAR(ink.left, left, 1.5);
            EXPECT_NEAR(ink.right, left + inkWidth, 1.5);
            EXPECT_NEAR(ink.bottom, v.baseline, 1.5);
            EXPECT_NEAR(ink.top, v.baseline - cap, 1.5);

            // The measured box agrees with what was drawn.
            ofRectangle box = fonts.getTextBounds("M", style, ax, ay);
            EXPECT_NEAR(box.y, ink.top, 1.5);
            EXPECT_NEAR(box.y + box.height, ink.bottom, 1.5);
        }
    }
}

TEST_F(FontStashDraw, DrawsInTheStyleColourAndRestoresGLState) {
    beginFrame();
    // Sets a distinct colour, disables blending and texturing, and binds an unrelated texture, so
    // any state that draw leaves changed shows up in the checks below.
    glColor4f(0.2f, 0.4f, 0.6f, 0.8f);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    GLuint other = 0;
    glGenTextures(1, &other);
    glBindTexture(GL_TEXTURE_2D, other);

    style.color = ofColor(0, 255, 0);
    fonts.draw("Green", style, 20, 100);

    GLfloat color[4];
    glGetFloatv(GL_CURRENT_COLOR, color);
    EXPECT_NEAR(color[0], 0.2f, 1e-3);
    EXPECT_NEAR(color[1], 0.4f, 1e-3);
    EXPECT_NEAR(color[2], 0.6f, 1e-3);
    EXPECT_NEAR(color[3], 0.8f, 1e-3);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), other);
    glDeleteTextures(1, &other);

    auto px = readBack();
    // Only green should carry ink. Red and blue finding nothing at 32 shows that the style colour
    // was used rather than mixed with the current colour.
    Ink green = findInk(px, 1), red = findInk(px, 0, 32), blue = findInk(px, 2, 32);
    EXPECT_TRUE(green.any);
    EXPECT_FALSE(red.any);
    EXPECT_FALSE(blue.any);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(FontStashDraw, DensityTwoDrawsTheSameLayoutWithTwiceThePixels) {
    style.color = ofColor(255, 0, 0);
    style.fontSize = 14;
    beginFrame();
    fonts.pixelDensity = 1;
    const float advance1 = fonts.draw("Density", style, 20, 60);
    Ink one = findInk(readBack());

    // A display with two pixels per unit: the view is scaled by two.
    beginFrame();
    // The scale makes each layout unit two pixels, as a density-2 display would. The advance must
    // stay the same while every edge of the ink doubles.
    glScalef(2, 2, 1);
    fonts.pixelDensity = 2;
    const float advance2 = fonts.draw("Density", style, 20, 60);
    Ink two = findInk(readBack());

    EXPECT_EQ(advance1, advance2);
    ASSERT_TRUE(one.any && two.any);
    EXPECT_NEAR(two.left, 2 * one.left, 2.5);
    EXPECT_NEAR(two.right, 2 * one.right, 2.5);
    EXPECT_NEAR(two.top, 2 * one.top, 2.5);
    EXPECT_NEAR(two.bottom, 2 * one.bottom, 2.5);
    // Rasterised at the higher density, not magnified: about four times the coverage.
    EXPECT_NEAR(double(two.sum) / double(one.sum), 4.0, 0.6);
}

TEST_F(FontStashDraw, ColumnReturnsTheBoxOfWhatItDrew) {
    style.color = ofColor(255, 0, 0);
    style.fontSize = 12;
    float ascender = 0, descender = 0, lineHeight = 0;
    // The descender comes back negative, which is why it is subtracted further down to reach below
    // the last baseline.
    fonts.getVerticalMetrics(style, ascender, descender, lineHeight);

    beginFrame();
    // At 330 wide the phrase fits on one line, so the column's box must equal getTextBounds of the
    // same text at the same origin.
    ofRectangle one = fonts.drawColumn("Choose your output", style, 30, 60, 330);
    Ink ink = findInk(readBack());
    ASSERT_TRUE(ink.any);
    ofRectangle bounds = fonts.getTextBounds("Choose your output", style, 30, 60);
    EXPECT_NEAR(one.x, bounds.x, 1e-3);
    EXPECT_NEAR(one.y, bounds.y, 1e-3);
    EXPECT_NEAR(one.width, bounds.width, 1e-3);
    EXPECT_NEAR(one.height, bounds.height, 1e-3);
    EXPECT_NEAR(ink.top, one.y, 1.5);
    EXPECT_NEAR(ink.bottom, one.y + one.height, 1.5);

    const std::string text = "Lay back, your file is exporting. It won't take long. ";
    // The width of "Lay back, your file" plus one lets that phrase fill the first line, so the
    // full text wraps into three lines, as layoutLines confirms.
    const float column = fonts.draw("Lay back, your file", style, 0, 0) + 1;
    beginFrame();
    ofRectangle three = fonts.drawColumn(text, style, 30, 60, column);
    ink = findInk(readBack());
    ASSERT_TRUE(ink.any);
    ASSERT_EQ(fonts.layoutLines({{text, style}}, column).size(), 3u);
    EXPECT_NEAR(three.x, 30, 1.5);
    EXPECT_LE(three.width, column + 1);
    EXPECT_NEAR(three.y, bounds.y, 1.5);  // both first lines reach cap height
    // The last line's baseline is two line heights down; its descenders hang below.
    EXPECT_GT(three.y + three.height, 60 + 2 * lineHeight);
    // The upper bound is the last baseline plus the descender's depth, with half a pixel to spare.
    EXPECT_LE(three.y + three.height, 60 + 2 * lineHeight - descender + 0.5f);
    EXPECT_NEAR(ink.left, three.x, 1.5);
    EXPECT_NEAR(ink.right, three.x + three.width, 1.5);
    EXPECT_NEAR(ink.top, three.y, 1.5);
    EXPECT_NEAR(ink.bottom, three.y + three.height, 1.5);
}

TEST_F(FontStashDraw, LinesDrawAtTheirBaselinesFromTheOrigin) {
    style.color = ofColor(255, 0, 0);
    style.fontSize = 12;
    auto lines = fonts.layoutLines({{"first\nsecond\nthird", style}}, ofxFontStash2::kNoWrapWidth);
    ASSERT_EQ(lines.size(), 3u);
    beginFrame();
    ofRectangle drawn = fonts.drawLines(lines, 1, 2, 40, 50);  // only "second"
    Ink ink = findInk(readBack());
    ASSERT_TRUE(ink.any);
    ofRectangle expected = fonts.getTextBounds("second", style, 40, 50 + lines[1].elements[0].baseline);
    EXPECT_NEAR(drawn.y, expected.y, 1e-3);
    EXPECT_NEAR(drawn.width, expected.width, 1e-3);
    EXPECT_NEAR(ink.top, expected.y, 1.5);
    EXPECT_NEAR(ink.bottom, expected.y + expected.height, 1.5);

    // A debug pass outlines the elements too, and a range past the end is clamped.
    beginFrame();
    // The range 2 to 99 is clamped to the three lines. The debug outlines leave ink in blue, which
    // the red text alone would not.
    fonts.drawLines(lines, 2, 99, 40, 50, true);
    EXPECT_TRUE(findInk(readBack(), 2, 32).any);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(FontStashDraw, InvalidUtf8DrawsReplacementsWithoutCrashing) {
    style.color = ofColor(255, 0, 0);
    // Concatenating std::strings keeps the embedded NUL and the byte after it, which a single
    // literal passed as a C string would cut off.
    const std::string bad = std::string("ok\xFF\xC3(\xE2\x82 \xF0\x9F\x98 \xED\xA0\x80 end") + '\0' + "\x7F";
    beginFrame();
    const float advance = fonts.draw(bad, style, 10, 100);
    Ink ink = findInk(readBack());
    EXPECT_TRUE(ink.any);
    // A larger advance than the valid characters alone shows that the bad bytes took room as
    // replacement glyphs instead of being dropped.
    EXPECT_GT(advance, fonts.draw("ok( end", style, 10, 300));
    // A 50-wide column forces wrapping across the same bad bytes.
    fonts.drawColumn(bad, style, 10, 100, 50);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(FontStashDraw, AThousandSizesNeverExhaustTheAtlas) {
    // A small atlas, so the sizes overflow it many times over.
    ofxFontStash2::Fonts small;
    ASSERT_TRUE(small.setup(256));
    ASSERT_TRUE(small.addFont("", font_test::kLato));
    ofxFontStashStyle s("", 10);
    s.color = ofColor(255, 0, 0);

    beginFrame();
    small.draw("Mg", s, 100, 100);
    Ink reference = findInk(readBack());
    ASSERT_TRUE(reference.any);

    for (int i = 0; i < 1000; ++i) {
        // i from 0 to 999 gives 4 to 253.75 units in quarter steps, each a new glyph size for the
        // 256 atlas.
        s.fontSize = 4.0f + 0.25f * float(i);  // 4 to 253.75 units
        beginFrame();
        small.draw("Ag", s, 10, 280);
    }
    // A flush count above zero shows that the atlas filled and was emptied at least once.
    EXPECT_GT(small.getAtlasFlushCount(), 0u);
    // A glyph larger than the atlas itself is still drawn, at its size.
    s.fontSize = 300;
    beginFrame();
    small.draw("M", s, 20, 300);
    Ink huge = findInk(readBack());
    ASSERT_TRUE(huge.any);
    // More than 180 pixels tall: the glyph is drawn at its size, not clipped to the 256 atlas.
    EXPECT_GT(huge.bottom - huge.top, 180);

    // After all that the first text still draws exactly as before.
    s.fontSize = 10;
    beginFrame();
    small.draw("Mg", s, 100, 100);
    Ink again = findInk(readBack());
    // The same box and ink sum after all the flushes shows that the re-rasterised glyphs match the
    // first ones in extent and total ink.
    EXPECT_EQ(again.box(), reference.box());
    EXPECT_EQ(again.sum, reference.sum);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The atlas texture starts short and doubles as its shelves fill; glyphs
// placed before, during and after a growth all draw as in an atlas that
// never grew, and growing empties nothing.
TEST_F(FontStashDraw, GrowingTheAtlasKeepsEveryGlyphInPlace) {
    ofxFontStashStyle s("", 10);
    s.color = ofColor(255, 0, 0);
    const auto drawn = [&](ofxFontStash2::Fonts& f, const std::string& text, float size, float x, float y) {
        s.fontSize = size;
        beginFrame();
        f.draw(text, s, x, y);
        return findInk(readBack());
    };
    const std::string many = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

    ofxFontStash2::Fonts fresh;
    ASSERT_TRUE(fresh.setup(1024));
    ASSERT_TRUE(fresh.addFont("", font_test::kLato));
    // The reference draws the same texts in another order, so its glyphs sit elsewhere in the
    // atlas. Equal ink later shows that placement does not change what is drawn.
    const Ink lastGlyphs = drawn(fresh, "89", 120, 20, 200);
    const Ink firstGlyphs = drawn(fresh, many, 120, 20, 200);

    ofxFontStash2::Fonts grown;
    ASSERT_TRUE(grown.setup(1024));
    ASSERT_TRUE(grown.addFont("", font_test::kLato));
    // A small glyph placed before any growth, checked again at the end.
    const Ink before = drawn(grown, "Mg", 10, 100, 100);
    ASSERT_TRUE(before.any);
    // Sixty-two glyphs of about 120 pixels need more than the first 512 rows:
    // the texture grows in the middle of this one run.
    const Ink during = drawn(grown, many, 120, 20, 200);
    EXPECT_EQ(during.box(), firstGlyphs.box());
    EXPECT_EQ(during.sum, firstGlyphs.sum);
    const Ink after = drawn(grown, "89", 120, 20, 200);
    EXPECT_EQ(after.box(), lastGlyphs.box());
    EXPECT_EQ(after.sum, lastGlyphs.sum);
    const Ink again = drawn(grown, "Mg", 10, 100, 100);
    EXPECT_EQ(again.box(), before.box());
    EXPECT_EQ(again.sum, before.sum);
    // Zero flushes: growth kept the earlier glyphs rather than emptying the atlas.
    EXPECT_EQ(grown.getAtlasFlushCount(), 0u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The same Fonts object outlives its first window, and the second context must get its own atlas,
// which the identical ink confirms.
TEST(FontStashContexts, ANewContextGetsAFreshAtlas) {
    REQUIRE_FONT(font_test::kLato);
    ofxFontStash2::Fonts fonts;
    ASSERT_TRUE(fonts.setup(512));
    ASSERT_TRUE(fonts.addFont("", font_test::kLato));
    ofxFontStashStyle s("", 20);
    s.color = ofColor(255, 0, 0);
    Ink first;
    {
        testing_support::TestWindow window(kWidth, kHeight);
        ASSERT_TRUE(window.ok());
        beginFrame();
        fonts.draw("Again", s, 50, 100);
        first = findInk(readBack());
        ASSERT_TRUE(first.any);
    }
    // The first window and its context are gone once the block ends. The new context has none of
    // the first one's textures, so equal ink shows the fonts rebuilt their atlas there.
    testing_support::TestWindow window(kWidth, kHeight);
    ASSERT_TRUE(window.ok());
    beginFrame();
    fonts.draw("Again", s, 50, 100);
    Ink second = findInk(readBack());
    EXPECT_EQ(second.box(), first.box());
    EXPECT_EQ(second.sum, first.sum);
}

}  // namespace
