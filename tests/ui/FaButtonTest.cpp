/*
 * Tests for icon buttons and icon toggles: which font, size and top inset the label takes for each
 * text, the order in which a toggle and later press listeners see its glyph change, and how each
 * glyph the application uses draws in a window. The first two tests build widgets directly and
 * read their labels. The drawing test lays toggles out in a row and compares the pixels of each
 * box.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FaButton.h"
#include "FaToggleButton.h"
#include "IconFontChoice.h"
#include "DrawnWidgetFixture.h"
#include "ofxVelmarIconFont.h"

namespace {

using ui_test::DrawFixture;

const std::string kWebGlyph = "\xEF\x80\x95";  // U+F015, a house in the web icon font

struct FontCase {
    const char* what;
    bool toggle;
    std::string text;
    std::string font;
    int size;
    float insetTop;
};

// The table holds the expected outcome per case. The same letter "a" expects size 24 on a toggle
// but 12 on a plain button. Bar and tilde expect an empty font name. Empty text expects the letter
// font, like a letter glyph.
TEST(FaButtonFont, TheFirstByteOfTheGlyphPicksFontSizeAndInset) {
    ui_test::ResourceFolder resources;
    const std::string brand = iconfont::kBrandGlyphFont, letters = iconfont::kLetterGlyphFont;
    const FontCase cases[] = {
        {"button, brand glyph", false, ofxVelmarIconFont::cancel, brand, 12, 4},
        {"button, letter glyph", false, "a", letters, 12, 2},
        {"button, bar", false, "|", "", 12, 0},
        {"button, empty", false, "", letters, 12, 2},
        {"button, web glyph", false, kWebGlyph, "fontawesome-webfont.ttf", 12, 0},
        {"toggle, letter glyphs", true, "a", letters, 24, 2},
        {"toggle, brand glyph", true, ofxVelmarIconFont::cancel, brand, 12, 4},
        {"toggle, bar", true, "|", "", 12, 0},
        {"toggle, tilde", true, "~", "", 12, 0},
        {"toggle, empty", true, "", letters, 24, 2},
        {"toggle, web glyph", true, kWebGlyph, "fontawesome-webfont.ttf", 12, 0},
        {"toggle, other multi-byte text", true, "\xC3\xA9", letters, 24, 2},
        {"toggle, z", true, "z", letters, 24, 2},
    };
    for (const FontCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Both kinds are held through the shared base so that one set of checks serves every row.
        // The toggle's second argument is its on-glyph, so the label is expected to show the case
        // text.
        std::unique_ptr<kui::ButtonBase> button;
        if (c.toggle) button = std::make_unique<FaToggleButton>(c.text, "b", 0, 0, 30, 30);
        else button = std::make_unique<FaButton>(c.text, 0, 0, 30, 30);
        kui::Label& label = *button->label;
        EXPECT_EQ(label.text, c.text);
        EXPECT_EQ(label.fontName, c.font);
        EXPECT_EQ(label.fontSize, c.size);
        EXPECT_EQ(label.inset.top, c.insetTop);
        EXPECT_EQ(label.inset.left, 0);
        EXPECT_FALSE(label.useMHeight);
        // Only toggles are expected to set the foreground, to white with full alpha.
        if (c.toggle) {
            EXPECT_EQ(button->fg, ofColor(255, 255));
        }
    }
}

TEST(FaButtonFont, ToggleKeepsBothGlyphsAndListensToItsOwnPressFirst) {
    ui_test::ResourceFolder resources;
    FaToggleButton toggle(ofxVelmarIconFont::play, ofxVelmarIconFont::pause, 0, 0, 30, 30);
    EXPECT_EQ(toggle.offText, ofxVelmarIconFont::play);
    EXPECT_EQ(toggle.onText, ofxVelmarIconFont::pause);
    EXPECT_FALSE(toggle.shownSelected);
    // A listener the application registers later at the same priority sees the new glyph.
    std::string seen;
    // The listener stays subscribed only while `later` lives. It reads the label at press time, so
    // seeing the pause glyph proves the toggle's own handler ran first.
    ofEventListener later = toggle.onPress.newListener([&](ofTouchEventArgs&) { seen = toggle.label->text; });
    toggle.clickAndNotify();
    EXPECT_EQ(seen, ofxVelmarIconFont::pause);
    EXPECT_TRUE(toggle.shownSelected);
    EXPECT_TRUE(toggle.sharedSelected());
}

// The ten glyphs the application shows, each as an icon button in a window.
class FaButtonDraw : public DrawFixture {};

// Eleven toggles sit in 32-unit boxes spaced 36 apart from x 4, for example glyph 3 at x 112. Each
// box must change more than 20 pixels and differ from every earlier box. The strip below the row
// must stay unchanged.
TEST_F(FaButtonDraw, EveryGlyphDrawsItsOwnShapeInItsBox) {
    const std::vector<std::string> glyphs = {
        ofxVelmarIconFont::back,    ofxVelmarIconFont::play,          ofxVelmarIconFont::pause,
        ofxVelmarIconFont::forward, ofxVelmarIconFont::arrow_down,    ofxVelmarIconFont::caution,
        ofxVelmarIconFont::cancel,  ofxVelmarIconFont::system_upload, ofxVelmarIconFontX::speaker,
        ofxVelmarIconFontX::speaker_off, kWebGlyph};
    constexpr int kBox = 36;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        auto* toggle = make<FaToggleButton>(glyphs[i], glyphs[i], float(4 + i * kBox), 10, float(kBox - 4),
                                            float(kBox - 4));
        // With no background fill, a changed pixel can only come from the glyph.
        toggle->opaque = false;  // glyph pixels only
    }
    start();
    window.step(2);
    std::vector<std::vector<unsigned char>> shapes;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        SCOPED_TRACE(i);
        const int x = int(4 + i * kBox);
        EXPECT_GT(countChanged(x, 10, kBox - 4, kBox - 4), 20);
        shapes.push_back(window.readPixels(x, 10, kBox - 4, kBox - 4));
        // Comparing against all earlier boxes catches any two glyphs that render identically, not
        // just neighbours.
        for (size_t j = 0; j < i; ++j) EXPECT_NE(shapes[j], shapes[i]) << "same shape as glyph " << j;
    }
    // Nothing outside the boxes.
    EXPECT_EQ(countChanged(0, 50, 400, 110), 0);
    saveArtefact("icon-glyphs");
}

}  // namespace
