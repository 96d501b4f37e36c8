/*
 * Draws a playback bar: the playhead's place over the footage duration, both read as atomic loads,
 * with a knob that eases open while paused and closed while playing. Touches on the bar become
 * Seek events carrying the mapped time. createClip adds shared clips as children and keeps them;
 * the destructor clears their link back to the bar.
 */
#include "Timeline.h"

#include "TimelineClip.h"
#include "ofGraphics.h"
#include "ofMath.h"

namespace {
// The playhead line runs this far below the bar's top.
constexpr float kLineY = 13;
// While playing the knob's target radius is 0.
constexpr double kPausedKnobRadius = 6;
}  // namespace

Timeline::Timeline() : OutsetContainer(0, 0, 100, 50) { outsetLeft = 20; }

Timeline::~Timeline() {
    // A clip still held elsewhere outlives the bar; it must not reach back.
    for (auto& clip : clips) clip->timeline = nullptr;
}

std::shared_ptr<TimelineClip> Timeline::createClip(std::string name) {
    auto clip = std::make_shared<TimelineClip>(std::move(name), this);
    add(clip.get());
    clips.push_back(clip);
    return clip;
}

void Timeline::draw() {
    const double footage = duration.load();
    const double playhead = position.load();
    ofPushMatrix();
    ofTranslate(0, kLineY);
    // A zero duration puts the playhead at 0.
    const float px = ofMap(float(playhead), 0, float(footage), 0, width);
    // Moves a third of the way to the target each frame: from 0 towards 6 it goes 2, 3.33, 4.22.
    knobRadius = float(knobRadius + ((playing.load() ? 0.0 : kPausedKnobRadius) - knobRadius) / 3);
    const float r = knobRadius;

    ofNoFill();
    ofSetColor(255);
    ofSetLineWidth(2);
    if (px > r) ofDrawLine(0, 0, px - r, 0);
    ofDrawCircle(px, 0, r);

    ofSetColor(127);
    ofSetLineWidth(1);
    if (width > px + r) ofDrawLine(px + r, 0, width, 0);
    ofPopMatrix();
    ofFill();
    ofSetColor(255);
}

void Timeline::seekTo(float touchX, bool begin, bool end) {
    Seek seek;
    // Clamping keeps a drag past either end within 0 to the duration.
    seek.time = double(ofMap(touchX, 0, width, 0, float(duration.load()), true));
    seek.begin = begin;
    seek.end = end;
    ofNotifyEvent(onSeek, seek, this);
}

// Down starts a seek and up, inside or outside the bar, ends it; moves in between carry neither
// flag.
void Timeline::touchDown(ofTouchEventArgs& touch) { seekTo(touch.x, true, false); }
void Timeline::touchMoved(ofTouchEventArgs& touch) { seekTo(touch.x, false, false); }
void Timeline::touchMovedOutside(ofTouchEventArgs& touch) { seekTo(touch.x, false, false); }
void Timeline::touchUp(ofTouchEventArgs& touch) { seekTo(touch.x, false, true); }
void Timeline::touchUpOutside(ofTouchEventArgs& touch) { seekTo(touch.x, false, true); }
