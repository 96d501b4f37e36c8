// Letters a font lacks, drawn under a real GL context with pixels read back:
// from a system font that has them, at the same size on the same baseline,
// where without the fallback the font's empty box would show.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "FontStashTestFonts.h"
#include "FontStashTestPixels.h"
#include "TestWindow.h"
#include "ofxFontStash2.h"

namespace {

using namespace font_test;

constexpr float kBaseline = 160;

// A Latin subset: no Cyrillic, no Chinese.
const std::string kLatinOnly = std::string(VELMAR_DATA_DIR) + "/fonts/VelmarType-ExtendedNormal_4.03.ttf";
const std::string kLatinOnlyBold = std::string(VELMAR_DATA_DIR) + "/fonts/VelmarType-ExtendedBold_4.03.ttf";

// The red channel of the back buffer.
struct Picture {
    std::vector<unsigned char> rgba;
    bool inked(int x, int y) const { return rgba[(size_t(y) * kWidth + size_t(x)) * 4] >= 96; }
};

class FontStashFallback : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_FONT(kLatinOnly);
        window = std::make_unique<testing_support::TestWindow>(kWidth, kHeight);
        ASSERT_TRUE(window->ok());
        ASSERT_TRUE(fonts.setup(1024));
        fonts.fontScale = 1.3f;
        ASSERT_TRUE(fonts.addFont("latin", kLatinOnly));
        ASSERT_TRUE(fonts.addFont("latin-bold", kLatinOnlyBold));
    }

    Picture draw(const std::string& text, const std::string& fontID) {
        beginFrame();
        ofxFontStashStyle style(fontID, 40);
        style.color = ofColor(255, 0, 0);
        fonts.draw(text, style, 40, kBaseline);
        return Picture{readBack()};
    }

    ofxFontStash2::Fonts fonts;
    std::unique_ptr<testing_support::TestWindow> window;
};

}  // namespace

TEST_F(FontStashFallback, LettersTheFontLacksComeFromASystemFontOnTheSameBaseline) {
    // How far below the baseline a letter's ink may reach, in ems: Cyrillic
    // capitals sit on it; ideographs fill a square that reaches about a tenth
    // of an em below it by design.
    constexpr float kEm = 40 * 1.3f;
    const struct {
        const char* what;
        const char* letter;
        float below;
    } letters[] = {{"Cyrillic Zhe", "Ж", 0.02f},
                   {"Cyrillic Ya", "Я", 0.02f},
                   {"Chinese zhong", "中", 0.15f},
                   {"Chinese guo", "国", 0.15f}};
    for (const char* fontID : {"latin", "latin-bold"}) {
        fonts.useFallbackFaces = true;
        const Ink capital = findInk(draw("H", fontID).rgba);
        ASSERT_TRUE(capital.any);
        for (const auto& l : letters) {
            SCOPED_TRACE(std::string(fontID) + ", " + l.what);
            fonts.useFallbackFaces = false;
            const Picture box = draw(l.letter, fontID);
            fonts.useFallbackFaces = true;
            const Picture letter = draw(l.letter, fontID);
            const Ink boxInk = findInk(box.rgba), ink = findInk(letter.rgba);
            ASSERT_TRUE(boxInk.any) << "the font's missing glyph draws nothing";
            ASSERT_TRUE(ink.any);
            // The missing glyph is a hollow box; these letters have a stroke
            // through their middle.
            EXPECT_FALSE(box.inked((boxInk.left + boxInk.right) / 2, (boxInk.top + boxInk.bottom) / 2));
            EXPECT_TRUE(letter.inked((ink.left + ink.right) / 2, (ink.top + ink.bottom) / 2))
                << "ink " << ink.left << "," << ink.top << " to " << ink.right << "," << ink.bottom;
            EXPECT_NE(letter.rgba, box.rgba);
            // The same size and baseline as the font's own capitals.
            EXPECT_GE(ink.bottom, capital.bottom - 1);
            EXPECT_LE(ink.bottom, capital.bottom + 1 + l.below * kEm);
            const int height = ink.bottom - ink.top, capHeight = capital.bottom - capital.top;
            EXPECT_GT(height, 0.8 * capHeight);
            EXPECT_LT(height, 1.35 * capHeight);
            // Measuring agrees with drawing.
            ofxFontStashStyle style(fontID, 40);
            const ofRectangle measured = fonts.getTextBounds(l.letter, style, 40, kBaseline);
            EXPECT_NEAR(measured.y, ink.top, 1.5);
            EXPECT_NEAR(measured.getBottom(), ink.bottom, 1.5);
        }
    }
}

TEST_F(FontStashFallback, MissingCharactersAreThoseNoFontHas) {
    // U+13000 (an Egyptian hieroglyph) and U+E000 (private use) are in none
    // of the fonts the project installs; Latin, Cyrillic and Chinese are.
    const std::string text = "Aé Ж中 \xF0\x93\x80\x80-\xEE\x80\x80\xF0\x93\x80\x80\t";
    const std::vector<uint32_t> none = {0x13000, 0xE000};
    EXPECT_EQ(fonts.getMissingCharacters(text, "latin"), none);
    EXPECT_EQ(fonts.getMissingCharacters(text, "latin-bold"), none);
    EXPECT_TRUE(fonts.getMissingCharacters("Société Générale, Łódź, Straße", "latin").empty());
    fonts.useFallbackFaces = false;
    EXPECT_EQ(fonts.getMissingCharacters(text, "latin"), (std::vector<uint32_t>{0x416, 0x4E2D, 0x13000, 0xE000}));
}
