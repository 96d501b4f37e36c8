#pragma once
// A view whose touch area reaches past its bounds, so thin bars are easy to
// hit: a touch at (x, y) in its own coordinates concerns it when it lies in
// [-outsetLeft, width + outsetRight] x [-outsetTop, height + outsetBottom].
// Everything else (children first, the single-touch rule, the responder) is
// the plain view's touch dispatch. Pointer lookups (hover, cursor, drops) keep
// to the bounds. Only a base for the timeline and its clip.
#include "Container.h"

class OutsetContainer : public kui::Container {
public:
    // Toolkit units by which the touch area reaches past each edge.
    float outsetLeft = 0;
    float outsetRight = 0;
    float outsetTop = 0;
    float outsetBottom = 0;

protected:
    OutsetContainer(float x, float y, float width, float height) : kui::Container(x, y, width, height) {}

    bool hitTest(float px, float py) const override {
        return px >= -outsetLeft && px <= width + outsetRight && py >= -outsetTop && py <= height + outsetBottom;
    }
};
