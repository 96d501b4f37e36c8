#pragma once
// A claim read from one SVG file: its shapes sorted into the main claim, the
// second line and the bottom line, with the bounding rectangle of each list.
#include <memory>
#include <string>
#include <vector>

#include "ofPath.h"
#include "ofRectangle.h"

class VelmarLogoClaim {
public:
    enum Destination : int { Main = 0, Line2 = 1, Bottom = 2 };

    // The bounding rectangle of a list's tessellated vertices; (0,0,0,0) without any.
    static ofRectangle getBounds(const std::vector<ofPath>& paths);

    ofRectangle bounds[3];
    std::vector<ofPath> paths[3];
    std::string loadedPath;
};
