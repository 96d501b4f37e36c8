#pragma once
// Where the rings belong in a frame, worked out from the ring metrics and the
// ring geometry the program is held to, for the look a user chose, so the
// whole-application tests check the drawn rings against numbers of their own
// rather than against the renderer they test.
#include <algorithm>

#include "ofRectangle.h"

namespace core_test {

// The ring position menu's values as the renderer numbers them.
enum class RingPlace { Top = 0, Bottom = 1, Middle = 2 };

// type: 0 Opener, 1 Ending, 2 Short Version, 3 Dealership. Only the Short
// Version honours the ring position and its slider (v).
inline ofRectangle expectedRingTarget(int type, const ofRectangle& frame, double ringSize, RingPlace place, float v) {
    const double w = frame.width, h = frame.height;
    double radiusMin = 0, radiusMax = 0;
    float top = 0, bottom = 0;
    if (type == 2) {
        const bool wide = w / std::max(h, 1.0) >= 1.01;
        radiusMax = wide ? w / 20.5 : w / 11.5;
        radiusMin = wide ? w / 30.75 : w / 17.25;
        const float rr = float(radiusMax * ringSize + (1 - ringSize) * radiusMin);
        const float fh = float(h);
        if (place == RingPlace::Bottom) {
            top = rr + fh / 6;
            bottom = fh / 2 - 3 * rr;
            if (top > bottom) bottom = top;
        } else if (place == RingPlace::Top) {
            top = 3 * rr - fh / 2;
            bottom = -fh / 6 - rr;
            if (top > bottom) top = bottom;
        }
    } else {
        radiusMin = (type == 0 && w < h) ? w / 11.5 : std::min(w / 9.75, h / 6);
        radiusMax = std::min(w / 9.75, h / 4);
    }
    const double r = radiusMax * ringSize + (1 - ringSize) * radiusMin;
    float centerY = 0;
    if (type == 2 && place != RingPlace::Middle) {
        centerY = place == RingPlace::Top ? top * v + (1 - v) * bottom : bottom * v + (1 - v) * top;
    }
    const float R = float(r);
    const float S = float(r * 5 * 0.25);
    return ofRectangle(frame.x + frame.width / 2 - 1.5f * S - R, frame.y + frame.height / 2 + centerY - R,
                       3 * S + 2 * R, 2 * R);
}

}  // namespace core_test
