/*
 * Turns SVG subpath commands into calls on an ofPath, mapping every user-space point through an
 * affine transform to single-precision path vertices. A moveTo is only remembered until the first
 * segment of its subpath: beginSegment hands the pending move to the path, so a move followed by
 * another move or by a close emits nothing. Arcs are converted from endpoint form to centre form
 * in arcTo and then drawn as cubic Béziers by arcSegments, which ellipse also uses for whole
 * contours. A point that is not finite or exceeds the coordinate limit reaches the path as the
 * origin and clears the flag that inRange() reports.
 */
#include "ofxSvgOutline.h"

#include <algorithm>
#include <cmath>

namespace {
// Beyond this the tessellator's arithmetic and single-precision vertices
// stop making sense; such shapes are dropped by the loader.
constexpr double maxCoordinate = 1e8;

// Signed angle from u to v in (-π, π], taken as atan2 of the cross and dot products so no
// normalisation is needed; u = (1, 0) and v = (0, 1) give π/2, and v = (0, -1) gives -π/2.
double angleBetween(glm::dvec2 u, glm::dvec2 v) {
    return std::atan2(u.x * v.y - u.y * v.x, u.x * v.x + u.y * v.y);
}
}  // namespace

ofxSvgOutline::ofxSvgOutline(ofPath& path, const glm::dmat3& transform) : path(path), transform(transform) {}

glm::vec3 ofxSvgOutline::map(glm::dvec2 p) {
    // The bottom row of the affine matrix is 0 0 1, so q.z is always 1 and is ignored.
    const glm::dvec3 q = transform * glm::dvec3(p, 1.0);
    // Nothing sets the flag back to true, so one bad point marks the whole outline.
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || std::fabs(q.x) > maxCoordinate ||
        std::fabs(q.y) > maxCoordinate) {
        pointsInRange = false;
        return glm::vec3(0.0f);
    }
    return glm::vec3(float(q.x), float(q.y), 0.0f);
}

void ofxSvgOutline::beginSegment() {
    // current equals start here, because both moveTo and close set it, so the emitted move is the
    // subpath's start.
    if (pendingMove) {
        path.moveTo(map(current));
        pendingMove = false;
    }
    contourOpen = true;
}

// The path's previous contour is not closed here; an unclosed subpath stays open, and a later
// close() applies only to segments drawn after this move.
void ofxSvgOutline::moveTo(glm::dvec2 p) {
    current = start = p;
    pendingMove = true;
    contourOpen = false;
}

void ofxSvgOutline::lineTo(glm::dvec2 p) {
    beginSegment();
    path.lineTo(map(p));
    current = p;
}

void ofxSvgOutline::cubicTo(glm::dvec2 c1, glm::dvec2 c2, glm::dvec2 p) {
    beginSegment();
    path.bezierTo(map(c1), map(c2), map(p));
    current = p;
}

void ofxSvgOutline::quadTo(glm::dvec2 c, glm::dvec2 p) {
    beginSegment();
    path.quadBezierTo(map(c), map(p));
    current = p;
}

void ofxSvgOutline::close() {
    // Only a contour that received segments since the last move or close is closed, so "M Z" or "Z
    // Z" adds no empty close to the path.
    if (contourOpen) path.close();
    contourOpen = false;
    // Drawing after a close starts a new subpath where the closed one began.
    current = start;
    pendingMove = true;
}

// Draws the arc from angle theta through the signed sweep delta (radians) on the unit circle,
// scaled by the radii, rotated and moved to the centre; the current point must already be the
// arc's start, since each cubic continues from it.
void ofxSvgOutline::arcSegments(glm::dvec2 centre, double rx, double ry, double rotation, double theta,
                                double delta) {
    const double cosR = std::cos(rotation), sinR = std::sin(rotation);
    auto onEllipse = [&](glm::dvec2 unit) {
        const glm::dvec2 scaled(rx * unit.x, ry * unit.y);
        return centre + glm::dvec2(cosR * scaled.x - sinR * scaled.y, sinR * scaled.x + cosR * scaled.y);
    };
    // At most a quarter turn per Bézier keeps the radial error below 0.03 %.
    const int segments = std::max(1, int(std::ceil(std::fabs(delta) / (M_PI / 2) - 1e-9)));
    // The sweep is split into equal steps of at most a quarter turn; the 1e-9 keeps an exact
    // quarter turn at one segment, so delta = 2π gives four segments with step π/2.
    const double step = delta / segments;
    // Control-arm length of a circular arc of angle step: about 0.5523 for a quarter turn; a
    // negative step gives a negative k, so the controls follow the sweep direction.
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    for (int i = 0; i < segments; ++i) {
        const double a = theta + step * i, b = a + step;
        const glm::dvec2 p0(std::cos(a), std::sin(a)), p3(std::cos(b), std::sin(b));
        // (-p0.y, p0.x) is the unit tangent at p0. The controls are built on the unit circle and
        // then mapped by onEllipse, an affine map, so the mapped Bézier is the Bézier of the
        // mapped controls.
        const glm::dvec2 c1 = p0 + k * glm::dvec2(-p0.y, p0.x);
        const glm::dvec2 c2 = p3 - k * glm::dvec2(-p3.y, p3.x);
        cubicTo(onEllipse(c1), onEllipse(c2), onEllipse(p3));
    }
}

void ofxSvgOutline::arcTo(double rx, double ry, double rotationDegrees, bool largeArc, bool sweep, glm::dvec2 p) {
    const glm::dvec2 from = current;
    if (from == p) return;  // an arc to its own start point is omitted
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    // A zero radius makes the arc a straight line.
    if (rx == 0 || ry == 0) {
        lineTo(p);
        return;
    }
    // fmod keeps the sign, so -30 and 330 degrees give the same cosine and sine.
    const double rotation = std::fmod(rotationDegrees, 360.0) * M_PI / 180.0;
    const double cosR = std::cos(rotation), sinR = std::sin(rotation);
    // Endpoint to centre parameterisation.
    const glm::dvec2 half = (from - p) * 0.5;
    // The half-chord rotated into the ellipse's own axes.
    const glm::dvec2 prime(cosR * half.x + sinR * half.y, -sinR * half.x + cosR * half.y);
    // Radii too small to reach the end point grow just enough.
    const double lambda = (prime.x * prime.x) / (rx * rx) + (prime.y * prime.y) / (ry * ry);
    // lambda > 1 means the radii cannot span the chord; scaling both by sqrt(lambda) makes them
    // reach it exactly. For rx = ry = 1 from (0,0) to (4,0): prime = (-2,0), lambda = 4, radii
    // grow to 2, the numerator becomes 0 and the centre is the midpoint (2,0), giving a half
    // circle.
    if (lambda > 1) {
        const double grow = std::sqrt(lambda);
        rx *= grow;
        ry *= grow;
    }
    const double rx2 = rx * rx, ry2 = ry * ry;
    const double numerator = rx2 * ry2 - rx2 * prime.y * prime.y - ry2 * prime.x * prime.x;
    const double denominator = rx2 * prime.y * prime.y + ry2 * prime.x * prime.x;
    // max(0) absorbs a numerator that rounding pushes slightly below zero after growth; a zero
    // denominator puts the centre at the midpoint.
    double coefficient = denominator > 0 ? std::sqrt(std::max(0.0, numerator / denominator)) : 0.0;
    // The sign picks which of the two possible centres is used.
    if (largeArc == sweep) coefficient = -coefficient;
    const glm::dvec2 centrePrime(coefficient * rx * prime.y / ry, -coefficient * ry * prime.x / rx);
    const glm::dvec2 mid = (from + p) * 0.5;
    const glm::dvec2 centre(cosR * centrePrime.x - sinR * centrePrime.y + mid.x,
                            sinR * centrePrime.x + cosR * centrePrime.y + mid.y);
    const glm::dvec2 u((prime.x - centrePrime.x) / rx, (prime.y - centrePrime.y) / ry);
    const glm::dvec2 v((-prime.x - centrePrime.x) / rx, (-prime.y - centrePrime.y) / ry);
    const double theta = angleBetween(glm::dvec2(1, 0), u);
    double delta = angleBetween(u, v);
    // With the sweep flag set the angle must increase, otherwise it must decrease, so delta is
    // moved by a full turn when its sign disagrees with the flag.
    if (!sweep && delta > 0) delta -= 2 * M_PI;
    if (sweep && delta < 0) delta += 2 * M_PI;
    // A non-finite centre or angle, for example from overflow in the products above, is drawn as a
    // straight line instead.
    if (!std::isfinite(theta) || !std::isfinite(delta) || !std::isfinite(centre.x) || !std::isfinite(centre.y)) {
        lineTo(p);
        return;
    }
    arcSegments(centre, rx, ry, rotation, theta, delta);
    // The segments end at onEllipse(p3), which can differ slightly from p, so the next relative
    // command starts from p itself.
    current = p;  // exactly, whatever the rounding of the last segment
}

// The contour starts at angle 0 on the ellipse and runs a full positive turn as four quarter-turn
// cubics before closing.
void ofxSvgOutline::ellipse(double cx, double cy, double rx, double ry) {
    moveTo({cx + rx, cy});
    arcSegments({cx, cy}, rx, ry, 0, 0, 2 * M_PI);
    close();
}
