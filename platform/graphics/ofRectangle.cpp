/*
 * Rectangle arithmetic that accepts a negative width or height: queries go through the min/max
 * getters, which order each pair of edges, so x=10 with width=-4 covers 6 to 10. The methods that
 * rebuild a rectangle from those bounds store non-negative sizes.
 */
#include "ofRectangle.h"

#include <algorithm>
#include <cmath>

void ofRectangle::setFromCenter(float cx, float cy, float w, float h) {
    set(cx - w * 0.5f, cy - h * 0.5f, w, h);
}

float ofRectangle::getMinX() const { return std::min(x, x + width); }
float ofRectangle::getMaxX() const { return std::max(x, x + width); }
float ofRectangle::getMinY() const { return std::min(y, y + height); }
float ofRectangle::getMaxY() const { return std::max(y, y + height); }
float ofRectangle::getArea() const { return std::fabs(width) * std::fabs(height); }
// A zero height returns 0 instead of dividing by zero.
float ofRectangle::getAspectRatio() const { return height == 0 ? 0.0f : std::fabs(width / height); }

// Points on the edges count as inside.
bool ofRectangle::inside(float px, float py) const {
    return px >= getMinX() && py >= getMinY() && px <= getMaxX() && py <= getMaxY();
}

bool ofRectangle::inside(const ofRectangle& r) const {
    return inside(r.getMinX(), r.getMinY()) && inside(r.getMaxX(), r.getMaxY());
}

// The comparisons are strict, so rectangles that only share an edge do not intersect, unlike
// inside().
bool ofRectangle::intersects(const ofRectangle& r) const {
    return getMinX() < r.getMaxX() && getMaxX() > r.getMinX() && getMinY() < r.getMaxY() &&
           getMaxY() > r.getMinY();
}

ofRectangle ofRectangle::getUnion(const ofRectangle& r) const {
    ofRectangle u = *this;
    u.growToInclude(r);
    return u;
}

ofRectangle ofRectangle::getIntersection(const ofRectangle& r) const {
    float x0 = std::max(getMinX(), r.getMinX());
    float x1 = std::min(getMaxX(), r.getMaxX());
    float y0 = std::max(getMinY(), r.getMinY());
    float y1 = std::min(getMaxY(), r.getMaxY());
    // Disjoint rectangles give a default rectangle, while rectangles touching along an edge give a
    // strip of zero width or height.
    if (x1 < x0 || y1 < y0) return ofRectangle();
    return ofRectangle(x0, y0, x1 - x0, y1 - y0);
}

ofRectangle ofRectangle::getStandardized() const {
    return ofRectangle(getMinX(), getMinY(), std::fabs(width), std::fabs(height));
}

void ofRectangle::standardize() { *this = getStandardized(); }

// The result is standardized even when this rectangle had a negative size.
void ofRectangle::growToInclude(float px, float py) {
    float x0 = std::min(getMinX(), px);
    float x1 = std::max(getMaxX(), px);
    float y0 = std::min(getMinY(), py);
    float y1 = std::max(getMaxY(), py);
    set(x0, y0, x1 - x0, y1 - y0);
}

void ofRectangle::growToInclude(const ofRectangle& r) {
    float x0 = std::min(getMinX(), r.getMinX());
    float x1 = std::max(getMaxX(), r.getMaxX());
    float y0 = std::min(getMinY(), r.getMinY());
    float y1 = std::max(getMaxY(), r.getMaxY());
    set(x0, y0, x1 - x0, y1 - y0);
}

// The centre stays put: width 10 from x=0 scaled by 0.5 becomes 2.5 to 7.5, and a negative factor
// flips the sign of both sizes.
void ofRectangle::scaleFromCenter(float s) {
    glm::vec2 c(x + width * 0.5f, y + height * 0.5f);
    width *= s;
    height *= s;
    x = c.x - width * 0.5f;
    y = c.y - height * 0.5f;
}

std::ostream& operator<<(std::ostream& os, const ofRectangle& r) {
    return os << r.x << ", " << r.y << ", " << r.width << ", " << r.height;
}
