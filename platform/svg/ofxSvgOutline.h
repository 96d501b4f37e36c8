#pragma once
// Builds the outline of one SVG shape into an ofPath. Geometry arrives in the
// shape's own user units; every point is mapped through the shape's full
// transform before it reaches the path. Elliptic arcs become cubic Béziers,
// so skewed or non-uniformly scaled arcs stay exact.
#include <glm/glm.hpp>

#include "ofPath.h"

class ofxSvgOutline {
public:
    // `transform` is affine (column-major, bottom row 0 0 1).
    ofxSvgOutline(ofPath& path, const glm::dmat3& transform);

    void moveTo(glm::dvec2 p);
    void lineTo(glm::dvec2 p);
    void cubicTo(glm::dvec2 c1, glm::dvec2 c2, glm::dvec2 p);
    void quadTo(glm::dvec2 c, glm::dvec2 p);
    // The endpoint form of path data: radii, x-axis rotation in degrees, flags.
    void arcTo(double rx, double ry, double rotationDegrees, bool largeArc, bool sweep, glm::dvec2 p);
    void close();

    // A whole ellipse as its own closed contour, starting at (cx + rx, cy)
    // and running towards increasing y, as SVG draws circles.
    void ellipse(double cx, double cy, double rx, double ry);

    // The untransformed current point and the start of the current subpath.
    glm::dvec2 currentPoint() const { return current; }
    glm::dvec2 subpathStart() const { return start; }

    // False once a point left the usable coordinate range (see .cpp).
    bool inRange() const { return pointsInRange; }

private:
    glm::vec3 map(glm::dvec2 p);
    void beginSegment();
    void arcSegments(glm::dvec2 centre, double rx, double ry, double rotation, double theta, double delta);

    ofPath& path;
    glm::dmat3 transform;
    glm::dvec2 current{0.0}, start{0.0};
    bool pendingMove = true;   // a moveTo not yet handed to the path
    bool contourOpen = false;  // the path has an unclosed contour with segments
    bool pointsInRange = true;
};
