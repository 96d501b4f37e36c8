/*
 * Records shape-building calls as a list of commands and turns them lazily into polylines and a
 * fill mesh. Every geometry edit goes through add() or transformPoints(), which call changed() to
 * drop both caches; getOutline() rebuilds the outlines through flatten(), and getTessellation()
 * builds the fill from those outlines. Appearance setters drop only the cache their value feeds,
 * and colours and stroke width drop none because they are read only while drawing. Arcs stay as
 * centre, radii, angles and a linear transform until flattening, so later transforms reshape them
 * exactly instead of moving already sampled points.
 */
#include "ofPath.h"

#include <algorithm>
#include <cmath>

#include "ofGraphics.h"
#include "ofTessellator.h"

void ofPath::add(const Command& c) {
    commands.push_back(c);
    changed();
}

// Both caches go together because the mesh is built from the outlines, so keeping one would leave
// a fill of the old shape.
void ofPath::changed() {
    outlinesValid = false;
    tessellationValid = false;
}

void ofPath::moveTo(const glm::vec3& p) {
    Command c{CommandType::MoveTo};
    c.to = p;
    add(c);
}

void ofPath::lineTo(const glm::vec3& p) {
    Command c{CommandType::LineTo};
    c.to = p;
    add(c);
}

void ofPath::bezierTo(const glm::vec3& cp1, const glm::vec3& cp2, const glm::vec3& to) {
    Command c{CommandType::BezierTo};
    c.cp1 = cp1;
    c.cp2 = cp2;
    c.to = to;
    add(c);
}

void ofPath::quadBezierTo(const glm::vec3& cp, const glm::vec3& to) {
    Command c{CommandType::QuadBezierTo};
    c.cp1 = cp;
    c.to = to;
    add(c);
}

// The centre goes in `to` so translations move it like any other point; `axes` keeps its identity
// default until a later transform changes the arc's shape.
ofPath::Command ofPath::arcCommand(CommandType type, const glm::vec3& centre, float radiusX, float radiusY,
                                  float angleBegin, float angleEnd) {
    Command c{type};
    c.to = centre;
    c.radiusX = radiusX;
    c.radiusY = radiusY;
    c.angleBegin = angleBegin;
    c.angleEnd = angleEnd;
    return c;
}

void ofPath::arc(const glm::vec3& centre, float radiusX, float radiusY, float angleBegin, float angleEnd) {
    add(arcCommand(CommandType::Arc, centre, radiusX, radiusY, angleBegin, angleEnd));
}

void ofPath::arcNegative(const glm::vec3& centre, float radiusX, float radiusY, float angleBegin, float angleEnd) {
    add(arcCommand(CommandType::ArcNegative, centre, radiusX, radiusY, angleBegin, angleEnd));
}

void ofPath::close() { add(Command{CommandType::Close}); }
void ofPath::newSubPath() { add(Command{CommandType::NewSubPath}); }

void ofPath::rectangle(float x, float y, float w, float h) {
    moveTo(x, y);
    lineTo(x + w, y);
    lineTo(x + w, y + h);
    lineTo(x, y + h);
    close();
}

void ofPath::rectRounded(float x, float y, float w, float h, float radius) {
    // The radius is clamped so opposite corners never overlap: w=10, h=4, radius 5 gives radius 2.
    // A zero or negative result falls back to a plain rectangle.
    radius = std::min({radius, std::fabs(w) * 0.5f, std::fabs(h) * 0.5f});
    if (radius <= 0) {
        rectangle(x, y, w, h);
        return;
    }
    // Each corner arc begins on the edge before it; the first, at 270 degrees, starts at
    // (x+w-radius, y). The straight sides come from flatten() joining the previous point to each
    // arc's first vertex with a line.
    moveTo(x + radius, y);
    arc(glm::vec3(x + w - radius, y + radius, 0), radius, radius, 270, 360);
    arc(glm::vec3(x + w - radius, y + h - radius, 0), radius, radius, 0, 90);
    arc(glm::vec3(x + radius, y + h - radius, 0), radius, radius, 90, 180);
    arc(glm::vec3(x + radius, y + radius, 0), radius, radius, 180, 270);
    close();
}

void ofPath::circle(float x, float y, float radius) { ellipse(x, y, radius * 2, radius * 2); }

void ofPath::ellipse(float x, float y, float width, float height) {
    // newSubPath makes the arc open a fresh contour instead of being joined by a line to whatever
    // came before.
    newSubPath();
    arc(glm::vec3(x, y, 0), width * 0.5f, height * 0.5f, 0, 360);
    close();
}

void ofPath::triangle(float x1, float y1, float x2, float y2, float x3, float y3) {
    moveTo(x1, y1);
    lineTo(x2, y2);
    lineTo(x3, y3);
    close();
}

void ofPath::clear() {
    commands.clear();
    changed();
}

// x and y get the linear map plus the offset, while z only moves by the offset. Arc axes take the
// linear part alone, since the arc centre in `to` already carries the offset.
void ofPath::transformPoints(const glm::mat2& linear, const glm::vec3& offset) {
    auto apply = [&](glm::vec3& p) {
        glm::vec2 q = linear * glm::vec2(p.x, p.y);
        p = glm::vec3(q.x + offset.x, q.y + offset.y, p.z + offset.z);
    };
    for (Command& c : commands) {
        apply(c.to);
        apply(c.cp1);
        apply(c.cp2);
        c.axes = linear * c.axes;
    }
    changed();
}

void ofPath::translate(const glm::vec3& offset) { transformPoints(glm::mat2(1.0f), offset); }

void ofPath::scale(float x, float y) { transformPoints(glm::mat2(x, 0, 0, y), glm::vec3(0.0f)); }

void ofPath::rotateDeg(float degrees) {
    // For 90 degrees c=0 and s=1, so the x axis maps onto (0,1), which points down on the y-down
    // screen.
    const float a = glm::radians(degrees);
    const float c = std::cos(a), s = std::sin(a);
    // Column-major: first column is the image of the x axis.
    transformPoints(glm::mat2(c, s, -s, c), glm::vec3(0.0f));
}

// Fill only affects the mesh, so the outlines stay cached.
void ofPath::setFilled(bool f) {
    if (f != filled) tessellationValid = false;
    filled = f;
}

// No cache is dropped because colours are read only in draw().
void ofPath::setColor(const ofColor& color) {
    fillColor = color;
    strokeColor = color;
}

void ofPath::setPolyWindingMode(ofPolyWindingMode mode) {
    if (mode != winding) tessellationValid = false;
    winding = mode;
}

// Values below 1 become 1, and only a real change drops the caches.
void ofPath::setCurveResolution(int resolution) {
    resolution = std::max(resolution, 1);
    if (resolution != curveResolution) changed();
    curveResolution = resolution;
}

// At least 3 segments per full turn; as with the curve resolution, an unchanged value keeps the
// caches.
void ofPath::setCircleResolution(int resolution) {
    resolution = std::max(resolution, 3);
    if (resolution != circleResolution) changed();
    circleResolution = resolution;
}

// Walks the commands once, keeping the contour being filled, whether the next drawing command must
// open a new one, and the current point that curves start from and that close() returns to.
void ofPath::flatten() const {
    outlines.clear();
    ofPolyline* current = nullptr;
    bool needsNewContour = true;
    bool hasCurrentPoint = false;
    glm::vec3 currentPoint(0.0f), contourStart(0.0f);

    auto startContour = [&]() {
        outlines.emplace_back();
        current = &outlines.back();
        needsNewContour = false;
    };
    auto appendArc = [&](const Command& c, bool negative) {
        double begin = c.angleBegin, end = c.angleEnd;
        // Arcs run in their own direction whatever the angles' order.
        if (!negative) {
            while (end < begin) end += 360.0;
        } else {
            while (end > begin) end -= 360.0;
        }
        // Worked: arc(c, r, r, 270, 0) raises end to 360, so sweep is 90; with circleResolution
        // 100 that is ceil(25) = 25 segments and 26 vertices including the start. arcNegative with
        // 0 and 90 lowers end to -270, a sweep of -270.
        const double sweep = end - begin;
        const int segments = std::max(1, int(std::ceil(std::fabs(sweep) / 360.0 * circleResolution)));
        for (int i = 0; i <= segments; ++i) {
            const double a = (begin + sweep * i / segments) * M_PI / 180.0;
            const glm::vec2 local(c.radiusX * float(std::cos(a)), c.radiusY * float(std::sin(a)));
            // `axes` reshapes the ellipse by transforms applied after the arc was added; the
            // centre in `to` was already transformed.
            const glm::vec2 p = c.axes * local;
            current->addVertex(c.to.x + p.x, c.to.y + p.y, c.to.z);
        }
    };

    for (const Command& c : commands) {
        switch (c.type) {
            case CommandType::MoveTo:
                startContour();
                current->addVertex(c.to);
                currentPoint = contourStart = c.to;
                hasCurrentPoint = true;
                break;
            case CommandType::LineTo:
                // After close() or newSubPath() a lineTo opens its contour at its own point, so no
                // segment links it to the previous current point.
                if (needsNewContour) {
                    startContour();
                    contourStart = c.to;
                }
                current->addVertex(c.to);
                currentPoint = c.to;
                hasCurrentPoint = true;
                break;
            case CommandType::BezierTo:
            case CommandType::QuadBezierTo:
                // A curve that opens a contour starts from the current point, which after close()
                // is the closed contour's start; with no earlier point it starts at cp1, as
                // ofPolyline does on an empty line.
                if (needsNewContour) {
                    startContour();
                    if (hasCurrentPoint) current->addVertex(currentPoint);
                    contourStart = hasCurrentPoint ? currentPoint : c.cp1;
                }
                if (c.type == CommandType::BezierTo) current->bezierTo(c.cp1, c.cp2, c.to, curveResolution);
                else current->quadBezierTo(c.cp1, c.to, curveResolution);
                currentPoint = c.to;
                hasCurrentPoint = true;
                break;
            case CommandType::Arc:
            case CommandType::ArcNegative: {
                // Emptiness is tested before appending: when fresh, the arc's first vertex becomes
                // the contour start; otherwise the arc is joined to the existing points by a
                // straight line.
                const bool fresh = needsNewContour || current->empty();
                if (needsNewContour) startContour();
                appendArc(c, c.type == CommandType::ArcNegative);
                if (fresh) contourStart = current->getVertices().front();
                currentPoint = current->getVertices().back();
                hasCurrentPoint = true;
                break;
            }
            case CommandType::Close:
                // A close() with no open contour, at the very start or right after another
                // close(), only sets the flag below.
                if (current && !needsNewContour) {
                    // A last point on top of the first adds nothing to a closed contour.
                    auto& pts = current->getVertices();
                    while (pts.size() > 1 && glm::length(pts.back() - pts.front()) < 1e-6f) pts.pop_back();
                    current->close();
                    // A curve that opens the next contour starts from this point.
                    currentPoint = contourStart;
                }
                needsNewContour = true;
                break;
            case CommandType::NewSubPath:
                needsNewContour = true;
                break;
        }
    }
    // Contours that never received a point are dropped.
    outlines.erase(std::remove_if(outlines.begin(), outlines.end(), [](const ofPolyline& p) { return p.empty(); }),
                   outlines.end());
    outlinesValid = true;
}

const std::vector<ofPolyline>& ofPath::getOutline() const {
    if (!outlinesValid) flatten();
    return outlines;
}

const ofMesh& ofPath::getTessellation() const {
    if (!tessellationValid) {
        // An unfilled path yields an empty triangle mesh rather than keeping the mesh of an
        // earlier fill.
        if (filled) tessellation = ofTessellate(getOutline(), winding);
        else tessellation = ofMesh(OF_PRIMITIVE_TRIANGLES);
        tessellationValid = true;
    }
    return tessellation;
}

// Marked valid, so getTessellation() returns this mesh until a geometry change, a fill change or a
// winding change drops it.
void ofPath::setTessellation(ofMesh mesh) {
    tessellation = std::move(mesh);
    tessellationValid = true;
}

void ofPath::draw() const {
    // Colour and line width are saved and restored so drawing leaves them as found; the fill is
    // drawn first so the stroke lies on top of it.
    const ofColor previousColor = ofGetColor();
    if (filled) {
        ofSetColor(fillColor);
        getTessellation().draw();
    }
    if (hasOutline()) {
        const float previousWidth = ofGetLineWidth();
        ofSetColor(strokeColor);
        ofSetLineWidth(strokeWidth);
        for (const ofPolyline& outline : getOutline()) outline.draw();
        ofSetLineWidth(previousWidth);
    }
    ofSetColor(previousColor);
}

void ofPath::draw(float x, float y) const {
    // The push and pop keep the translation from reaching anything drawn afterwards.
    ofPushMatrix();
    ofTranslate(x, y);
    draw();
    ofPopMatrix();
}
