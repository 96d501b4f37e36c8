/*
 * Flattens curves into straight vertices appended to the point list, then measures and draws that
 * list. Each curve continues from the last point already present, so consecutive calls build one
 * connected line. The closed flag changes only the perimeter and drawing, which both add the
 * segment from the last point back to the first.
 */
#include "ofPolyline.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "ofGLUtils.h"

void ofPolyline::bezierTo(const glm::vec3& cp1, const glm::vec3& cp2, const glm::vec3& to, int resolution) {
    const glm::vec3 from = points.empty() ? cp1 : points.back();
    if (points.empty()) points.push_back(from);
    resolution = std::max(resolution, 1);
    // t runs from 1/resolution up to 1, so the start point is not repeated: resolution 4 appends 4
    // points, at t = 0.25, 0.5, 0.75 and 1.
    for (int i = 1; i <= resolution; ++i) {
        const float t = float(i) / float(resolution);
        const float u = 1.0f - t;
        points.push_back(u * u * u * from + 3.0f * u * u * t * cp1 + 3.0f * u * t * t * cp2 + t * t * t * to);
    }
}

void ofPolyline::quadBezierTo(const glm::vec3& cp, const glm::vec3& to, int resolution) {
    const glm::vec3 from = points.empty() ? cp : points.back();
    if (points.empty()) points.push_back(from);
    resolution = std::max(resolution, 1);
    for (int i = 1; i <= resolution; ++i) {
        const float t = float(i) / float(resolution);
        const float u = 1.0f - t;
        points.push_back(u * u * from + 2.0f * u * t * cp + t * t * to);
    }
}

void ofPolyline::arc(const glm::vec3& centre, float radiusX, float radiusY, float angleBegin, float angleEnd,
                     int circleResolution) {
    // The sweep keeps its sign, so the direction follows the angles: 0 to -90 at resolution 100
    // takes ceil(25) = 25 segments backwards, and i = 0 also adds the start vertex.
    const double sweep = double(angleEnd) - double(angleBegin);
    const int segments = std::max(1, int(std::ceil(std::fabs(sweep) / 360.0 * std::max(circleResolution, 3))));
    for (int i = 0; i <= segments; ++i) {
        const double a = (double(angleBegin) + sweep * i / segments) * M_PI / 180.0;
        points.emplace_back(centre.x + radiusX * float(std::cos(a)), centre.y + radiusY * float(std::sin(a)), centre.z);
    }
}

ofRectangle ofPolyline::getBoundingBox() const {
    if (points.empty()) return ofRectangle();
    ofRectangle box(points[0].x, points[0].y, 0, 0);
    for (const auto& p : points) box.growToInclude(p.x, p.y);
    return box;
}

float ofPolyline::getArea() const {
    if (points.size() < 3) return 0;
    double twice = 0;
    // The index wraps to the first point, so the closing edge is always counted, whether or not
    // the line is closed.
    for (size_t i = 0; i < points.size(); ++i) {
        const glm::vec3& a = points[i];
        const glm::vec3& b = points[(i + 1) % points.size()];
        twice += double(a.x) * b.y - double(b.x) * a.y;
    }
    return float(twice * 0.5);
}

float ofPolyline::getPerimeter() const {
    double length = 0;
    for (size_t i = 1; i < points.size(); ++i) length += glm::length(points[i] - points[i - 1]);
    // The closing segment counts only for a closed line with at least two points.
    if (closed && points.size() > 1) length += glm::length(points.front() - points.back());
    return float(length);
}

void ofPolyline::draw() const {
    // With fewer than two points or no current GL context, nothing is drawn.
    if (points.size() < 2 || !ofIsGLContextCurrent()) return;
    glBegin(closed ? GL_LINE_LOOP : GL_LINE_STRIP);
    for (const auto& p : points) glVertex3f(p.x, p.y, p.z);
    glEnd();
}
