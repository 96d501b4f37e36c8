/*
 * Geometry and drawing for the four-ring logo. A phase in (0, 1) maps to inner and outer radii,
 * and those radii build one ofPath of the whole row from arcs cut where neighbouring circles meet.
 * drawRings then either strokes that path as an outline or tessellates it with texture coordinates
 * equal to frame positions. The rest draws a single ring mesh, fades in the Ending's end-colour
 * backdrop after 3.92 s, and letterboxes footage into an area.
 */
#include "VelmarLogoRings.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "ofGraphics.h"
#include "ofMath.h"
#include "ofMesh.h"

namespace velmar_rings {

namespace {
constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kPi = 3.14159265358979323846f;
}  // namespace

// In the first half the inner radius stays at the 7/9 hairline while the outer grows by
// sqrt(2·phase); for example, phase 0.125 puts it halfway from the hairline to full. In the second
// half the outer stays full and the inner rises by (2·(phase − 0.5))^1.5.
RingRadii radiiForPhase(double phase, float radius) {
    RingRadii r;
    // A negative or undefined phase has not started yet; a frame without a
    // size has no rings.
    if (!(phase > 0) || phase >= 1 || !(radius > 0) || !std::isfinite(radius)) return r;
    const float full = radius;
    // The hairline is 7/9 of the full radius, so a radius of 90 gives 70.
    const float hairline = float(7.0 * double(full) / 9.0);
    if (phase < 0.5) {
        // Grow outwards from hairlines to full width.
        r.inner = hairline;
        r.outer = ofMap(powf(float(2 * phase), 0.5f), 0, 1, hairline, full, true);
    } else if (phase == 0.5) {
        r.inner = hairline;
        r.outer = full;
    } else {
        // Thin out from the inside until the rings vanish.
        r.outer = full;
        r.inner = ofMap(powf(float(2 * (phase - 0.5)), 1.5f), 0, 1, hairline, full, true);
    }
    // Rings of zero width count as invisible, and ringPath then returns an empty path.
    r.visible = r.inner != r.outer;
    return r;
}

// Gives the angle, seen from the centre of the radius-a circle, at which it meets a radius-b
// circle whose centre lies `distance` to the right. Here x is the chord's offset along the centre
// line and y is half the chord. Circles that do not meet clamp the radicand to 0, which gives
// angle 0 or π. For example, a = b = 5 and distance 6 give x = 3, y = 4 and about 0.927 rad.
float intersectionAngle(float a, float b, float distance) {
    const double a2 = double(a) * double(a);
    const double b2 = double(b) * double(b);
    const double d2 = double(distance) * double(distance);
    const double x = (a2 - b2 + d2) / (2 * double(distance));
    const double radicand = 2 * a2 * b2 + 2 * a2 * d2 + 2 * b2 * d2 - a2 * a2 - b2 * b2 - d2 * d2;
    const double y = std::sqrt(std::max(0.0, radicand)) / (2 * double(distance));
    return atan2f(float(y), float(x));
}

// Uses one segment per roughly 5 px of arc length, with at least one, and the sweep is taken
// modulo a full turn. For example, radius 40 over π/2 (about 62.8 px) gives 13.
int arcSegments(float radius, float angleBegin, float angleEnd) {
    const float length = fmodf(fabsf(angleEnd - angleBegin), kTwoPi) * radius;
    const long m = std::lround(length / 5);
    return int(std::max(1L, m));
}

// Adds n + 1 points from angleBegin to angleEnd in that order, so the sign of the difference sets
// the direction, with y measured from the row's centre line. Because it uses lineTo, consecutive
// arcs join into one contour until close().
void appendArc(ofPath& path, float centreX, float radius, float angleBegin, float angleEnd) {
    const int n = arcSegments(radius, angleBegin, angleEnd);
    for (int i = 0; i <= n; ++i) {
        const float a = ofMap(float(i), 0, float(n), angleBegin, angleEnd, false);
        path.lineTo(centreX + radius * cosf(a), radius * sinf(a));
    }
}

ofPath ringPath(double phase, float radius) {
    ofPath path;
    const RingRadii radii = radiiForPhase(phase, radius);
    if (!radii.visible) return path;

    const float ro = radii.outer;
    const float ri = radii.inner;
    // The centre spacing is 1.25 radii, with the four centres at ±0.5 and ±1.5 spacings; radius 40
    // puts them at −75, −25, 25 and 75.
    const float d = float(double(radius) * 5 * 0.25);
    const float L2 = -1.5f * d, L1 = -0.5f * d, R1 = 0.5f * d, R2 = 1.5f * d;
    // These are the meeting angles of neighbouring circles (outer–outer, inner–inner and the two
    // mixed pairs), each measured from the left circle of the pair.
    const float oo = intersectionAngle(ro, ro, d);
    const float ii = intersectionAngle(ri, ri, d);
    const float io = intersectionAngle(ri, ro, d);
    const float oi = intersectionAngle(ro, ri, d);
    const float pi = kPi;

    // Outer boundary of the whole row.
    appendArc(path, R1, ro, pi - oo, oo);
    appendArc(path, R2, ro, pi - oo, oo - pi);
    appendArc(path, R1, ro, -oo, oo - pi);
    appendArc(path, L1, ro, -oo, oo - pi);
    appendArc(path, L2, ro, -oo, oo - 2 * pi);
    appendArc(path, L1, ro, pi - oo, oo);
    path.close();
    // The four holes.
    appendArc(path, L2, ri, io, 2 * pi - io);
    // Each hole contour is bounded by its own ring's inner arc and by the outer arcs of the
    // neighbouring rings that cut into it.
    appendArc(path, L1, ro, pi + oi, pi - oi);
    path.close();
    appendArc(path, L1, ri, io, pi - io);
    appendArc(path, L2, ro, oi, -oi);
    appendArc(path, L1, ri, io - pi, -io);
    appendArc(path, R1, ro, pi + oi, pi - oi);
    path.close();
    appendArc(path, R1, ri, io, pi - io);
    appendArc(path, L1, ro, oi, -oi);
    appendArc(path, R1, ri, io - pi, -io);
    appendArc(path, R2, ro, pi + oi, pi - oi);
    path.close();
    appendArc(path, R2, ri, io - pi, pi - io);
    appendArc(path, R1, ro, oi, -oi);
    path.close();
    // The lenses where neighbouring inner discs overlap.
    appendArc(path, L2, ri, ii, -ii);
    // A lens contour takes the right arc of the left inner circle, then the left arc of the right
    // inner circle.
    appendArc(path, L1, ri, ii - pi, -pi - ii);
    path.close();
    appendArc(path, L1, ri, ii, -ii);
    appendArc(path, R1, ri, ii - pi, -pi - ii);
    path.close();
    appendArc(path, R1, ri, ii, -ii);
    appendArc(path, R2, ri, ii - pi, -pi - ii);
    path.close();
    return path;
}

// The path is built about the origin and translated to the ring centre. Outline mode strokes it 2
// px wide in blue. Otherwise each vertex's texture coordinate is its position after that
// translation, so a texture sampled with it lines up with the frame.
void drawRings(double phase, MaskMetrics metrics) {
    ofPath path = ringPath(phase, float(metrics.radius));
    if (path.isEmpty()) return;
    ofPushMatrix();
    ofTranslate(metrics.centerX, metrics.centerY);
    if (metrics.outline) {
        path.setFilled(false);
        path.setStrokeWidth(2);
        path.setStrokeColor(ofColor(0, 150, 237, 255));
        path.draw();
    } else {
        ofMesh mesh = path.getTessellation();
        mesh.clearTexCoords();
        for (const glm::vec3& v : mesh.getVertices()) {
            mesh.addTexCoord(glm::vec2(v.x + metrics.centerX, v.y + metrics.centerY));
        }
        mesh.draw(OF_MESH_FILL);
    }
    ofPopMatrix();
}

// Builds a ring of 150 steps: outer points sit at even multiples of π/150 and inner points half a
// step later at odd multiples, alternating inner and outer from index 0 up to 299. The loop
// stitches neighbouring pairs, and the last two triangles join the final pair (298, 299) back to
// the first (0, 1). Equal radii draw nothing.
void drawRing(float x, float y, float innerRadius, float outerRadius) {
    if (innerRadius == outerRadius) return;
    constexpr int kSegments = 150;
    ofMesh mesh;
    auto addPoint = [&](float radius, float angle) {
        const glm::vec3 p(x + radius * cosf(angle), y + radius * sinf(angle), 0);
        mesh.addVertex(p);
        mesh.addTexCoord(glm::vec2(p.x, p.y));
    };
    addPoint(innerRadius, kPi / kSegments);
    addPoint(outerRadius, 0);
    for (int j = 1; j < kSegments; ++j) {
        addPoint(innerRadius, float(2 * j + 1) * kPi / kSegments);
        addPoint(outerRadius, float(2 * j) * kPi / kSegments);
    }
    for (ofIndexType i = 0; i + 3 < 2 * kSegments; i += 2) {
        mesh.addTriangle(i, i + 1, i + 3);
        mesh.addTriangle(i, i + 2, i + 3);
    }
    mesh.addTriangle(1, 299, 298);
    mesh.addTriangle(0, 1, 298);
    mesh.draw(OF_MESH_FILL);
}

// Returns −1 before 3.92 s, meaning no backdrop. From 3.92 s to 4.4 s the alpha ramps linearly
// from 10 to 255, so 4.16 s gives 132, and after that it is opaque.
int endingBelowAlpha(double time) {
    if (time > 4.4) return 255;
    if (time >= 3.92) return int(ofMap(float(time), 3.92f, 4.4f, 0, 1, true) * 245 + 10);
    return -1;
}

void drawEndingBelow(double time, MaskMetrics metrics) {
    const int alpha = endingBelowAlpha(time);
    if (alpha >= 0) drawEndColorBackdrop(metrics, alpha);
}

// Fills the frame with the end colour at the given alpha, from its corner at the current origin;
// the translate and the centred rectangle together cover (0, 0, fw, fh).
void drawEndColorBackdrop(const MaskMetrics& metrics, int alpha) {
    const float fw = float(metrics.frameWidth);
    const float fh = float(metrics.frameHeight);
    ofPushMatrix();
    ofTranslate(fw / 2, fh / 2);
    ofSetColor(metrics.endColor.r, metrics.endColor.g, metrics.endColor.b, alpha);
    ofDrawRectangle(-fw / 2, -fh / 2, fw, fh);
    ofPopMatrix();
}

// Fits vw × vh into aw × ah keeping the aspect ratio, centred and relative to the area's corner.
// For example, 1920 × 1080 into 1000 × 1000 gives (0, 218.75, 1000, 562.5). If any size is not
// positive, the whole area is returned.
ofRectangle fitFrame(float vw, float vh, float aw, float ah) {
    float fw = aw, fh = ah;
    if (vw > 0 && vh > 0 && aw > 0 && ah > 0) {
        if (vw / vh > aw / ah) {
            fw = aw;
            fh = vh * aw / vw;
        } else {
            fh = ah;
            fw = vw * ah / vh;
        }
    }
    return ofRectangle((aw - fw) / 2, (ah - fh) / 2, fw, fh);
}

}  // namespace velmar_rings
