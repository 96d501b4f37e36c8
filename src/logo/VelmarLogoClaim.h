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
    // The processor time a claim's fill may take. GLU's time cannot be told
    // from the outlines (16 000 small squares in a row took it 15 s, 4 000 of
    // them on a grid 0.26 s, a 99 000-point circle whose neighbouring points
    // fall on each other 7 s) and cannot be cut short, so the outlines are
    // filled in a child process that is killed once it has used this much
    // processor time, and such a claim is refused: that is the claim's own
    // cost, the same on a busy machine as on an idle one. The shipped claims
    // fill in a few milliseconds.
    static constexpr std::chrono::milliseconds kTimeLimit{1000};
    // A load waits for the fill at most the time limit (counted from the
    // start of the load, parsing included), so the window is held no longer;
    // a fill the machine is too busy to finish by then goes on while the
    // window draws without the claim, and the claim appears once it is filled.
    // A fill still not done after kPatience is given up like a fill program
    // that could not start: for a passing cause, tried again at a later load.
    static constexpr std::chrono::seconds kPatience{120};
    // A claim refused for a passing cause (the fill program could not start,
    // died, or got no processor time) is tried again at the first load after
    // this pause, which doubles with each refusal in a row up to kMaxRetryPause.
    static constexpr std::chrono::milliseconds kRetryPause{1000};
    static constexpr std::chrono::milliseconds kMaxRetryPause{60000};

    // Reads the claim file at a resource path unless it is the path loaded
    // last, and fills its outlines, so drawing it later costs no filling. A
    // missing file leaves the lists empty with main bounds (0,0,1,1); a
    // refused one (see the bounds above) leaves them empty too, and says why
    // in `refusal`. While the fill runs (see filling) the lists are empty and
    // the bounds (0,0,0,0); each load of the same path looks whether it has
    // ended, and retries a claim refused for a passing cause once its pause
    // is over.
    void load(std::string path);
    // True while the loaded path's outlines are being filled.
    bool filling() const { return pending != nullptr; }
    // Waits for a fill under way to end and takes its outcome.
    void finishFill();
    // A claim refused for a passing cause is tried again at the next load,
    // without waiting for the pause: for a render, which needs the claim.
    void retryWithoutPause();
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
    // Why the loaded path's claim was refused, as the log says it; empty when
    // it was not refused (or is missing, or still being filled).
    std::string refusal;
    // kTimeLimit unless a test asks for another.
    std::chrono::milliseconds timeLimit = kTimeLimit;
    // Unless a test asks for others: the fill program (empty: velmar-fill
    // beside the executable), and kPatience and kRetryPause.
    std::string fillProgram;
    std::chrono::milliseconds patience = kPatience;
    std::chrono::milliseconds retryPause = kRetryPause;

private:
    struct Fill;  // a fill under way and the paths it fills
    void start(const std::string& path);
    // Takes the pending fill's outcome once it is there, waiting at most `upTo`.
    void collect(std::chrono::nanoseconds upTo);
    void refuse(const std::string& reason, bool passing);

    // Shared with copies made while it runs; each takes the outcome for itself.
    std::shared_ptr<Fill> pending;
    // The refusal was for a passing cause: the path is loaded again once
    // retryAt has come; passingRefusals counts such refusals in a row.
    bool retryDue = false;
    std::chrono::steady_clock::time_point retryAt;
    int passingRefusals = 0;
};
