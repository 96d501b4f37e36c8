/*
 * Checks how kui::Label shortens text with a trailing "..." on UTF-8 character bounds, measures
 * its box, sizes itself to fit, pads a CSS-style box and copies style each frame, and how
 * kui::Image places a drawable source by scale mode and alignment. Most label tests swap the
 * static Label::measureText hook for a fixed-advance measure so widths are exact, and restore the
 * FontStash measure afterwards. RealFontLabel instead points KuiConfig::dataPath at the source
 * tree's data folder so real fonts load. Image tests hand the view a FakeDrawable in place of the
 * file it fails to load.
 */
#include <gtest/gtest.h>

#include <string>

#include "Image.h"
#include "KuiConfig.h"
#include "Label.h"
#include "ofMain.h"

namespace {

// Every code point advances 10 units; boxes are 12 high, 10 above the baseline.
// The measured x is 1, so the label's own zeroing of it shows.
ofRectangle fixedAdvance(const std::string& text, const ofxFontStashStyle&) {
    // Counts code points by skipping UTF-8 continuation bytes, whose top two bits are 10; the
    // three bytes of € count once, so it is 10 wide.
    int codePoints = 0;
    for (char c : text) codePoints += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return ofRectangle(1, -10, float(codePoints * 10), 12);
}

class FixedAdvanceLabel : public ::testing::Test {
protected:
    void SetUp() override {
        // measureText is static and shared by every label, so the lambda counts each call for the
        // setText test and forwards to fixedAdvance.
        kui::Label::measureText = [this](const std::string& t, const ofxFontStashStyle& s) {
            ++measurements;
            return fixedAdvance(t, s);
        };
    }
    // Restoring the FontStash measure keeps the fake out of later tests, including RealFontLabel.
    void TearDown() override { kui::Label::measureText = &kui::Label::measureWithFontStash; }
    int measurements = 0;
};

TEST_F(FixedAdvanceLabel, EllipsisShortensWholeCharactersUntilTheTextFits) {
    struct Case {
        const char* text;
        float width;
        kui::Inset inset;
        const char* shown;
    };
    // Each shortened result is the longest whole-character prefix whose width plus 30 for the dots
    // fits: at 59, "ab..." is 50 and "abc..." 60, so two characters stay; at 49 only "a..." (40)
    // fits. The 10,10 inset leaves 50 of the 70 wide. The six 3-byte characters at 55 keep two
    // (50), since three would need 60.
    const Case cases[] = {
        {"ab", 5, {}, "ab"},                         // up to 3 bytes are never shortened
        {"abc", 5, {}, "abc"},
        {"\xE2\x82\xAC", 5, {}, "\xE2\x82\xAC"},     // one 3-byte character
        {"abcd", 40, {}, "abcd"},                    // an exact fit stays whole
        {"abcdef", 60, {}, "abcdef"},
        {"abcdef", 59, {}, "ab..."},
        {"abcdef", 50, {}, "ab..."},
        {"abcdef", 49, {}, "a..."},
        {"abcdef", 10, {}, "..."},                   // narrower than the dots: the dots alone
        {"abcdef", 0, {}, "..."},
        {"abcdef", 70, kui::Inset(10, 10, 0, 0), "ab..."},
        {"a\xC3\xA9\xE2\x82\xAC" "bc", 45, {}, "a..."},  // never cut inside é or €
        {"a\xC3\xA9\xE2\x82\xAC" "bc", 60, {}, "a\xC3\xA9\xE2\x82\xAC" "bc"},
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88", 55, {},
         "\xE6\x97\xA5\xE6\x9C\xAC..."},
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 15, {}, "..."},  // two 4-byte characters
    };
    for (const Case& c : cases) {
        // The label measures its text on construction; useMHeight is off and commit() runs again
        // after the inset is set, so the fit uses the measured box and the case's inset.
        kui::Label label(c.text, 0, 0, c.width, 20);
        label.inset = c.inset;
        label.useMHeight = false;
        label.commit();
        EXPECT_EQ(label.displayText, c.shown) << c.text << " in " << c.width;
    }
}

TEST_F(FixedAdvanceLabel, MeasuredBoxStartsAtZeroUnlessShortened) {
    kui::Label whole("abcd", 0, 0, 100, 20);
    // The fake box starts at x 1; the whole text's box is moved to 0, while the shortened "ab..."
    // keeps x 1 and its 50 width.
    EXPECT_EQ(whole.boundingBox, ofRectangle(0, -10, 40, 12));
    kui::Label cut("abcdef", 0, 0, 50, 20);
    EXPECT_EQ(cut.boundingBox, ofRectangle(1, -10, 50, 12));
}

TEST_F(FixedAdvanceLabel, SizingToFitEndsShorteningExceptForHeightOnly) {
    kui::Label label("abcdef", 0, 0, 30, 20);
    label.inset = kui::Inset(1, 2, 3, 4);
    label.sizeToFit(2, 3);
    EXPECT_FALSE(label.ellipsisMode);
    // The width is the 2 padding plus the 60 text plus insets 1 and 2; the height is the 3 padding
    // plus the 12 text plus insets 3 and 4.
    EXPECT_FLOAT_EQ(label.width, 2 + 60 + 1 + 2);
    EXPECT_FLOAT_EQ(label.height, 3 + 12 + 3 + 4);
    label.width = 20;
    // sizeToFit turned ellipsisMode off, so narrowing the label to 20 and laying out again leaves
    // the full text.
    label.layout();
    label.commit();
    EXPECT_EQ(label.displayText, "abcdef");

    kui::Label byWidth("abcdef", 0, 0, 30, 20);
    byWidth.sizeToFitWidth(5);
    EXPECT_FALSE(byWidth.ellipsisMode);
    // 60 of text plus the 5 padding; sizeToFitWidth leaves the 20 height as it was.
    EXPECT_FLOAT_EQ(byWidth.width, 65);
    EXPECT_FLOAT_EQ(byWidth.height, 20);
    byWidth.width = 20;
    byWidth.commit();
    EXPECT_EQ(byWidth.displayText, "abcdef");

    kui::Label byHeight("abcdef", 0, 0, 30, 20);
    byHeight.sizeToFitHeight(1);
    EXPECT_TRUE(byHeight.ellipsisMode);
    // 12 of text plus 1 of padding; at the 30 width only "..." fits, since "a..." needs 40.
    EXPECT_FLOAT_EQ(byHeight.height, 13);
    EXPECT_EQ(byHeight.displayText, "...");
    byHeight.width = 50;
    byHeight.layout();  // a resized label re-fits while shortening is on
    EXPECT_EQ(byHeight.displayText, "ab...");
}

TEST_F(FixedAdvanceLabel, SetTextCommitsEvenForTheSameText) {
    kui::Label label("abcd", 0, 0, 100, 20);
    const int before = measurements;
    label.setText("abcd");
    // A repeated setText still re-measures, so it cannot be skipped as a no-op.
    EXPECT_GT(measurements, before);
    EXPECT_EQ(&label.getText(), &label.text);
    label.setText("xy");
    EXPECT_EQ(label.displayText, "xy");
}

TEST_F(FixedAdvanceLabel, BoxGrowsTheAlignedTextBoxByCssMargins) {
    kui::Label label("abcd", 0, 0, 100, 20);
    label.horizontalAlign = kui::H_ALIGN_CENTER;
    label.useMHeight = false;
    label.commit();
    // The 40-wide text centred in 100 starts at 30.
    ofRectangle r = label.box(1, 5, 2, 7);
    EXPECT_FLOAT_EQ(r.x, 23);
    EXPECT_FLOAT_EQ(r.width, 52);
    EXPECT_FLOAT_EQ(r.height, 15);
    // One value pads all sides, two give vertical then horizontal, and three reuse the second for
    // the left.
    EXPECT_EQ(label.box(3), label.box(3, 3, 3, 3));
    EXPECT_EQ(label.box(3, 4), label.box(3, 4, 3, 4));
    EXPECT_EQ(label.box(3, 4, 5), label.box(3, 4, 5, 4));
}

TEST_F(FixedAdvanceLabel, UpdateCopiesColourSizeAndFontEveryFrame) {
    kui::Label label("abcd", 0, 0, 100, 20);
    EXPECT_TRUE(label.ignoreEvents);
    EXPECT_FALSE(label.opaque);
    EXPECT_EQ(label.style.alignment, 65);
    label.fg = ofColor(255, 0, 0);
    label.fontSize = 30;
    label.fontName = "other.ttf";
    // update() copies fg, fontSize and fontName into style, so edits made between frames take
    // effect.
    label.update();
    EXPECT_EQ(label.style.color, ofColor(255, 0, 0));
    EXPECT_FLOAT_EQ(label.style.fontSize, 30);
    EXPECT_EQ(label.style.fontID, "other.ttf");
}

class RealFontLabel : public ::testing::Test {
protected:
    void SetUp() override {
        dataPath = kui::KuiConfig::dataPath;
        // VELMAR_SOURCE_DIR comes from the build; the original path is saved to restore in
        // TearDown.
        kui::KuiConfig::dataPath = std::string(VELMAR_SOURCE_DIR) + "/data";
    }
    void TearDown() override { kui::KuiConfig::dataPath = dataPath; }
    std::string dataPath;
};

TEST_F(RealFontLabel, MHeightGivesEveryTextOfAFontOneVerticalBox) {
    kui::Label descender("gy", 0, 0, 200, 40);
    kui::Label capitals("AB", 0, 0, 200, 40);
    EXPECT_GT(descender.boundingBox.height, 0);
    // With useMHeight on, a descender text and a capitals text get the same box top and height.
    EXPECT_FLOAT_EQ(descender.boundingBox.height, capitals.boundingBox.height);
    EXPECT_FLOAT_EQ(descender.boundingBox.y, capitals.boundingBox.y);

    descender.useMHeight = false;
    capitals.useMHeight = false;
    descender.commit();
    capitals.commit();
    // Measured by their own glyphs, the boxes end at different bottoms, which the line above
    // depends on hiding.
    EXPECT_NE(descender.boundingBox.y + descender.boundingBox.height, capitals.boundingBox.y + capitals.boundingBox.height);
}

TEST_F(RealFontLabel, RealMetricsShortenAndFitWithLabelFonts) {
    kui::Label label("A rather long caption for a narrow label", 0, 0, 80, 20);
    label.fontName = "fonts/VelmarType-Normal_4.03.ttf";
    label.commit();
    ASSERT_NE(label.displayText, label.text);
    EXPECT_EQ(label.displayText.substr(label.displayText.size() - 3), "...");
    // The real font shortens the caption until its box is at most the 80 width, ending in the
    // dots.
    EXPECT_LE(label.boundingBox.width, 80);
    label.sizeToFitWidth(0);
    // sizeToFitWidth ends shortening, so the full caption shows and the label widens past 80.
    EXPECT_EQ(label.displayText, label.text);
    EXPECT_GT(label.width, 80);
}

// A source of a given size that remembers where it was drawn.
struct FakeDrawable : ofBaseDraws {
    FakeDrawable(float w, float h) : w(w), h(h) {}
    // draw() is const in ofBaseDraws, so the record of the call lives in mutable fields.
    void draw(float x, float y, float dw, float dh) const override {
        drawnAt = ofRectangle(x, y, dw, dh);
        ++draws;
    }
    float getWidth() const override { return w; }
    float getHeight() const override { return h; }
    float w, h;
    mutable ofRectangle drawnAt;
    mutable int draws = 0;
};

TEST(ImageView, DrawRectangleFitsFillsOrKeepsTheSourceSize) {
    struct Case {
        float sourceW, sourceH;
        int mode;
        ofRectangle expected;
    };
    // Mode 0 fits (200x100 scaled by 0.5 is 100x50, centred at y 25), mode 1 fills and overflows
    // by 50 on one side, and modes 2 and 7 keep the source size centred, as 40x20 at 30,40 shows.
    const Case cases[] = {
        {200, 100, 0, {0, 25, 100, 50}},    // fit, wider source
        {100, 200, 0, {25, 0, 50, 100}},    // fit, taller source
        {100, 100, 0, {0, 0, 100, 100}},
        {200, 100, 1, {-50, 0, 200, 100}},  // fill overflows
        {100, 200, 1, {0, -50, 100, 200}},
        {200, 100, 2, {-50, 0, 200, 100}},  // own size, centred
        {40, 20, 7, {30, 40, 40, 20}},
        {0, 100, 0, {0, 0, 0, 0}},          // an empty source draws nothing
    };
    for (const Case& c : cases) {
        FakeDrawable source(c.sourceW, c.sourceH);
        kui::Image image("no-such-file.png", 0, 0, 100, 100);
        image.drawable = &source;
        image.scaleMode = c.mode;
        EXPECT_EQ(image.getDrawRect(), c.expected) << c.sourceW << "x" << c.sourceH << " mode " << c.mode;
    }
    FakeDrawable source(200, 100);
    kui::Image image("no-such-file.png", 0, 0, 100, 100);
    image.drawable = &source;
    image.horizontalAlign = kui::H_ALIGN_RIGHT;
    image.verticalAlign = kui::V_ALIGN_BOTTOM;
    // The fitted 100x50 moves to the bottom of the 100 high view, y 50, and its full width leaves
    // no horizontal room to shift.
    EXPECT_EQ(image.getDrawRect(), ofRectangle(0, 50, 100, 50));
}

TEST(ImageView, AutoHeightGrowsToTheFullWidthAndKeepsItWithNothingToDraw) {
    FakeDrawable tall(100, 200), wide(200, 100);
    kui::Image image("no-such-file.png", 0, 0, 100, 100);
    EXPECT_FALSE(image.texture.isAllocated());
    EXPECT_EQ(image.getDrawRect(), ofRectangle(0, 0, 0, 0));
    // With no drawable and no loaded texture the height stays at 100.
    image.autoHeight();
    EXPECT_FLOAT_EQ(image.height, 100);

    image.drawable = &wide;
    image.autoHeight();
    // The wide source scaled to the 100 width would be 50 high, yet the height stays 100; only the
    // tall source raises it, to 200.
    EXPECT_FLOAT_EQ(image.height, 100);
    image.drawable = &tall;
    image.autoHeight();
    EXPECT_FLOAT_EQ(image.height, 200);
}

TEST(ImageView, AFailedFileStillDrawsAGivenDrawable) {
    FakeDrawable source(50, 50);
    kui::Image image("no-such-file.png", 0, 0, 100, 100);
    // The file failed to load and no drawable is set, so nothing is drawn.
    image.draw();
    EXPECT_EQ(source.draws, 0);
    image.drawable = &source;
    image.draw();
    EXPECT_EQ(source.draws, 1);
    // A 50x50 source fitted into 100x100 is drawn at the view's full size.
    EXPECT_EQ(source.drawnAt, ofRectangle(0, 0, 100, 100));
}

}  // namespace
