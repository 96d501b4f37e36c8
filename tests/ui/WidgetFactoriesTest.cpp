/*
 * Checks the widgets made by the factory functions: their starting bounds, colours and fonts, how
 * their text colours follow the pointer, and what they draw. The plain test only creates widgets.
 * InputFixture tests move the pointer with moveTo and run update to read colours. DrawFixture
 * tests place owned widgets, step the window and read pixels of the last frame. kGrey is the
 * resting text colour and kWhite the hovered or selected one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "IconFontChoice.h"
#include "DrawnWidgetFixture.h"
#include "WidgetFactories.h"
#include "ofxVelmarIconFont.h"

namespace {

using ui_test::DrawFixture;
using ui_test::InputFixture;

const ofColor kGrey(154, 255);
const ofColor kWhite(255, 255);

TEST(WidgetFactories, EachWidgetStartsAtTheOriginWithTheFlatLook) {
    ui_test::ResourceFolder resources;
    std::unique_ptr<kui::Button> button(makeButton("Render"));
    EXPECT_EQ(button->getBounds(), ofRectangle(0, 0, 100, 35));
    EXPECT_EQ(button->label->text, "Render");
    // The background is fully transparent, so a button at rest draws only its outline, as
    // AButtonIsAnOutlineUntilHoveredThenAWhiteBlockWithDarkText shows.
    EXPECT_EQ(button->bg, ofColor(0, 0));
    EXPECT_EQ(button->label->fg, kGrey);
    EXPECT_EQ(button->label->fontSize, 12);
    EXPECT_TRUE(button->opaque);

    std::unique_ptr<FaButton> close(makeCloseButton());
    EXPECT_EQ(close->getBounds(), ofRectangle(0, 0, 22, 22));
    EXPECT_EQ(close->label->text, ofxVelmarIconFont::cancel);
    EXPECT_EQ(close->label->fontName, iconfont::kBrandGlyphFont);
    EXPECT_EQ(close->bg, ofColor(0, 0));
    EXPECT_EQ(close->label->fg, kGrey);

    std::unique_ptr<kui::ToggleButton> radio(makeRadioButton("MP4")), box(makeCheckbox("Export Clip only"));
    // Radios and checkboxes share every default. The 30 px left inset leaves room for the symbol
    // centred at x 10 with radius 9.
    for (kui::ToggleButton* t : {radio.get(), box.get()}) {
        EXPECT_EQ(t->getBounds(), ofRectangle(0, 0, 100, 35));
        EXPECT_FALSE(t->opaque);
        EXPECT_FALSE(t->selected);
        EXPECT_EQ(t->fg, kGrey);
        EXPECT_EQ(t->selectedFg, kWhite);
        EXPECT_EQ(t->label->horizontalAlign, kui::H_ALIGN_LEFT);
        EXPECT_EQ(t->label->inset.left, 30);
    }
}

class WidgetFactoriesHover : public InputFixture {};

TEST_F(WidgetFactoriesHover, TextColoursFollowThePointer) {
    std::unique_ptr<kui::Button> button(makeButton("Apply"));
    std::unique_ptr<FaButton> close(makeCloseButton());
    std::unique_ptr<kui::ToggleButton> radio(makeRadioButton("MP4")), box(makeCheckbox("Use system default"));
    // The bounds do not overlap, so each pointer position below is over at most one widget.
    button->setBounds(100, 100, 100, 35);
    close->setBounds(300, 100, 22, 22);
    radio->setBounds(100, 200, 100, 35);
    box->setBounds(300, 200, 100, 35);
    for (kui::Container* v : {static_cast<kui::Container*>(button.get()), static_cast<kui::Container*>(close.get()),
                              static_cast<kui::Container*>(radio.get()), static_cast<kui::Container*>(box.get())}) {
        root->add(v);
    }

    // (150, 117) is the centre of the button's 100..200 x 100..135 box. Hovered button text turns
    // dark grey, 76.
    moveTo(150, 117);
    update();
    EXPECT_EQ(button->label->fg, ofColor(76, 255));  // in the same frame's update
    // Over the close button (300..322), so the button's text returns to grey.
    moveTo(310, 110);
    update();
    EXPECT_EQ(button->label->fg, kGrey);
    EXPECT_EQ(close->label->fg, kWhite);
    // Over the radio; both its symbol colour and its label turn white.
    moveTo(150, 217);
    update();
    EXPECT_EQ(close->label->fg, kGrey);
    EXPECT_EQ(radio->fg, kWhite);
    EXPECT_EQ(radio->label->fg, kWhite);
    moveTo(350, 217);
    update();
    EXPECT_EQ(radio->fg, kGrey);
    EXPECT_EQ(radio->label->fg, kGrey);
    EXPECT_EQ(box->fg, kWhite);
    // (600, 600) is over no widget, so every colour returns to grey.
    moveTo(600, 600);
    update();
    EXPECT_EQ(box->fg, kGrey);
    // Selected but not hovered: the label is white while fg stays grey.
    box->selected = true;
    update();
    EXPECT_EQ(box->label->fg, kWhite);  // selected text is white
}

class WidgetFactoriesDraw : public DrawFixture {
protected:
    template <class W>
    W* place(W* widget, float x, float y) {
        // Only moves the widget; the size the factory gave it is kept.
        widget->setBounds(x, y, widget->width, widget->height);
        // The fixture takes ownership of the widget; the returned pointer is for the test's
        // checks.
        return adopt(std::unique_ptr<W>(widget));
    }
    // The darkest and the brightest red value in a rectangle of the last frame.
    std::pair<int, int> redRange(int x, int y, int w, int h) {
        // Starts at (255, 0), so the first pixel sets both ends. An empty rectangle leaves (255,
        // 0).
        std::pair<int, int> range{255, 0};
        count(x, y, w, h, [&](const ofColor& c) {
            range = {std::min<int>(range.first, c.r), std::max<int>(range.second, c.r)};
            // Returning false counts nothing; count is used only to visit every pixel.
            return false;
        });
        return range;
    }
    bool isWhite(int x, int y) {
        const ofColor c = window.pixel(x, y);
        // Above 240 in each channel, so edges that are anti-aliased slightly still count as white.
        return c.r > 240 && c.g > 240 && c.b > 240;
    }
};

TEST_F(WidgetFactoriesDraw, AButtonIsAnOutlineUntilHoveredThenAWhiteBlockWithDarkText) {
    place(makeButton("Render"), 20, 20);
    start();
    // (900, 150) is far from the button's 20..120 x 20..55 box, so the button is not hovered.
    window.moveMouse(900, 150);
    window.step(2);
    // A one-pixel line may fall on x or on x - 1, so either counts.
    auto frameAt = [&](int x, int y) { return isWhite(x - 1, y) || isWhite(x, y); };
    EXPECT_TRUE(frameAt(20, 37));                  // left edge
    EXPECT_TRUE(frameAt(70, 20));                  // top edge
    EXPECT_EQ(window.pixel(25, 25), kBackground);  // inside, left of the text
    // The text (anti-aliased, so never quite its full colour) is grey, not white.
    EXPECT_GT(redRange(45, 28, 50, 20).second, 90);
    EXPECT_LE(redRange(45, 28, 50, 20).second, 154);

    // (70, 37) is the button's centre.
    window.moveMouse(70, 37);
    window.step(2);
    EXPECT_TRUE(isWhite(25, 25));
    // Dark grey text on the white block.
    EXPECT_GE(redRange(45, 28, 50, 20).first, 76);
    EXPECT_LT(redRange(45, 28, 50, 20).first, 140);
    saveArtefact("factory-button-hovered");
}

TEST_F(WidgetFactoriesDraw, RadioDotsAndCheckboxSquaresShowStateAndHover) {
    // Radios: plain, selected, hovered; checkboxes: plain, selected, hovered.
    kui::ToggleButton* radios[] = {place(makeRadioButton("A"), 20, 70), place(makeRadioButton("B"), 140, 70),
                                   place(makeRadioButton("C"), 260, 70)};
    kui::ToggleButton* boxes[] = {place(makeCheckbox("D"), 380, 70), place(makeCheckbox("E"), 500, 70),
                                  place(makeCheckbox("F"), 620, 70)};
    radios[1]->selected = true;
    boxes[1]->selected = true;
    start();
    // The third radio spans 260..360, and its text starts at 290 after the inset, so x 330 is on
    // the text.
    window.moveMouse(330, 87);  // over the third radio's text
    window.step(2);
    ASSERT_TRUE(radios[2]->isMouseOver());
    window.moveMouse(690, 87);  // now over the third checkbox
    window.step(2);
    ASSERT_TRUE(boxes[2]->isMouseOver());
    // Moving to the checkbox ends the radio's hover, so all three radios are read below in their
    // unhovered state.
    ASSERT_FALSE(radios[2]->isMouseOver());
    // The symbol's centre is at (1 + 9, 17.5) in each toggle.
    const int cy = 70 + 17;
    // Radios (the third is no longer hovered: read it below with the pointer back).
    const ofColor plainDot = window.pixel(30, cy);
    // (30, cy) is the first radio's dot centre, 20 + 10: brighter than the background, but not
    // white.
    EXPECT_GT(plainDot.r, kBackground.r + 40);  // translucent grey dot of radius 2.25
    EXPECT_LT(plainDot.r, 200);
    // 3 px right of centre is outside the 2.25 px dot.
    EXPECT_EQ(window.pixel(30 + 3, cy), kBackground);
    EXPECT_TRUE(isWhite(150, cy));
    // The selected dot's 4.5 px radius still covers a point 3 px from its centre.
    EXPECT_TRUE(isWhite(150 + 3, cy));  // radius 4.5
    // The ring's right edge is 9 px right of the centre at x 30, so at x 39; x 38 is also
    // accepted.
    EXPECT_TRUE(isWhite(20 + 1 + 18, cy) || isWhite(20 + 18, cy));  // the ring, radius 9
    // Checkboxes: grey square, white square with a tick, white square.
    auto interior = [&](int x0) { return countChanged(x0 + 4, cy - 5, 12, 11); };
    const ofColor plainEdge = window.pixel(380 + 1, cy);
    EXPECT_EQ(plainEdge, ofColor(154));
    EXPECT_EQ(interior(380), 0);
    EXPECT_TRUE(isWhite(500 + 1, cy));
    EXPECT_GT(interior(500), 10);
    EXPECT_TRUE(isWhite(620 + 1, cy));
    // The hovered checkbox has a white square but no tick.
    EXPECT_EQ(interior(620), 0);

    // Back over the third radio, so the third checkbox is no longer hovered.
    window.moveMouse(330, 87);
    window.step(2);
    EXPECT_TRUE(isWhite(270, cy));                 // hovered: white dot of radius 3
    // The hovered dot's 3 px radius does not reach a pixel 3 px right of its centre.
    EXPECT_EQ(window.pixel(270 + 3, cy), kBackground);
    EXPECT_EQ(window.pixel(620 + 1, cy), ofColor(154));  // the checkbox went back to grey
    saveArtefact("factory-toggles");
}

}  // namespace
