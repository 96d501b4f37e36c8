/*
 * knobX() and touchMoved() use the same clamped mapping in opposite directions, so a touch puts
 * the knob under the finger. Both touch handlers and setValueAndNotify() notify every time.
 */
#include "ExpanderSlider.h"

#include <algorithm>
#include <cmath>

#include "Helpers.h"
#include "ofGraphics.h"
#include "ofMath.h"

namespace {
const char* const kLabelFont = "fonts/VelmarType-Bold_4.03.ttf";
}  // namespace

ExpanderSlider::ExpanderSlider(float min, float max, float value)
    : kui::Container(0, 0, 200, 30), min(min), max(max), value(value) {
    labelStyle = kui::Helpers::getStyle(kLabelFont, 12);
    labelStyle.color = ofColor(154, 255);
    labelStyle.alignment = FONS_ALIGN_CENTER | FONS_ALIGN_MIDDLE;
}

float ExpanderSlider::knobX() const {
    // Example, width 200: the knob centre runs from 37 (31 + 6) to 143 (200 - 51 - 6). A value
    // outside the range stops at an end.
    return ofMap(value, min, max, float(padLeft) + knobRadius, width - float(padRight) - knobRadius, true);
}

std::string ExpanderSlider::leftText() const { return minLabel.empty() ? std::to_string(int(min)) : minLabel; }

std::string ExpanderSlider::rightText() const { return maxLabel.empty() ? std::to_string(int(max)) : maxLabel; }

void ExpanderSlider::draw() {
    const float r = knobRadius;
    const float knob = knobX();
    const float trackY = std::trunc(height / 2);
    const float left = float(padLeft), right = width - float(padRight);
    // The midpoint between the pads. It is also the knob's position halfway through the range: 90
    // in the example.
    const float tickX = std::trunc((left + right) / 2);

    ofSetColor(255);
    // The white part is drawn only while the ring clears the left end.
    if (knob - r > left) ofDrawLine(left, trackY, knob - r, trackY);
    ofDrawLine(tickX, trackY - 3, tickX, trackY + 3);
    ofNoFill();
    ofSetLineWidth(2);
    ofDrawCircle(knob, trackY, r);
    ofSetLineWidth(1);
    ofFill();

    ofSetColor(127);
    if (right > knob + r) ofDrawLine(knob + r, trackY, right, trackY);

    ofxFontStash2::Fonts* fonts = kui::Helpers::getFontStash();
    // Each end text is centred in its pad. With integer halving that is x 15 on the left and 200 -
    // 25 = 175 on the right.
    fonts->draw(leftText(), labelStyle, float(padLeft / 2), height / 2 + 1);
    fonts->draw(rightText(), labelStyle, width - float(padRight / 2), height / 2 + 1);
    ofSetColor(255);
}

void ExpanderSlider::touchDown(ofTouchEventArgs& touch) { touchMoved(touch); }
void ExpanderSlider::touchMovedOutside(ofTouchEventArgs& touch) { touchMoved(touch); }

void ExpanderSlider::touchMoved(ofTouchEventArgs& touch) {
    // Touches past either end clamp to min or max. A reversed range maps the left end to min.
    value = ofMap(touch.x, float(padLeft) + knobRadius, width - float(padRight) - knobRadius, min, max, true);
    onValueChange.notify(value);
}

void ExpanderSlider::setValueAndNotify(float v) {
    // The bounds are sorted because min may be larger than max.
    value = ofClamp(v, std::min(min, max), std::max(min, max));
    onValueChange.notify(value);
}
