/*
 * Drives ExpanderSlider and VelmarSlider through the UiFixture root with touches, drags,
 * setValueAndNotify calls and direct writes of value. It then checks the stored value, what
 * onValueChange passed, and the knob position and end texts. A touch x on the knob's 37..143 run
 * maps linearly onto min..max, whichever end is larger, and is clamped outside that run.
 * setValueAndNotify clamps between the two ends in the same way. Every notification is counted, so
 * the tests also pin that an unchanged value is still announced.
 */
#include <gtest/gtest.h>

#include <string>

#include "ExpanderSlider.h"
#include "UiFixture.h"
#include "VelmarSlider.h"

namespace {

using ui_test::UiFixture;

// With the default paddings on a 200 wide slider the knob runs from x 37 to x 143.
struct SliderCase {
    // Case label, shown by SCOPED_TRACE when an expectation fails.
    const char* what;
    // min may exceed max; such cases are the reversed ones.
    float min, max;
    // Touch is a press and release at one point, Drag presses mid-track first, and Set calls
    // setValueAndNotify.
    enum { Touch, Drag, Set } input;
    float at;  // touch x in the slider, or the value given to setValueAndNotify
    float expected;
};

const SliderCase kExpanderCases[] = {
    {"touch at the left stop", 0, 100, SliderCase::Touch, 37, 0},
    {"touch at the right stop", 0, 100, SliderCase::Touch, 143, 100},
    {"touch in the middle", 0, 100, SliderCase::Touch, 90, 50},
    {"touch left of the track", 0, 100, SliderCase::Touch, 5, 0},
    {"touch right of the track", 0, 100, SliderCase::Touch, 190, 100},
    {"reversed: left stop", 1.25f, 0.75f, SliderCase::Touch, 37, 1.25f},
    {"reversed: right stop", 1.25f, 0.75f, SliderCase::Touch, 143, 0.75f},
    {"reversed: middle", 1.25f, 0.75f, SliderCase::Touch, 90, 1.0f},
    {"reversed: left of the track", 1.25f, 0.75f, SliderCase::Touch, 0, 1.25f},
    {"reversed: right of the track", 1.25f, 0.75f, SliderCase::Touch, 199, 0.75f},
    {"dragged past the right edge", 0, 100, SliderCase::Drag, 400, 100},
    {"reversed: dragged past the left edge", 1.25f, 0.75f, SliderCase::Drag, -300, 1.25f},
    {"set inside", 0, 100, SliderCase::Set, 42, 42},
    {"set above", 0, 100, SliderCase::Set, 150, 100},
    {"set below", 0, 100, SliderCase::Set, -5, 0},
    {"reversed: set above both ends", 1.25f, 0.75f, SliderCase::Set, 2, 1.25f},
    {"reversed: set below both ends", 1.25f, 0.75f, SliderCase::Set, 0.5f, 0.75f},
    {"reversed: set inside", 1.25f, 0.75f, SliderCase::Set, 0.9f, 0.9f},
};

TEST_F(UiFixture, ExpanderSliderValuesFromTouchesAndCodeAreClampedAndAlwaysTold) {
    for (const SliderCase& c : kExpanderCases) {
        SCOPED_TRACE(c.what);
        // Each slider starts at its own min, so a case's expected value comes only from its input.
        auto* slider = make<ExpanderSlider>(c.min, c.max, c.min);
        // The slider sits at (50, 100), so window x is 50 + c.at and y 115 is 15 into the slider.
        slider->x = 50;
        slider->y = 100;
        int told = 0;
        float toldValue = -1;
        slider->onValueChange.add([&](kui::Container* sender, float& v) {
            EXPECT_EQ(sender, slider);
            ++told;
            toldValue = v;
        });
        if (c.input == SliderCase::Set) {
            slider->setValueAndNotify(c.at);
            EXPECT_EQ(told, 1);
        } else if (c.input == SliderCase::Touch) {
            press(50 + c.at, 115);
            release(50 + c.at, 115);
            EXPECT_EQ(told, 1);  // a press without movement, once
        } else {
            // The press at 90, the middle, notifies once, and the drag notifies a second time with
            // the clamped end.
            press(50 + 90, 115);
            drag(50 + c.at, 115);
            release(50 + c.at, 115);
            EXPECT_EQ(told, 2);
        }
        EXPECT_FLOAT_EQ(slider->value, c.expected);
        EXPECT_FLOAT_EQ(toldValue, c.expected);
        // Every case's slider occupies the same spot, so each is removed before the next case is
        // made.
        slider->remove();
    }
}

TEST_F(UiFixture, ExpanderSliderAnnouncesAnUnchangedValueToo) {
    auto* slider = make<ExpanderSlider>(0, 100, 0);
    int told = 0;
    slider->onValueChange.add([&] { ++told; });
    // Press at x 5 lies left of the track, so the value stays 0, the value it already had; the
    // press, the drag and setValueAndNotify(0) each still notify, giving 3.
    press(5, 15);
    drag(6, 15);
    release(6, 15);
    slider->setValueAndNotify(0);
    EXPECT_EQ(slider->value, 0);
    EXPECT_EQ(told, 3);
}

TEST_F(UiFixture, ExpanderSliderKnobAndEndTexts) {
    struct Case {
        float min, max, value;
        std::string minLabel, maxLabel;
        float knob;
        const char *left, *right;
    };
    const Case cases[] = {
        {1.25f, 0.75f, 1.25f, "", "", 37, "1", "0"},
        {1.25f, 0.75f, 0.75f, "", "", 143, "1", "0"},
        {1.25f, 0.75f, 1.0f, "0", "100", 90, "0", "100"},
        {0, 100, 50, "", "", 90, "0", "100"},
        {0, 100, 250, "", "", 143, "0", "100"},  // stored unclamped, drawn at the stop
        {-2.7f, 3.9f, -2.7f, "", "", 37, "-2", "3"},
    };
    for (const Case& c : cases) {
        // A stack slider not added to the root: knobX and the end texts are computed from its
        // fields alone.
        ExpanderSlider slider(c.min, c.max, c.value);
        slider.minLabel = c.minLabel;
        slider.maxLabel = c.maxLabel;
        // The constructor stores the value unclamped (250 on 0..100 in one case), while knobX
        // clamps to the stops.
        EXPECT_EQ(slider.value, c.value);
        EXPECT_FLOAT_EQ(slider.knobX(), c.knob) << c.min << ".." << c.max << " at " << c.value;
        EXPECT_EQ(slider.leftText(), c.left);
        // Empty labels show the ends cut to an integer toward zero (1.25 gives "1", -2.7 gives
        // "-2"); set labels replace them.
        EXPECT_EQ(slider.rightText(), c.right);
    }
    // At min the knob's ring touches the left padding, at max the right one:
    // neither track line has any length there.
    ExpanderSlider slider(0, 100, 0);
    EXPECT_EQ(slider.knobX() - slider.knobRadius, slider.padLeft);
    slider.value = 100;
    EXPECT_EQ(slider.knobX() + slider.knobRadius, slider.width - slider.padRight);
    EXPECT_EQ(slider.labelStyle.color, ofColor(154, 255));
    EXPECT_EQ(slider.labelStyle.alignment, 18);
    EXPECT_EQ(slider.labelStyle.fontID, "fonts/VelmarType-Bold_4.03.ttf");
}

TEST_F(UiFixture, VelmarSliderKeepsTheToolkitSlidersValuesUnderItsOwnLook) {
    // Range 5..25 starting at 15; the knob runs from x 11 to 189, so 15 sits at the centre, 100.
    auto* slider = make<VelmarSlider>("Bitrate", 5, 25, 15);
    EXPECT_EQ(slider->getBounds(), ofRectangle(0, 0, 200, 60));
    EXPECT_EQ(slider->title, "Bitrate");
    EXPECT_EQ(slider->titleStyle.alignment, 65);
    EXPECT_EQ(slider->titleStyle.color, ofColor(154, 255));
    EXPECT_FLOAT_EQ(slider->knobX(), 100);
    slider->value = 5;
    EXPECT_FLOAT_EQ(slider->knobX(), 11);
    slider->value = 40;
    EXPECT_FLOAT_EQ(slider->knobX(), 189);

    int told = 0;
    slider->onValueChange.add([&] { ++told; });
    // x 300 is outside the 200 wide slider, so nothing is notified.
    press(300, 30);  // outside: nothing
    release(300, 30);
    // The press at the max stop takes the value from 40 to 25 and notifies; the drag past the edge
    // stays clamped at 25 and notifies again.
    press(189, 30);
    drag(500, 30);
    release(500, 30);
    EXPECT_EQ(slider->value, 25);
    EXPECT_EQ(told, 2);
}

}  // namespace
