/*
 * Checks the ring geometry without drawing: radii over the animation phase, circle intersection
 * angles, the outline path, its tessellation, arc sampling density, the end fade and frame
 * fitting. Reference answers come from a direct point test against the union of four annuli spaced
 * 125 apart on the x axis, with R = 100 and inner radius 7/9 R. The outline is compared by
 * ray-cast even-odd counting, the tessellation by point-in-triangle tests and by a grid-sampled
 * area.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "VelmarLogoRings.h"

using namespace velmar_rings;

namespace {

constexpr float kR = 100;
// Inner radius 7/9 R ≈ 77.78; the spacing kD is 1.25 R.
const float kR0 = float(7.0 * 100 / 9);
const float kD = 125;
const float kCentres[4] = {-1.5f * kD, -0.5f * kD, 0.5f * kD, 1.5f * kD};

bool insideUnionOfAnnuli(float x, float y, float inner, float outer) {
    for (float c : kCentres) {
        // A point counts when its distance to any one centre lies between the two radii, bounds
        // included.
        const float d = std::hypot(x - c, y);
        if (d >= inner && d <= outer) return true;
    }
    return false;
}

// Distance to the nearest ring circle, to leave out points the flattened arcs may miss.
float distanceToCircles(float x, float y, float inner, float outer) {
    float nearest = 1e9f;
    for (float c : kCentres) {
        const float d = std::hypot(x - c, y);
        nearest = std::min({nearest, std::fabs(d - inner), std::fabs(d - outer)});
    }
    return nearest;
}

// Even-odd rule over every contour of the path.
bool insideEvenOdd(const ofPath& path, float x, float y) {
    bool inside = false;
    for (const ofPolyline& line : path.getOutline()) {
        const auto& v = line.getVertices();
        // The ray is cast towards +x; j trails i and starts at the last vertex, so the closing
        // edge is tested too, and toggling one flag over all contours makes points covered by two
        // contours count as outside.
        for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
            if ((v[i].y > y) != (v[j].y > y) && x < (v[j].x - v[i].x) * (y - v[i].y) / (v[j].y - v[i].y) + v[i].x) {
                inside = !inside;
            }
        }
    }
    return inside;
}

// Strictly inside a triangle of non-zero area (the tessellator may emit
// slivers of zero area along straight runs of points).
bool insideTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, float x, float y) {
    const double area = (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
    if (std::fabs(area) < 1e-6) return false;
    auto side = [&](const glm::vec3& p, const glm::vec3& q) {
        return (double(q.x) - p.x) * (double(y) - p.y) - (double(q.y) - p.y) * (double(x) - p.x);
    };
    const double s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
    // Three edge tests of one sign put the point inside whichever way the triangle winds; a zero
    // on any edge counts as outside.
    return (s1 > 0 && s2 > 0 && s3 > 0) || (s1 < 0 && s2 < 0 && s3 < 0);
}

bool insideMesh(const ofMesh& mesh, float x, float y) {
    const auto& v = mesh.getVertices();
    // Treats each consecutive triple of vertices as one triangle and ignores any index list.
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        if (insideTriangle(v[i], v[i + 1], v[i + 2], x, y)) return true;
    }
    return false;
}

double unionArea(float inner, float outer) {
    const double step = 0.25;
    double area = 0;
    // Sums 0.25 × 0.25 cells over the bounding box of the four rings; the tessellated area must
    // match this within 1%.
    for (double y = -outer; y <= outer; y += step) {
        for (double x = -1.5 * kD - outer; x <= 1.5 * kD + outer; x += step) {
            if (insideUnionOfAnnuli(float(x), float(y), inner, outer)) area += step * step;
        }
    }
    return area;
}

}  // namespace

TEST(LogoRingGeometry, RadiiOverThePhase) {
    struct Case {
        double phase;
        bool visible;
        float inner, outer;
    };
    const Case cases[] = {
        {0, false, 0, 0},
        {0.25, true, kR0, kR0 + (kR - kR0) * std::sqrt(0.5f)},
        {0.5, true, kR0, kR},
        {0.75, true, kR0 + (kR - kR0) * std::pow(0.5f, 1.5f), kR},
        {1, false, 0, 0},
        {1.2, false, 0, 0},
        {-0.1, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        // Worked: R - R0 = 22.22, so at phase 0.25 the outer radius is 77.78 + 22.22 × 0.707 ≈
        // 93.49, and at phase 0.75 the inner radius is 77.78 + 22.22 × 0.354 ≈ 85.63.
        const RingRadii r = radiiForPhase(c.phase, kR);
        EXPECT_EQ(r.visible, c.visible);
        if (!c.visible) {
            EXPECT_TRUE(ringPath(c.phase, kR).isEmpty());
            continue;
        }
        EXPECT_NEAR(r.inner, c.inner, 1e-3);
        EXPECT_NEAR(r.outer, c.outer, 1e-3);
        // For every visible phase neighbouring inner circles overlap, so all eight contours exist.
        EXPECT_GT(r.inner, kD / 2);
        EXPECT_EQ(ringPath(c.phase, kR).getOutline().size(), 8u);
    }
    // No size, no rings.
    EXPECT_FALSE(radiiForPhase(0.5, 0).visible);
    EXPECT_FALSE(radiiForPhase(0.5, std::nanf("")).visible);
    EXPECT_TRUE(ringPath(0.5, std::nanf("")).isEmpty());
    // Nearly vanished: still eight contours, no invalid angles.
    const ofPath late = ringPath(0.999, kR);
    ASSERT_EQ(late.getOutline().size(), 8u);
    for (const auto& line : late.getOutline()) {
        for (const auto& p : line.getVertices()) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
}

TEST(LogoRingGeometry, IntersectionAnglesOfEqualAndUnequalCircles) {
    // Equal circles at distance D meet where x = D/2.
    const float oo = intersectionAngle(kR, kR, kD);
    // cos = 62.5 / 100 = 0.625, and the positive sine picks the upper intersection point.
    EXPECT_NEAR(kR * std::cos(oo), kD / 2, 1e-3);
    EXPECT_GT(std::sin(oo), 0);
    // The point lies on both circles.
    const float io = intersectionAngle(kR0, kR, kD);
    const float px = kR0 * std::cos(io), py = kR0 * std::sin(io);
    EXPECT_NEAR(std::hypot(px - kD, py), kR, 1e-3);
}

TEST(LogoRingGeometry, EvenOddOutlineEqualsTheUnionOfTheAnnuli) {
    for (double phase : {0.25, 0.5, 0.75}) {
        SCOPED_TRACE(phase);
        const RingRadii radii = radiiForPhase(phase, kR);
        const ofPath path = ringPath(phase, kR);
        int checked = 0, wrong = 0;
        for (float y = -kR - 3; y <= kR + 3; y += 1.7f) {
            for (float x = -1.5f * kD - kR - 3; x <= 1.5f * kD + kR + 3; x += 1.3f) {
                if (distanceToCircles(x, y, radii.inner, radii.outer) < 0.5f) continue;
                ++checked;
                if (insideEvenOdd(path, x, y) != insideUnionOfAnnuli(x, y, radii.inner, radii.outer)) ++wrong;
            }
        }
        // The sample count guards against a loop that skips nearly every point and passes without
        // checking anything.
        EXPECT_GT(checked, 10000);
        EXPECT_EQ(wrong, 0);
    }
}

TEST(LogoRingGeometry, TessellationCoversTheUnionWithEmptyHolesAndLenses) {
    for (double phase : {0.25, 0.5, 0.75}) {
        SCOPED_TRACE(phase);
        const RingRadii radii = radiiForPhase(phase, kR);
        const ofPath path = ringPath(phase, kR);
        const ofMesh& mesh = path.getTessellation();
        ASSERT_GT(mesh.getNumVertices(), 0u);
        const double expected = unionArea(radii.inner, radii.outer);
        EXPECT_NEAR(mesh.getTriangleArea(), expected, expected * 0.01);
        // Ring centres (holes) and lens centres stay empty; ring bodies are filled.
        for (float c : kCentres) EXPECT_FALSE(insideMesh(mesh, c, 0)) << c;
        // The lens centres -kD, 0 and kD lie 62.5 from two ring centres, inside both inner
        // circles, so they must stay unfilled.
        for (float lens : {-kD, 0.0f, kD}) EXPECT_FALSE(insideMesh(mesh, lens, 0)) << lens;
        const float mid = (radii.inner + radii.outer) / 2;
        for (float c : kCentres) {
            EXPECT_TRUE(insideMesh(mesh, c, -mid)) << c;
            EXPECT_TRUE(insideMesh(mesh, c, mid)) << c;
        }
    }
}

TEST(LogoRingGeometry, ArcsGetAPointAboutEveryFivePixels) {
    struct Case {
        float radius, a0, a1;
        int segments;
    };
    const Case cases[] = {
        {10, 0, 0.2f, 1},   // 2 px
        {10, 0, 0.7f, 1},   // 7 px: shorter than 7.5
        {10, 0, 0.76f, 2},  // 7.6 px
        {100, 0, 3.14159265f, 63},
        {100, 3.14159265f, 0, 63},
        {100, -0.5f, -0.5f + 2 * 3.14159265f - 0.1f, 124},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.radius << " " << c.a0 << " " << c.a1);
        // The cases fit arc length / 5 rounded, with at least one segment: 7.6 / 5 = 1.52 gives 2,
        // 314.16 / 5 = 62.8 gives 63, and 618.3 / 5 = 123.7 gives 124; the arc's direction does
        // not change the count.
        EXPECT_EQ(arcSegments(c.radius, c.a0, c.a1), c.segments);
    }
    ofPath shortArc;
    // The expected points put the arc's centre at (5, 0) with radius 10; one segment yields just
    // the start and end points.
    appendArc(shortArc, 5, 10, 0, 0.7f);
    shortArc.close();
    ASSERT_EQ(shortArc.getOutline().size(), 1u);
    const auto& points = shortArc.getOutline()[0].getVertices();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(points[0].x, 15, 1e-5);
    EXPECT_NEAR(points[1].x, 5 + 10 * std::cos(0.7f), 1e-5);
    EXPECT_NEAR(points[1].y, 10 * std::sin(0.7f), 1e-5);
}

TEST(LogoRingGeometry, EndingFadeAndFrameFit) {
    // Returns -1 at 3.9 s, where the draw test finds nothing drawn.
    EXPECT_EQ(endingBelowAlpha(3.9), -1);
    EXPECT_EQ(endingBelowAlpha(3.92), 10);
    EXPECT_EQ(endingBelowAlpha(4.16), 132);
    EXPECT_EQ(endingBelowAlpha(4.4), 255);
    EXPECT_EQ(endingBelowAlpha(9), 255);

    // The scale 1000 / 1920 gives a height of 562.5, centred at y = (1000 - 562.5) / 2 = 218.75;
    // the portrait case mirrors this on x.
    EXPECT_EQ(fitFrame(1920, 1080, 1000, 1000), ofRectangle(0, 218.75f, 1000, 562.5f));
    EXPECT_EQ(fitFrame(1080, 1920, 1000, 1000), ofRectangle(218.75f, 0, 562.5f, 1000));
    EXPECT_EQ(fitFrame(1920, 1080, 1920, 1080), ofRectangle(0, 0, 1920, 1080));
    // No picture yet: the frame is the whole area.
    EXPECT_EQ(fitFrame(0, 0, 800, 600), ofRectangle(0, 0, 800, 600));
}
