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
#include "TestWindow.h"
#include "ofxFontStash2.h"

namespace {

constexpr int kWidth = 320, kHeight = 160;
constexpr float kBaseline = 110;

// A Latin subset: no Cyrillic, no Chinese.
const std::string kLatinOnly = std::string(VELMAR_DATA_DIR) + "/fonts/VelmarType-ExtendedNormal_4.03.ttf";
const std::string kLatinOnlyBold = std::string(VELMAR_DATA_DIR) + "/fonts/VelmarType-ExtendedBold_4.03.ttf";

struct Picture {
    std::vector<unsigned char> red;  // one byte a pixel, first row on top
    bool inked(int x, int y) const { return red[size_t(y) * kWidth + size_t(x)] >= 128; }
};

struct Ink {
    bool any = false;
    int left = kWidth, top = kHeight, right = 0, bottom = 0;  // right and bottom exclusive
};

Ink inkOf(const Picture& p) {
    Ink ink;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (!p.inked(x, y)) continue;
            ink.any = true;
            ink.left = std::min(ink.left, x);
            ink.top = std::min(ink.top, y);
            ink.right = std::max(ink.right, x + 1);
            ink.bottom = std::max(ink.bottom, y + 1);
        }
    }
    return ink;
}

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
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kWidth, kHeight, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ofxFontStashStyle style(fontID, 40);
        style.color = ofColor(255, 0, 0);
        fonts.draw(text, style, 40, kBaseline);
        std::vector<unsigned char> rgba(size_t(kWidth) * kHeight * 4);
        glFinish();
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        Picture p;
        p.red.resize(size_t(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) p.red[size_t(y) * kWidth + x] = rgba[(size_t(kHeight - 1 - y) * kWidth + x) * 4];
        return p;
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
        const Ink capital = inkOf(draw("H", fontID));
        ASSERT_TRUE(capital.any);
        for (const auto& l : letters) {
            SCOPED_TRACE(std::string(fontID) + ", " + l.what);
            fonts.useFallbackFaces = false;
            const Picture box = draw(l.letter, fontID);
            fonts.useFallbackFaces = true;
            const Picture letter = draw(l.letter, fontID);
            const Ink boxInk = inkOf(box), ink = inkOf(letter);
            ASSERT_TRUE(boxInk.any) << "the font's missing glyph draws nothing";
            ASSERT_TRUE(ink.any);
            // The missing glyph is a hollow box; these letters have a stroke
            // through their middle.
            EXPECT_FALSE(box.inked((boxInk.left + boxInk.right) / 2, (boxInk.top + boxInk.bottom) / 2));
            EXPECT_TRUE(letter.inked((ink.left + ink.right) / 2, (ink.top + ink.bottom) / 2))
                << "ink " << ink.left << "," << ink.top << " to " << ink.right << "," << ink.bottom;
            EXPECT_NE(letter.red, box.red);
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
