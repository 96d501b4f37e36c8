/*
 * Draws the toolkit slider as a line track split by a ring knob, white on the low side and grey on
 * the high side, with the title at the top left. knobX maps the value through the slider's mapper
 * to 0..1 and then onto the track, inset 11 px at each end.
 */
#include "VelmarSlider.h"

#include <cmath>
#include <utility>

#include "Helpers.h"
#include "ofGraphics.h"
#include "ofMath.h"

namespace {
// Distance of the knob's centre from either end at the stops.
constexpr float kKnobInset = 11;
constexpr float kKnobRadius = 6;
}  // namespace

VelmarSlider::VelmarSlider(std::string title, float min, float max, float value)
    : kui::Slider(0, 0, 200, 60, min, max, value), title(std::move(title)) {
    titleStyle = kui::Helpers::getStyle("", 12);
    titleStyle.color = ofColor(154, 255);
    titleStyle.alignment = FONS_ALIGN_LEFT | FONS_ALIGN_BASELINE;
}

float VelmarSlider::knobX() {
    // Example: a mapped 0.5 on a 200-wide slider gives 100; clamping keeps the knob in [11, 189].
    return ofMap(mapper->toScreen(this, value), 0, 1, kKnobInset, width - kKnobInset, true);
}

void VelmarSlider::draw() {
    const float knob = knobX();
    const float trackY = std::trunc(height / 2);

    ofSetColor(255);
    // Both track halves stop at the ring's edge so neither crosses the hollow circle.
    ofDrawLine(0, trackY, knob - kKnobRadius, trackY);
    ofNoFill();
    ofSetLineWidth(2);
    ofDrawCircle(knob, trackY, kKnobRadius);
    ofSetLineWidth(1);
    ofFill();

    ofSetColor(127);
    ofDrawLine(knob + kKnobRadius, trackY, width, trackY);

    kui::Helpers::getFontStash()->draw(title, titleStyle, 0, titleStyle.fontSize + 2);
    ofSetColor(255);
}
