/*
 * Maps touches along a horizontal track to values and draws the slider from atlas images.
 * touchDown and touchMovedOutside both forward to touchMoved, which turns the touch x into a 0..1
 * position between the padded ends, maps it through mapper to a value, and clamps, stores and
 * notifies it. getSprites runs the reverse mapping to place the handle, and draw paints those
 * images between beginImages and endImages.
 */
#include "Slider.h"

#include <cmath>

#include "Helpers.h"
#include "ofGraphics.h"
#include "ofMath.h"

namespace kui {

int Slider::paddingLR = 11;

float Slider::MapperLinear::toValue(Slider* slider, float position) {
    return ofMap(position, 0, 1, slider->min, slider->max);
}

float Slider::MapperLinear::toScreen(Slider* slider, float value) {
    return ofMap(value, slider->min, slider->max, 0, 1);
}

Slider::Slider(float x, float y, float width, float height, float min, float max, float value)
    : Container(x, y, width, height), min(min), max(max), value(value), mapper(std::make_shared<MapperLinear>()) {}

Slider::~Slider() { onValueChange.functions.clear(); }

void Slider::setValueAndNotify(float v) {
    value = ofClamp(v, min, max);
    onValueChange.notify(value);
}

void Slider::touchDown(ofTouchEventArgs& touch) { touchMoved(touch); }
void Slider::touchMovedOutside(ofTouchEventArgs& touch) { touchMoved(touch); }

void Slider::touchMoved(ofTouchEventArgs& touch) {
    // With width 200 and paddingLR 11, x 11 gives 0, x 189 gives 1 and x 100 gives 0.5; clamping
    // pins touches beyond the ends to the stops.
    const float position = ofMap(touch.x, float(paddingLR), width - float(paddingLR), 0, 1, true);
    setValueAndNotify(mapper->toValue(this, position));
}

std::vector<Slider::Sprite> Slider::getSprites() {
    // Clamping keeps the handle on the track even when value was set directly outside min..max.
    const float hx =
        ofMap(mapper->toScreen(this, value), 0, 1, float(paddingLR), width - float(paddingLR), true);
    // The 9-unit track sits centred on whole units.
    const float ty = std::trunc(height * 0.5f - 4.5f);
    std::vector<Sprite> sprites = {
        {"slider_inactive_center", ofRectangle(4, ty, width - 9, 9)},
        {"slider_inactive_right", ofRectangle(width - 5, ty, 5, 9)},
        {"slider_active_left", ofRectangle(0, ty, 5, 9)},
    };
    // The active fill runs from the left cap to the handle centre and is only added once the
    // handle is past that cap.
    if (hx > 5) sprites.push_back({"slider_active_center", ofRectangle(5, ty, hx - 5, 9)});
    // The 26-wide handle is centred on hx and starts 10 units above the track.
    sprites.push_back({"slider_handle", ofRectangle(hx - 13, ty - 10, 26, 27)});
    return sprites;
}

void Slider::draw() {
    ofSetColor(255, 255, 255);
    Helpers::beginImages();
    for (const Sprite& s : getSprites()) Helpers::drawImage(s.name, s.rect.x, s.rect.y, s.rect.width, s.rect.height);
    Helpers::endImages();
}

}  // namespace kui
