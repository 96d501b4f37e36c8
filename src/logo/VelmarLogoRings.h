#pragma once
// The logo's four interlocking rings: their radii over the animation phase,
// the ring row as eight closed contours of arcs (filled even-odd it covers
// exactly the union of the four annuli), and the drawing of rings, guide
// rings and the ending's end-colour fade.
#include "MaskMetrics.h"
#include "ofPath.h"
#include "ofRectangle.h"

namespace velmar_rings {

// Inner and outer radius of every ring at a phase from 0 to 1; visible is
// false when nothing is drawn (phase 0, phase 1 and beyond, equal radii).
struct RingRadii {
    bool visible = false;
    float inner = 0;
    float outer = 0;
};
RingRadii radiiForPhase(double phase, float radius);

// Angle, seen from a circle of radius a, of the point where it meets a circle
// of radius b whose centre lies distance apart to the right (lower point).
float intersectionAngle(float a, float b, float distance);

// Segments of an arc: about one every five pixels of arc, at least one.
int arcSegments(float radius, float angleBegin, float angleEnd);
// Appends the arc's points (radians, y down) to the path's current contour.
void appendArc(ofPath& path, float centreX, float radius, float angleBegin, float angleEnd);

// The ring row around (0, 0) for a phase and full outer radius; empty when
// nothing is visible.
ofPath ringPath(double phase, float radius);

// The ring row at the metrics' centre, in coordinates already moved to the
// frame centre: a 2-pixel blue outline in outline mode, else a filled mesh
// whose texture coordinates are frame-centred positions.
void drawRings(double phase, MaskMetrics metrics);
// One filled annulus of 150 segments (the layout check's guide rings).
void drawRing(float x, float y, float innerRadius, float outerRadius);

// The ending's end-colour alpha at a clip time: -1 (nothing) before 3.92 s,
// 10 to 255 up to 4.4 s, then 255.
int endingBelowAlpha(double time);
// Fills the frame (the current coordinates' origin is its corner) with the end colour.
void drawEndingBelow(double time, MaskMetrics metrics);
// The same fill at a given alpha (0 to 255).
void drawEndColorBackdrop(const MaskMetrics& metrics, int alpha);

// The footage of vw x vh letterboxed into an area of aw x ah, centred, in the
// area's coordinates. Footage without a size fills the area.
ofRectangle fitFrame(float vw, float vh, float aw, float ah);

}  // namespace velmar_rings
