/*
 * Tests kui::Button and kui::ToggleButton through the RootFixture's mouse, press, drag, release
 * and tap helpers. Label::measureText is replaced by a fixed-advance measure, so every width below
 * is an exact number. A Recorder subscribes to a widget's onPress and onContextClick (and, where a
 * toggle is tested, onValueChange) and logs what fired, in order, keeping the sender and touch of
 * the last press or context click. kTouchCases is played against both a plain button and a toggle.
 * Each case adds a fresh widget to root, then removes it and resets input state. Further tests
 * cover keyboard clicks, clickAndNotify, sizing, checkbox layout and defaults.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Button.h"
#include "ToggleButton.h"
#include "ToolkitFixture.h"

namespace {

using toolkit_test::RootFixture;

// Every code point advances 10 units; boxes are 10 high.
ofRectangle fixedAdvance(const std::string& text, const ofxFontStashStyle&) {
    int codePoints = 0;
    // A byte whose top two bits are 10 continues a UTF-8 sequence and is not counted, so a
    // two-byte character advances 10, the same as an ASCII one.
    for (char c : text) codePoints += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    // The box starts 8 above the baseline; "Hello" measures 50 wide and 10 high, which the sizing
    // tests below build on.
    return ofRectangle(0, -8, float(codePoints * 10), 10);
}

// Records what a widget's platform events carried, in order.
struct Recorder {
    // Keeps the sender and touch so a test can check which widget fired and where the touch landed
    // in that widget's coordinates.
    void press(const void* sender, ofTouchEventArgs& t) {
        log.push_back("press");
        lastSender = sender;
        lastTouch = t;
    }
    void context(const void* sender, ofTouchEventArgs& t) {
        log.push_back("context");
        lastSender = sender;
        lastTouch = t;
    }
    // Logs the toggle's new state as "on" or "off", so its order against "press" is visible in the
    // same log.
    void value(const void*, bool& state) { log.push_back(state ? "on" : "off"); }

    // Subscribes only to the two touch events; onValueChange is added separately where a toggle is
    // tested.
    template <class W>
    void listen(W& widget) {
        ofAddListener(widget.onPress, this, &Recorder::press);
        ofAddListener(widget.onContextClick, this, &Recorder::context);
    }
    std::vector<std::string> log;
    const void* lastSender = nullptr;
    // Copy of the touch from the last press or context click; it stays default-constructed when
    // nothing fired.
    ofTouchEventArgs lastTouch;
};

class ButtonTest : public RootFixture {
protected:
    void SetUp() override {
        RootFixture::SetUp();
        // measureText is a static hook, so it is swapped here and restored in TearDown; otherwise
        // the fixed measure would leak into later tests.
        kui::Label::measureText = &fixedAdvance;
    }
    void TearDown() override {
        kui::Label::measureText = &kui::Label::measureWithFontStash;
        RootFixture::TearDown();
    }

};

// Short names keep the table rows below readable.
constexpr auto P = ofMouseEventArgs::Pressed;
constexpr auto D = ofMouseEventArgs::Dragged;
constexpr auto R = ofMouseEventArgs::Released;

// One mouse path played with a single button number, and the one event the widget should fire (""
// when none). The cases named "right button" use button 2.
struct TouchCase {
    const char* what;
    std::vector<std::pair<ofMouseEventArgs::Type, ofVec2f>> moves;
    int button;
    const char* expected;  // "press", "context" or ""
};

// The button sits at (100, 100), 80 x 30.
const std::vector<TouchCase> kTouchCases = {
    {"press and release inside", {{P, {120, 110}}, {R, {125, 112}}}, 0, "press"},
    {"drag out, release outside", {{P, {120, 110}}, {D, {300, 300}}, {R, {300, 300}}}, 0, ""},
    {"drag out and back in", {{P, {120, 110}}, {D, {300, 300}}, {D, {150, 115}}, {R, {150, 115}}}, 0, "press"},
    {"drag inside", {{P, {120, 110}}, {D, {170, 125}}, {R, {170, 125}}}, 0, "press"},
    {"press outside, release inside", {{P, {60, 60}}, {D, {120, 110}}, {R, {120, 110}}}, 0, ""},
    {"right button", {{P, {120, 110}}, {R, {120, 110}}}, 2, "context"},
    {"right button dragged out", {{P, {120, 110}}, {D, {300, 300}}, {R, {300, 300}}}, 2, ""},
};

// Each case builds its own button so it starts unpressed; resetInputState after removal clears
// input state left over from the previous case.
TEST_F(ButtonTest, TouchSequencesClickOnlyWhenReleasedOnTheButton) {
    for (const TouchCase& c : kTouchCases) {
        SCOPED_TRACE(c.what);
        kui::Button button("OK", 100, 100, 80, 30);
        root->add(&button);
        Recorder rec;
        rec.listen(button);
        for (const auto& m : c.moves) mouse(m.first, m.second.x, m.second.y, c.button);
        std::vector<std::string> expected;
        // An empty expected string means no event: *c.expected is then the terminating zero.
        if (*c.expected) expected.push_back(c.expected);
        EXPECT_EQ(rec.log, expected);
        EXPECT_FALSE(button.pressed);
        if (!rec.log.empty()) {
            EXPECT_EQ(rec.lastSender, &button);
            // The releasing touch, in the button's coordinates.
            EXPECT_FLOAT_EQ(rec.lastTouch.x, c.moves.back().second.x - 100);
        }
        root->remove(&button);
        of_detail::resetInputState();
    }
}

TEST_F(ButtonTest, ToggleFlipsOnClicksButNotOnContextClicks) {
    for (const TouchCase& c : kTouchCases) {
        SCOPED_TRACE(c.what);
        kui::ToggleButton toggle("Loop", 100, 100, 80, 30);
        root->add(&toggle);
        Recorder rec;
        rec.listen(toggle);
        ofAddListener(toggle.onValueChange, &rec, &Recorder::value);
        for (const auto& m : c.moves) mouse(m.first, m.second.x, m.second.y, c.button);
        std::vector<std::string> expected;
        // A click on a toggle fires press and then the change to on; a context click fires only
        // context and leaves the toggle unselected.
        if (std::string(c.expected) == "press") expected = {"press", "on"};
        if (std::string(c.expected) == "context") expected = {"context"};
        EXPECT_EQ(rec.log, expected);
        EXPECT_EQ(toggle.selected, std::string(c.expected) == "press");
        EXPECT_FALSE(toggle.pressed);
        root->remove(&toggle);
        of_detail::resetInputState();
    }
}

// pressed follows whether the held touch is over the button: it goes false when dragged out, true
// again when dragged back, and false after a release anywhere.
TEST_F(ButtonTest, PressedFollowsTheTouchInAndOut) {
    kui::Button button("OK", 100, 100, 80, 30);
    root->add(&button);
    press(120, 110);
    EXPECT_TRUE(button.pressed);
    drag(300, 300);
    EXPECT_FALSE(button.pressed);
    drag(130, 110);
    EXPECT_TRUE(button.pressed);
    release(300, 300);
    EXPECT_FALSE(button.pressed);
    root->remove(&button);
}

TEST_F(ButtonTest, SpaceAndReturnClickAFocusedButtonButNotAToggle) {
    kui::Button button("OK", 100, 100, 80, 30);
    kui::ToggleButton toggle("Loop", 100, 200, 80, 30);
    root->add(&button);
    root->add(&toggle);
    Recorder buttonRec, toggleRec;
    buttonRec.listen(button);
    toggleRec.listen(toggle);

    ASSERT_TRUE(button.requestKeyboardFocus());
    // Space and return each count as handled and each fire one press on the focused button.
    EXPECT_TRUE(tap(' ', 32));
    EXPECT_TRUE(tap(13, 257));
    EXPECT_EQ(buttonRec.log, (std::vector<std::string>{"press", "press"}));
    // A keyboard click reports the button's centre: 40, 15 of 80 x 30.
    EXPECT_FLOAT_EQ(buttonRec.lastTouch.x, 40);
    EXPECT_FLOAT_EQ(buttonRec.lastTouch.y, 15);
    ofKeyEventArgs other;
    other.key = 'a';
    // Any other key is left unhandled.
    EXPECT_FALSE(button.keyPressed(other));

    ASSERT_TRUE(toggle.requestKeyboardFocus());
    tap(' ', 32);
    tap(13, 257);
    // The same keys fire nothing on a focused toggle and leave it unselected.
    EXPECT_TRUE(toggleRec.log.empty());
    EXPECT_FALSE(toggle.selected);
    root->remove(&button);
    root->remove(&toggle);
}

TEST_F(ButtonTest, ClickAndNotifyFiresTheEventsWithTheCentre) {
    kui::Button button("OK", 0, 0, 80, 30);
    Recorder rec;
    rec.listen(button);
    // clickAndNotify fires the events without any touch; the button is not even added to a root
    // here.
    button.clickAndNotify();
    EXPECT_EQ(rec.log, std::vector<std::string>{"press"});
    EXPECT_EQ(rec.lastSender, &button);
    EXPECT_FLOAT_EQ(rec.lastTouch.x, 40);
    EXPECT_FLOAT_EQ(rec.lastTouch.y, 15);
    EXPECT_EQ(rec.lastTouch.id, 0);
    EXPECT_FALSE(button.pressed);

    kui::ToggleButton toggle("Loop", 0, 0, 60, 20);
    Recorder toggleRec;
    toggleRec.listen(toggle);
    ofAddListener(toggle.onValueChange, &toggleRec, &Recorder::value);
    toggle.clickAndNotify();
    EXPECT_TRUE(toggle.selected);
    // Passing a state sets it but still fires both events. The fourth call sets off while already
    // off and still logs "press", "off".
    toggle.clickAndNotify(true);  // already on: still both events
    EXPECT_TRUE(toggle.selected);
    toggle.clickAndNotify();
    EXPECT_FALSE(toggle.selected);
    toggle.clickAndNotify(false);
    EXPECT_EQ(toggleRec.log,
              (std::vector<std::string>{"press", "on", "press", "on", "press", "off", "press", "off"}));
    // Centre of the 60 x 20 toggle.
    EXPECT_FLOAT_EQ(toggleRec.lastTouch.x, 30);
    EXPECT_FLOAT_EQ(toggleRec.lastTouch.y, 10);
}

TEST_F(ButtonTest, SizingToTheLabelAddsPaddingAndTheCheckbox) {
    // "Hello" measures 50 but the box is 20, so the label shows an ellipsis.
    kui::Button button("Hello", 0, 0, 20, 30);  // 50 wide
    EXPECT_EQ(button.label->displayText, "...");
    // 10 on each side: 50 + 20 = 70. Ellipsis mode is turned off.
    button.sizeToFitWidth(10);
    EXPECT_FLOAT_EQ(button.width, 70);
    EXPECT_FALSE(button.label->ellipsisMode);
    // 50 + 3 + 7 = 60; then the one-value form pads both sides by 1: 50 + 1 + 1 = 52.
    button.fitWidthToLabel(3, 7);
    EXPECT_FLOAT_EQ(button.width, 60);
    button.fitWidthToLabel(1);
    EXPECT_FLOAT_EQ(button.width, 52);
    EXPECT_FLOAT_EQ(button.label->width, 20);  // takes the width at the next layout
    button.layout();
    EXPECT_FLOAT_EQ(button.label->width, 52);
    EXPECT_FLOAT_EQ(button.height, 30);

    kui::ToggleButton toggle("Hello", 0, 0, 20, 30);
    toggle.sizeToFitWidth(10);
    EXPECT_FLOAT_EQ(toggle.width, 70);
    toggle.checkbox = true;
    toggle.sizeToFitWidth(10);
    // The checkbox adds a box of text height times 1.2 plus 4, which is 16: 70 + 16 = 86, and with
    // no padding 50 + 16 = 66.
    EXPECT_FLOAT_EQ(toggle.width, 86);  // text height 10: 10 * 1.2 + 4
    toggle.fitWidthToLabel(0, 0);
    EXPECT_FLOAT_EQ(toggle.width, 66);
}

// A subclass's two-value sizing reaches every sizing form.
struct WideButton : kui::Button {
    using kui::Button::Button;
    using kui::Button::sizeToFitWidth;
    // Overrides only the two-value form; the using declaration keeps the base's other overload
    // visible, since an override would otherwise hide it.
    void sizeToFitWidth(int, int) override { width = 999; }
};

// Width 999 after each call shows that the other sizing forms route through the overridden
// two-value one.
TEST_F(ButtonTest, EverySizingFormGoesThroughTheTwoValueOne) {
    WideButton button("x", 0, 0, 10, 10);
    button.sizeToFitWidth(1);
    EXPECT_FLOAT_EQ(button.width, 999);
    button.width = 0;
    button.fitWidthToLabel(1);
    EXPECT_FLOAT_EQ(button.width, 999);
    button.width = 0;
    button.fitWidthToLabel(1, 2);
    EXPECT_FLOAT_EQ(button.width, 999);
}

// Without a checkbox the label spans the whole button. With one, alignments 0 and 2 start the
// label after the box, and alignment 1 keeps x at 0. In all three the label is b narrower.
TEST_F(ButtonTest, CheckboxMovesTheLabelBesideTheBox) {
    kui::ToggleButton toggle("Hello", 0, 0, 100, 30);
    toggle.layout();
    EXPECT_FLOAT_EQ(toggle.label->x, 0);
    EXPECT_FLOAT_EQ(toggle.label->width, 100);
    toggle.checkbox = true;
    const float b = 16;  // 10 * 1.2 + 4
    for (int align : {0, 2}) {
        toggle.checkboxAlign = align;
        toggle.layout();
        EXPECT_FLOAT_EQ(toggle.label->x, b) << align;
        EXPECT_FLOAT_EQ(toggle.label->width, 100 - b) << align;
    }
    toggle.checkboxAlign = 1;
    toggle.layout();
    EXPECT_FLOAT_EQ(toggle.label->x, 0);
    EXPECT_FLOAT_EQ(toggle.label->width, 100 - b);
    EXPECT_FLOAT_EQ(toggle.label->height, 30);
}

TEST_F(ButtonTest, DefaultsAndTheSelectedLabelColour) {
    kui::Button button("OK", 0, 0, 80, 30);
    EXPECT_EQ(button.name, "button-OK");
    EXPECT_EQ(button.bg, ofColor(128, 50));
    EXPECT_TRUE(button.opaque);
    ASSERT_EQ(button.children.size(), 1u);
    EXPECT_EQ(button.children[0], button.label);
    EXPECT_EQ(button.label->horizontalAlign, kui::H_ALIGN_CENTER);
    EXPECT_EQ(button.label->verticalAlign, kui::V_ALIGN_MIDDLE);

    kui::ToggleButton toggle("Loop", 0, 0, 80, 30);
    EXPECT_EQ(toggle.name, "togglebutton-Loop");
    EXPECT_EQ(toggle.fg, ofColor(200, 255));
    EXPECT_EQ(toggle.bg, ofColor(125, 50));
    // update sets the label colour from the selected state: fg 200 unselected, 0 selected.
    toggle.update();
    EXPECT_EQ(toggle.label->fg, ofColor(200, 255));
    toggle.selected = true;
    toggle.update();
    EXPECT_EQ(toggle.label->fg, ofColor(0, 255));
}

}  // namespace
