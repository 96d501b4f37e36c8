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
    // run on the main thread. Tessellation grows faster than the points of a
    // path, and far faster with every place where outlines cross: a 13 MB path
    // of 1.75 million points held the window for minutes, and so did 99 000
    // points that cross themselves. The claims shipped in data/ have at most
    // 17 kB and 14 400 outline points (no path over 7 300) and cross nowhere;
    // a file at the size bound parses in about half a second, 100 000 points
    // that never cross tessellate in under one. Points are those of the
    // flattened outlines (a curve counts its segments), counted before
    // anything is tessellated.
    static constexpr uint64_t kMaxFileBytes = 2 * 1024 * 1024;
    static constexpr size_t kMaxPoints = 100000;
    // The tessellator's work, measured before it runs (it cannot be stopped
    // once started): for each path, its points times its crossings (points
    // that fall on other edges count too), plus the pairs of edges its sweep
    // holds side by side. Each crossing costs GLU time in proportion to the
    // points around it: 99 000 points crossing 4 950 times took 11 s of
    // processor time, a 99 000-point circle whose neighbouring points fall on
    // each other 7 s. At this bound a claim fills in well under a second; the
    // shipped claims measure under 60 000.
    static constexpr uint64_t kMaxTessellationWork = 10000000;

    // Reads the claim file at a resource path unless it is the path loaded
    // last. A missing file leaves the lists empty with main bounds (0,0,1,1);
    // a refused one (see the bounds above) leaves them empty too.
    void load(std::string path);
    // Sorts one element, and a group's children, into the lists: a group
    // named "line2" sends everything below it to the second line, "bottom"
    // or "subline" to the bottom line; other shapes go where they are sent.
    void process(std::shared_ptr<ofxSvgBase> element, Destination destination);

    // The bounding rectangle of the points a list's tessellation is built
    // from: the outlines of its filled paths (those of three points or more);
    // (0,0,0,0) without any. Found without tessellating.
    static ofRectangle getBounds(const std::vector<ofPath>& paths);
    // The points of every list's flattened outlines, what tessellation works through.
    size_t countPoints() const;
    // What tessellating every filled path would cost (see kMaxTessellationWork);
    // stops counting once past `limit`.
    uint64_t measureTessellationWork(uint64_t limit) const;

    ofRectangle bounds[3];
    std::vector<ofPath> paths[3];
    std::string loadedPath;
};
