#pragma once
// Anything that draws itself into a rectangle and has a size (textures,
// images, framebuffers).
#include "ofRectangle.h"

class ofBaseDraws {
public:
    virtual ~ofBaseDraws() = default;
    virtual void draw(float x, float y) const { draw(x, y, getWidth(), getHeight()); }
    virtual void draw(float x, float y, float w, float h) const = 0;
    void draw(const ofRectangle& r) const { draw(r.x, r.y, r.width, r.height); }
    virtual float getWidth() const = 0;
    virtual float getHeight() const = 0;
};
