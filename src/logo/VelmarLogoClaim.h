#pragma once
// A claim read from one SVG file: its shapes sorted into the main claim, the
// second line and the bottom line, with the bounding rectangle of each list.
#include <memory>
#include <string>
#include <vector>

#include "ofPath.h"
#include "ofRectangle.h"

class ofxSvgBase;

class VelmarLogoClaim {
public:
    enum Destination : int { Main = 0, Line2 = 1, Bottom = 2 };

    // Reads the claim file at a resource path unless it is the path loaded
    // last. A missing file leaves the lists empty with main bounds (0,0,1,1).
    void load(std::string path);
    // Sorts one element, and a group's children, into the lists: a group
    // named "line2" sends everything below it to the second line, "bottom"
    // or "subline" to the bottom line; other shapes go where they are sent.
    void process(std::shared_ptr<ofxSvgBase> element, Destination destination);

    // The bounding rectangle of a list's tessellated vertices; (0,0,0,0) without any.
    static ofRectangle getBounds(const std::vector<ofPath>& paths);

    ofRectangle bounds[3];
    std::vector<ofPath> paths[3];
    std::string loadedPath;
};
