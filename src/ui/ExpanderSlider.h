#pragma once
// A slider drawn with thin lines, with a text at each end: the left part of
// the track white, the right part grey, a ring as the knob and a tick in the
// middle. The range may run backwards (min larger than max): the left end
// always shows min. Touches set the value from the touched x, clamped to the
// range, and tell onValueChange every time, changed or not.
#include <string>

#include "Container.h"
#include "EventHandler.h"
#include "ofxFontStashStyle.h"

class ExpanderSlider : public kui::Container {
public:
    // Stores the three values as given, unclamped.
    ExpanderSlider(float min, float max, float value);

    // Told the value after every touch move and every setValueAndNotify.
    kui::EventHandler<float> onValueChange{this};
    // Empty shows min (max) truncated to an integer.
    std::string minLabel;
    std::string maxLabel;
    ofxFontStashStyle labelStyle;
    // Room for the end texts.
    int padLeft = 31;
    int padRight = 51;
    float knobRadius = 6;
    float min;
    float max;
    float value;

    void draw() override;
    void touchDown(ofTouchEventArgs& touch) override;
    void touchMoved(ofTouchEventArgs& touch) override;
    void touchMovedOutside(ofTouchEventArgs& touch) override;
    void touchUp(ofTouchEventArgs&) override {}
    void touchDoubleTap(ofTouchEventArgs&) override {}

    // Clamps v into the range, whichever end is larger, and tells the listeners.
    void setValueAndNotify(float v);

    // The knob's centre for the current value, in the slider's coordinates.
    float knobX() const;
    // What the ends show.
    std::string leftText() const;
    std::string rightText() const;
};
