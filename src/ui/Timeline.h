#pragma once
// The footage timeline of the transport bar: a thin line with the playhead
// knob that the user scrubs by pressing and dragging, and the logo clip(s)
// lying on it. Each press, move and release raises onSeek with a time in
// [0, duration]; a drag that leaves the bar keeps scrubbing (clamped) and its
// release still ends the scrub; a press up to 20 px left of the bar seeks
// to 0. Presses on a clip go to the clip.
//
// Threads: duration, position and playing are written by the audio thread
// while the preview plays (by the render callbacks on the main thread during a
// render) and read on the main thread; every reader loads each value once per
// call. Everything else is main-thread only.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "OutsetContainer.h"
#include "ofEvent.h"

class TimelineClip;

class Timeline : public OutsetContainer {
public:
    // One seek request: a press sends begin, each move neither, the release end.
    struct Seek {
        double time = 0;
        bool begin = false;
        bool end = false;
    };

    Timeline();
    ~Timeline() override;

    // Raised with the timeline as sender.
    ofEvent<Seek> onSeek;

    // Written by the footage's clock owner (audio thread or render callbacks),
    // read by the views; seconds, and whether the footage plays.
    std::atomic<double> duration{0};
    std::atomic<double> position{0};
    std::atomic<bool> playing{false};

    // Main thread only.
    // Radius of the playhead knob, eased towards 6 while paused and 0 while playing.
    float knobRadius = 0;
    // The clips made by createClip, in creation order (topmost last).
    std::vector<std::shared_ptr<TimelineClip>> clips;

    // Makes a clip, adds it as the topmost child and keeps one reference.
    std::shared_ptr<TimelineClip> createClip(std::string name);

    void draw() override;
    void touchDown(ofTouchEventArgs& touch) override;
    void touchMoved(ofTouchEventArgs& touch) override;
    void touchMovedOutside(ofTouchEventArgs& touch) override;
    void touchUp(ofTouchEventArgs& touch) override;
    void touchUpOutside(ofTouchEventArgs& touch) override;

private:
    void seekTo(float touchX, bool begin, bool end);
};
