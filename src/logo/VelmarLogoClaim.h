#pragma once
// A claim read from one SVG file: its shapes sorted into the main claim, the
// second line and the bottom line, with the bounding rectangle of each list.
#include <chrono>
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
    // bounds (0,0,0,0), and the log names the file. Parsing runs on the main
    // thread: a file at the size bound parses in about half a second. The
    // claims shipped in data/ have at most 17 kB and 14 400 outline points (no
    // path over 7 300). Points are those of the flattened outlines (a curve
    // counts its segments), counted before anything is filled.
    static constexpr uint64_t kMaxFileBytes = 2 * 1024 * 1024;
    static constexpr size_t kMaxPoints = 100000;
    // The processor time a claim's fill may take, about the time it holds
    // the window on an idle machine. GLU's time cannot be told from the
    // outlines (16 000 small squares in a row took it 15 s, 4 000 of them on
    // a grid 0.26 s, a 99 000-point circle whose neighbouring points fall on
    // each other 7 s) and cannot be cut short, so the outlines are filled in
    // a child process that is killed at this limit, and a claim not filled by
    // then is refused. The shipped claims fill in a few milliseconds. On a
    // machine too busy to run the fill, the load (parsing included) is given
    // up kWaitFactor times this limit after it began: a shipped claim took
    // over a second there at a load average of 45 on 8 cores.
    static constexpr std::chrono::milliseconds kTimeLimit{1000};
    static constexpr int kWaitFactor = 3;

    // Reads the claim file at a resource path unless it is the path loaded
    // last, and fills its outlines, so drawing it later costs no filling. A
    // missing file leaves the lists empty with main bounds (0,0,1,1); a
    // refused one (see the bounds above) leaves them empty too.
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

    ofRectangle bounds[3];
    std::vector<ofPath> paths[3];
    std::string loadedPath;
    // kTimeLimit unless a test asks for another.
    std::chrono::milliseconds timeLimit = kTimeLimit;
};
