/*
 * Gives the logo clip its geometry, drawing and drag handling on the timeline. Each frame, update
 * maps the atomic start and the duration from footage seconds to timeline pixels. draw paints the
 * bar, the marker ticks and only the handles for drags the clip allows. The touch handlers turn
 * pointer travel since the press back into seconds. touchDown must come before any move: dragTo
 * reads the downX, startAtDown and endAtDown it records, and update keeps downX in step while the
 * clip shifts.
 */
#include "TimelineClip.h"

#include <algorithm>
#include <cmath>

#include "Helpers.h"
#include "KuiConfig.h"
#include "Timeline.h"
#include "ofGraphics.h"
#include "ofMath.h"
#include "ofMesh.h"

namespace {
const ofColor kClipBlue(0, 150, 237, 255);
// A press closer than this to the clip's start (or left of it) trims.
constexpr float kTrimZone = 30;
// In trim mode the touch area reaches this far left of the start.
constexpr float kTrimOutset = 20;
constexpr float kDiamondRadius = 7;

ofImage loadHandle(const std::string& name) {
    ofImage image;
    image.setUseTexture(true);
    image.load(kui::Helpers::kuiPath(name));
    return image;
}
}  // namespace

TimelineClip::TimelineClip(std::string name, Timeline* timeline)
    : OutsetContainer(0, 20, 100, 15), timeline(timeline) {
    ownedLabel = std::make_unique<kui::Label>(std::move(name), 2, 0, width, height);
    label = ownedLabel.get();
    label->fg = ofColor(0, 255);
    label->fontSize = int(label->fontSize * 0.8);
    label->commit();
    scrubberImage = loadHandle("timeline-scrubber.png");
    scrubberLeftImage = loadHandle("timeline-scrubber-left.png");
}

double TimelineClip::clipTime() const {
    if (!timeline) return 0;
    const double p = timeline->position.load();
    const double s = start.load();
    if (s > p) return 0;
    // A playhead exactly at the end returns duration; past it, the smallest double above duration,
    // so the two cases stay apart.
    if (p > s + duration) return std::nextafter(duration, duration + 1);
    return p - s;
}

void TimelineClip::update() {
    if (!timeline) return;
    const float footage = float(timeline->duration.load());
    outsetLeft = trimMode ? kTrimOutset : 0;
    // Example: a start of 5 s on 20 s footage and a 400-px timeline gives x = 100; starts outside
    // [0, footage] clamp to the timeline's ends.
    const float newX = ofMap(float(start.load()), 0, footage, 0, timeline->width, true);
    // Touch x arrives in clip coordinates, so moving the clip shifts it:
    // keep x - downX equal to the pointer's travel since the press.
    downX -= newX - x;
    x = newX;
    // Example: 4 s of 20 s footage on 400 px gives a width of 80.
    width = ofMap(float(duration), 0, footage, 0, timeline->width, true);
}

void TimelineClip::draw() {
    const float h = height, w = width;
    ofSetColor(kClipBlue);
    ofSetLineWidth(2);
    ofDrawLine(0, h, w, h);
    ofDrawLine(0, h / 2, 0, h);
    for (double m : markers) {
        // Markers count from the clip start, so a marker at half the duration lands at w / 2.
        const float mx = ofMap(float(m), 0, float(duration), 0, w);
        ofDrawLine(mx, h / 2, mx, h);
    }
    ofDrawLine(w, h / 2, w, h);

    if (trimMode) {
        // A diamond on the top edge at the fixed end, its lower tip on the bar.
        ofMesh diamond;
        diamond.setMode(OF_PRIMITIVE_TRIANGLE_FAN);
        // Centre first, then the four tips, with the first tip repeated to close the fan.
        diamond.addVertex(glm::vec3(0, 0, 0));
        diamond.addVertex(glm::vec3(0, kDiamondRadius, 0));
        diamond.addVertex(glm::vec3(kDiamondRadius, 0, 0));
        diamond.addVertex(glm::vec3(0, -kDiamondRadius, 0));
        diamond.addVertex(glm::vec3(-kDiamondRadius, 0, 0));
        diamond.addVertex(glm::vec3(0, kDiamondRadius, 0));
        ofPushMatrix();
        ofTranslate(w, -kDiamondRadius);
        diamond.draw(OF_MESH_FILL);
        ofPopMatrix();
    }
    drawHandles(w);
    ofSetColor(255);
    ofSetLineWidth(1);
}

void TimelineClip::drawHandles(float w) {
    ofSetColor(255);
    const double footage = timeline ? timeline->duration.load() : 0;
    // In trim mode a move handle appears only while the clip is shorter than the footage, since a
    // moving drag keeps start in [0, footage - duration].
    const bool moveHandle = trimMode ? footage > duration : !fixedByLimits();
    const bool trimHandle = trimMode && !fixedByLimits();
    if (!moveHandle && !trimHandle) return;
    ofSetColor(kClipBlue);  // the white handle images are tinted
    if (moveHandle) {
        const float iw = scrubberImage.getWidth(), ih = scrubberImage.getHeight();
        // Both images are drawn at half their pixel size; offsetting by iw / 4 centres this one on
        // the clip's middle.
        scrubberImage.draw(w / 2 - iw / 4, 0, iw / 2, ih / 2);
    }
    if (trimHandle) {
        const float iw = scrubberLeftImage.getWidth(), ih = scrubberLeftImage.getHeight();
        scrubberLeftImage.draw(-4 - iw / 2, 0, iw / 2, ih / 2 + 1);
    }
}

void TimelineClip::touchDown(ofTouchEventArgs& touch) {
    moving = false;
    if (trimMode) {
        // The first 30 px, or the outset left of the clip where x is negative, arm a trim and fix
        // the end at its current value.
        if (touch.x < kTrimZone) endAtDown = start + duration;
        else moving = true;
    }
    downX = touch.x;
    startAtDown = float(start.load());
}

void TimelineClip::dragTo(float touchX) {
    if (!timeline || !(timeline->width > 0)) return;
    const double footage = timeline->duration.load();
    const float travel = touchX - downX;
    // Travel in pixels becomes seconds at footage / width: 50 px on a 400-px timeline of 20 s
    // footage moves the start by 2.5 s.
    const float s = float(double(startAtDown) + double(travel) * footage / double(timeline->width));
    if (moving) {
        // The limits do not apply here: 20 s footage and a 4 s clip keep the start in [0, 16]; max
        // keeps the bound at 0 when the clip is longer than the footage.
        start = double(ofClamp(s, 0, float(std::max(0.0, footage - duration))));
        return;
    }
    if (fixedByLimits()) return;
    if (trimMode) {
        // The end stays put, so only the limits bound the start; the footage's
        // end cannot be crossed by shrinking the clip.
        start = double(ofClamp(s, float(limitA), float(limitB)));
        // Keeps start + duration at endAtDown, so dragging the start right shortens the clip.
        duration = endAtDown - start;
    } else {
        // With limits [2, 18], 20 s footage and a 4 s clip, the start stays in [2, 16].
        start = double(ofClamp(s, float(limitA), float(std::min(limitB, footage - duration))));
    }
}

void TimelineClip::touchMoved(ofTouchEventArgs& touch) { dragTo(touch.x); }
void TimelineClip::touchMovedOutside(ofTouchEventArgs& touch) { dragTo(touch.x); }

void TimelineClip::touchHover(ofTouchEventArgs& touch) {
    bool resize = false;
    // Differing limits always show the resize cursor; otherwise trim mode shows it right of the
    // trim zone, where a press slides the clip.
    if (limitA != limitB) resize = true;
    else if (trimMode) resize = touch.x >= kTrimZone;
    cursor = kui::Cursor(resize ? kui::Cursor::HorizontalResize : kui::Cursor::Arrow);
}

void TimelineClip::release() {
    TimelineClip* self = this;
    onRelease.notify(self);
}

// Both release paths end in the same notification, whether or not the clip moved.
void TimelineClip::touchUp(ofTouchEventArgs&) { release(); }
void TimelineClip::touchUpOutside(ofTouchEventArgs&) { release(); }
