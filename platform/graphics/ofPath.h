#pragma once
// A vector shape: contours built from lines, curves and arcs, filled with a
// winding rule and/or stroked, each with its own colour.
//
// Contours: moveTo starts one at a point; the first lineTo on an empty path
// or after close()/newSubPath() starts one at its own point; close() closes
// the current one. Curves and arcs continue the current contour (an arc
// joins it with a straight line from the last point).
//
// getTessellation() is computed on the CPU and cached until the path changes;
// it needs no GL context. draw() uses the path's own colours and restores the
// current colour (and line width) afterwards.
#include <glm/glm.hpp>

#include <vector>

#include "ofColor.h"
#include "ofGraphicsConstants.h"
#include "ofMesh.h"
#include "ofPolyline.h"

class ofPath {
public:
    ofPath() = default;

    // --- building -----------------------------------------------------------
    void moveTo(const glm::vec3& p);
    void moveTo(float x, float y, float z = 0) { moveTo(glm::vec3(x, y, z)); }
    void lineTo(const glm::vec3& p);
    void lineTo(float x, float y, float z = 0) { lineTo(glm::vec3(x, y, z)); }
    void bezierTo(const glm::vec3& cp1, const glm::vec3& cp2, const glm::vec3& to);
    void bezierTo(float cx1, float cy1, float cx2, float cy2, float x, float y) {
        bezierTo(glm::vec3(cx1, cy1, 0), glm::vec3(cx2, cy2, 0), glm::vec3(x, y, 0));
    }
    void quadBezierTo(const glm::vec3& cp, const glm::vec3& to);
    void quadBezierTo(float cx, float cy, float x, float y) {
        quadBezierTo(glm::vec3(cx, cy, 0), glm::vec3(x, y, 0));
    }
    // Elliptic arc in degrees; arc() runs clockwise on the y-down screen
    // (increasing angle), arcNegative() the other way. A full turn is drawn
    // when the end angle equals the begin angle plus or minus 360.
    void arc(const glm::vec3& centre, float radiusX, float radiusY, float angleBegin, float angleEnd);
    void arc(float x, float y, float radiusX, float radiusY, float angleBegin, float angleEnd) {
        arc(glm::vec3(x, y, 0), radiusX, radiusY, angleBegin, angleEnd);
    }
    void arcNegative(const glm::vec3& centre, float radiusX, float radiusY, float angleBegin, float angleEnd);
    void close();
    void newSubPath();

    // Closed shapes, each its own contour.
    void rectangle(float x, float y, float w, float h);
    void rectRounded(float x, float y, float w, float h, float radius);
    void circle(float x, float y, float radius);
    void ellipse(float x, float y, float width, float height);
    void triangle(float x1, float y1, float x2, float y2, float x3, float y3);

    void clear();
    bool isEmpty() const { return commands.empty(); }

    // Applied to everything added so far.
    void translate(const glm::vec3& offset);
    void scale(float x, float y);
    void rotateDeg(float degrees);

    // --- appearance ---------------------------------------------------------------
    void setFilled(bool filled);
    bool isFilled() const { return filled; }
    void setFillColor(const ofColor& color) { fillColor = color; }
    const ofColor& getFillColor() const { return fillColor; }
    void setStrokeColor(const ofColor& color) { strokeColor = color; }
    const ofColor& getStrokeColor() const { return strokeColor; }
    // Sets both the fill and the stroke colour.
    void setColor(const ofColor& color);
    void setStrokeWidth(float width) { strokeWidth = width; }
    float getStrokeWidth() const { return strokeWidth; }
    bool hasOutline() const { return strokeWidth > 0; }
    void setPolyWindingMode(ofPolyWindingMode mode);
    ofPolyWindingMode getWindingMode() const { return winding; }
    // Segments per Bézier curve.
    void setCurveResolution(int resolution);
    int getCurveResolution() const { return curveResolution; }
    // Segments per full turn of an arc or circle.
    void setCircleResolution(int resolution);
    int getCircleResolution() const { return circleResolution; }

    // --- results ---------------------------------------------------------------------
    // The flattened contours.
    const std::vector<ofPolyline>& getOutline() const;
    // Plain triangles of the filled region; empty for an unfilled path.
    const ofMesh& getTessellation() const;
    // Takes a tessellation of this path's outlines made elsewhere (a fill in a
    // child process); kept until the path changes, like one made here.
    void setTessellation(ofMesh mesh);

    void draw() const;
    void draw(float x, float y) const;

private:
    enum class CommandType { MoveTo, LineTo, BezierTo, QuadBezierTo, Arc, ArcNegative, Close, NewSubPath };
    struct Command {
        CommandType type;
        glm::vec3 to{0.0f};
        glm::vec3 cp1{0.0f}, cp2{0.0f};
        // Arcs: centre in `to`, radii, angles, and the linear part of any
        // transform applied since (so scaled or rotated arcs stay exact).
        float radiusX = 0, radiusY = 0, angleBegin = 0, angleEnd = 0;
        glm::mat2 axes{1.0f};
    };

    void add(const Command& c);
    static Command arcCommand(CommandType type, const glm::vec3& centre, float radiusX, float radiusY,
                              float angleBegin, float angleEnd);
    void changed();
    void flatten() const;
    void transformPoints(const glm::mat2& linear, const glm::vec3& offset);

    std::vector<Command> commands;
    bool filled = true;
    ofColor fillColor = ofColor(255, 255, 255, 255);
    ofColor strokeColor = ofColor(255, 255, 255, 255);
    float strokeWidth = 0;
    ofPolyWindingMode winding = OF_POLY_WINDING_ODD;
    int curveResolution = 20;
    int circleResolution = 100;

    mutable std::vector<ofPolyline> outlines;
    mutable bool outlinesValid = false;
    mutable ofMesh tessellation;
    mutable bool tessellationValid = false;
};
