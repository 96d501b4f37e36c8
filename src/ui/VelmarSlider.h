#pragma once
// The toolkit slider drawn as a thin line track with a ring for a knob and a
// title above it. Value mapping, touches, clamping and onValueChange are the
// toolkit slider's.
#include <string>

#include "Slider.h"
#include "ofxFontStashStyle.h"

class VelmarSlider : public kui::Slider {
public:
    // 200 x 60 at (0, 0).
    VelmarSlider(std::string title, float min, float max, float value);

    ofxFontStashStyle titleStyle;
    std::string title;

    void draw() override;

    // The knob's centre for the current value, in the slider's coordinates.
    float knobX();
};
