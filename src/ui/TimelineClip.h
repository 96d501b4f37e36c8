#pragma once
// The logo clip on the timeline: a thin blue bar from `start` for `duration`
// seconds of footage, with ticks at the animation's marker times. The clip
// decides when the logo animation runs (clipTime is the renderer's clock).
//
// Dragging: outside trim mode a clip whose limits differ (limitA >= 0) slides
// with its start in [limitA, min(limitB, footage - duration)]; other clips do
// not move. In trim mode a press from 20 px left of the clip up to its first
// 30 px moves the start within [limitA, limitB] while the end stays where it
// was at the press; a press further right slides the whole clip between 0
// and footage - duration. Every release notifies onRelease, whose listener
// may place the clip anew.
//
// Made by Timeline::createClip and shared between the timeline and the core;
// it dies with its last shared pointer, leaving its parent's children, and
// after its timeline has gone it only answers clipTime with 0.
//
// Threads: `start` is read by the audio thread (the audio logo begins
// there) and written on the main thread; everything else is main-thread only.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "EventHandler.h"
#include "Label.h"
#include "OutsetContainer.h"
#include "ofImage.h"

class Timeline;

class TimelineClip : public OutsetContainer {
public:
    TimelineClip(std::string name, Timeline* timeline);

    // Clip start on the footage, seconds. Read by any thread.
    std::atomic<double> start{0};

    // Main thread only.
    // Clip length, seconds.
    double duration = 0;
    // The owning timeline (not owned); null once the timeline is gone.
    Timeline* timeline;
    // Owned, never added to the view tree: holds the clip's name.
    kui::Label* label;
    // Lowest and highest start a drag or trim may reach; equal (or -1) fixes the clip.
    double limitA = -1;
    double limitB = -1;
    // The left edge is trimmed (end fixed) instead of the clip sliding in its limits.
    bool trimMode = false;
    // The current drag slides the whole clip (trim mode only).
    bool moving = false;
    // start + duration at the press that armed a trim.
    double endAtDown = 0;
    // Key times of the animation, seconds from the clip start.
    std::vector<double> markers;
    kui::EventHandler<TimelineClip*> onRelease{this};
    ofImage scrubberImage;
    ofImage scrubberLeftImage;
    // Touch x at the press in clip coordinates, kept in step as the clip moves.
    float downX = 0;
    float startAtDown = 0;

    // The playhead relative to the clip: 0 up to the start, then the time
    // since the start, and past the end the smallest value above the length.
    double clipTime() const;

    void update() override;
    void draw() override;
    void touchDown(ofTouchEventArgs& touch) override;
    void touchMoved(ofTouchEventArgs& touch) override;
    void touchMovedOutside(ofTouchEventArgs& touch) override;
    void touchHover(ofTouchEventArgs& touch) override;
    void touchUp(ofTouchEventArgs& touch) override;
    void touchUpOutside(ofTouchEventArgs& touch) override;

private:
    bool fixedByLimits() const { return limitA < 0 || limitA == limitB; }
    void dragTo(float touchX);
    void release();
    void drawHandles(float w);

    std::unique_ptr<kui::Label> ownedLabel;
};
