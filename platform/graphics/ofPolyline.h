#pragma once
// An open or closed line through points, with the curve flattening the
// paths use. Drawing uses the current colour and line width.
#include <glm/glm.hpp>

#include <vector>

#include "ofRectangle.h"

class ofPolyline {
public:
    ofPolyline() = default;
    explicit ofPolyline(const std::vector<glm::vec3>& points) : points(points) {}

    void addVertex(const glm::vec3& p) { points.push_back(p); }
    void addVertex(float x, float y, float z = 0) { points.emplace_back(x, y, z); }
    void addVertices(const std::vector<glm::vec3>& ps) { points.insert(points.end(), ps.begin(), ps.end()); }
    void lineTo(const glm::vec3& p) { addVertex(p); }
    void lineTo(float x, float y, float z = 0) { addVertex(x, y, z); }

    // Cubic and quadratic Bézier from the last point (or from the first
    // control point when the line is empty); resolution = segments.
    void bezierTo(const glm::vec3& cp1, const glm::vec3& cp2, const glm::vec3& to, int resolution = 20);
    void quadBezierTo(const glm::vec3& cp, const glm::vec3& to, int resolution = 20);
    // Elliptic arc around centre from angleBegin to angleEnd in degrees, in
    // the direction the angles give; circleResolution segments per full turn.
    void arc(const glm::vec3& centre, float radiusX, float radiusY, float angleBegin, float angleEnd,
             int circleResolution = 100);

    void close() { closed = true; }
    void setClosed(bool c) { closed = c; }
    bool isClosed() const { return closed; }
    void clear() {
        points.clear();
        closed = false;
    }

    size_t size() const { return points.size(); }
    bool empty() const { return points.empty(); }
    glm::vec3& operator[](size_t i) { return points[i]; }
    const glm::vec3& operator[](size_t i) const { return points[i]; }
    std::vector<glm::vec3>& getVertices() { return points; }
    const std::vector<glm::vec3>& getVertices() const { return points; }
    std::vector<glm::vec3>::const_iterator begin() const { return points.begin(); }
    std::vector<glm::vec3>::const_iterator end() const { return points.end(); }

    ofRectangle getBoundingBox() const;
    // Shoelace area in the xy plane: positive when the points run clockwise
    // on the y-down screen.
    float getArea() const;
    float getPerimeter() const;

    void draw() const;

private:
    std::vector<glm::vec3> points;
    bool closed = false;
};
