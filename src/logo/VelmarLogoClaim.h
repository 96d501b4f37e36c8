#pragma once
// A claim read from one SVG file: its shapes sorted into the main claim, the
// second line and the bottom line, with the bounding rectangle of each list.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ofPath.h"
#include "ofRectangle.h"

class ofxSvgBase;

class VelmarLogoClaim {
public:
    enum Destination : int { Main = 0, Line2 = 1, Bottom = 2 };

    // Claims past these bounds are refused: their lists stay empty, their
    // bounds (0,0,0,0), and the log names the file. Parsing and tessellating
    // run on the main thread, and tessellation grows faster than the points
    // of a path: one 13 MB path of 1.75 million points held the window for
    // minutes. The claims shipped in data/ have at most 17 kB and 14 400
    // outline points (no path over 7 300); a file at the size bound parses
    // in about half a second, and 100 000 points tessellate in under one.
    // Points are those of the flattened outlines (a curve counts its
    // segments), counted before anything is tessellated.
    static constexpr uint64_t kMaxFileBytes = 2 * 1024 * 1024;
    static constexpr size_t kMaxPoints = 100000;

    // Reads the claim file at a resource path unless it is the path loaded
    // last. A missing file leaves the lists empty with main bounds (0,0,1,1);
    // a refused one (see the bounds above) leaves them empty too.
    void load(std::string path);
    // Sorts one element, and a group's children, into the lists: a group
    // named "line2" sends everything below it to the second line, "bottom"
    // or "subline" to the bottom line; other shapes go where they are sent.
    void process(std::shared_ptr<ofxSvgBase> element, Destination destination);

    // The bounding rectangle of a list's tessellated vertices; (0,0,0,0) without any.
    static ofRectangle getBounds(const std::vector<ofPath>& paths);
    // The points of every list's flattened outlines, what tessellation works through.
    size_t countPoints() const;

    ofRectangle bounds[3];
    std::vector<ofPath> paths[3];
    std::string loadedPath;
};
