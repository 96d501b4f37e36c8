#pragma once
// Helpers shared by the SVG loader tests.
#include <memory>
#include <string>
#include <vector>

#include "ofRectangle.h"
#include "ofxSvgLoader.h"

namespace svg_test {

// A document of the given body; 400 x 300 user units.
inline std::string document(const std::string& body) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"300\">" + body + "</svg>";
}

// Every shape element below `group`, depth first in document order.
inline void collectShapes(const ofxSvgGroup& group, std::vector<std::shared_ptr<ofxSvgElement>>& out) {
    for (const auto& element : group.getElements()) {
        if (auto child = std::dynamic_pointer_cast<ofxSvgGroup>(element))
            collectShapes(*child, out);
        else if (auto shape = std::dynamic_pointer_cast<ofxSvgElement>(element))
            out.push_back(shape);
    }
}

inline std::vector<std::shared_ptr<ofxSvgElement>> shapes(const ofxSvgGroup& group) {
    std::vector<std::shared_ptr<ofxSvgElement>> out;
    collectShapes(group, out);
    return out;
}

// Bounds of a set of points; (0,0,0,0) when there are none.
template <class Points>
ofRectangle boundsOf(const Points& points) {
    ofRectangle r;
    bool first = true;
    for (const auto& p : points) {
        if (first)
            r = ofRectangle(p.x, p.y, 0, 0);
        else
            r.growToInclude(p.x, p.y);
        first = false;
    }
    return r;
}

inline ofRectangle tessellationBounds(const ofPath& path) { return boundsOf(path.getTessellation().getVertices()); }

inline ofRectangle outlineBounds(const ofPath& path) {
    std::vector<glm::vec3> points;
    for (const ofPolyline& line : path.getOutline())
        points.insert(points.end(), line.getVertices().begin(), line.getVertices().end());
    return boundsOf(points);
}

}  // namespace svg_test
