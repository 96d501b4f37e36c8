/*
 * Holds a float rectangle as a corner plus a signed size. Constructors, setters, translate and
 * scale store or change those four public fields as given, with no checks. getX, getY, getWidth
 * and getHeight return the raw fields, while the min/max, edge and containment queries deal with a
 * negative size. Copies compare field by field.
 */
#pragma once
// Axis-aligned float rectangle. Width and height may be negative; queries use
// the standardised extent (min/max).
#include <glm/glm.hpp>
#include <ostream>

#include "ofVectors.h"

class ofRectangle {
public:
    // Corner and signed size; code may write them directly, since the setters only assign.
    float x = 0, y = 0, width = 0, height = 0;

    ofRectangle() = default;
    ofRectangle(float px, float py, float w, float h) : x(px), y(py), width(w), height(h) {}
    ofRectangle(const glm::vec2& p, float w, float h) : x(p.x), y(p.y), width(w), height(h) {}

    void set(float px, float py, float w, float h) { x = px; y = py; width = w; height = h; }
    void setPosition(float px, float py) { x = px; y = py; }
    void setSize(float w, float h) { width = w; height = h; }
    void setFromCenter(float cx, float cy, float w, float h);

    float getX() const { return x; }
    float getY() const { return y; }
    float getWidth() const { return width; }
    float getHeight() const { return height; }
    float getMinX() const;
    float getMaxX() const;
    float getMinY() const;
    float getMaxY() const;
    float getLeft() const { return getMinX(); }
    float getRight() const { return getMaxX(); }
    float getTop() const { return getMinY(); }
    float getBottom() const { return getMaxY(); }
    float getArea() const;
    float getAspectRatio() const;
    ofVec3f getPosition() const { return ofVec3f(x, y, 0); }
    // Uses the raw fields, which still gives the midpoint with a negative size: x 10 and width -4
    // give 8, the same as x 6 and width 4.
    ofVec3f getCenter() const { return ofVec3f(x + width * 0.5f, y + height * 0.5f, 0); }
    ofVec3f getMin() const { return ofVec3f(getMinX(), getMinY(), 0); }
    ofVec3f getMax() const { return ofVec3f(getMaxX(), getMaxY(), 0); }
    // True only when both sizes are zero, so a 5 by 0 line is not empty.
    bool isEmpty() const { return width == 0 && height == 0; }

    // A point on the edge counts as inside.
    bool inside(float px, float py) const;
    bool inside(const glm::vec2& p) const { return inside(p.x, p.y); }
    bool inside(const ofRectangle& r) const;
    bool intersects(const ofRectangle& r) const;

    ofRectangle getUnion(const ofRectangle& r) const;
    ofRectangle getIntersection(const ofRectangle& r) const;
    ofRectangle getStandardized() const;
    void standardize();
    void growToInclude(float px, float py);
    void growToInclude(const glm::vec2& p) { growToInclude(p.x, p.y); }
    void growToInclude(const ofRectangle& r);
    void translate(float dx, float dy) { x += dx; y += dy; }
    // Changes only the size; the stored corner x, y stays where it was.
    void scale(float s) { width *= s; height *= s; }
    void scaleFromCenter(float s);

    // Compares raw fields exactly, so (10, 0, -5, 5) and (5, 0, 5, 5) cover the same area yet are
    // unequal.
    bool operator==(const ofRectangle& r) const {
        return x == r.x && y == r.y && width == r.width && height == r.height;
    }
    bool operator!=(const ofRectangle& r) const { return !(*this == r); }
};

std::ostream& operator<<(std::ostream& os, const ofRectangle& r);
