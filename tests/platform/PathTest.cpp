#include <gtest/gtest.h>

#include <cmath>

#include "ofPath.h"
#include "ofTessellator.h"

namespace {

bool insideTriangle(glm::vec2 p, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    auto side = [](glm::vec2 p, glm::vec3 a, glm::vec3 b) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
    float d1 = side(p, a, b), d2 = side(p, b, c), d3 = side(p, c, a);
    bool negative = d1 < 0 || d2 < 0 || d3 < 0, positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

bool covered(const ofMesh& mesh, glm::vec2 p) {
    const auto& v = mesh.getVertices();
    for (size_t i = 0; i + 2 < v.size(); i += 3)
        if (insideTriangle(p, v[i], v[i + 1], v[i + 2])) return true;
    return false;
}

// Two concentric circles drawn point by point with lineTo, as the logo does.
ofPath ring(float cx, float cy, float inner, float outer, int points = 360) {
    ofPath path;
    for (float r : {outer, inner}) {
        for (int i = 0; i < points; ++i) {
            double a = 2 * M_PI * i / points;
            path.lineTo(cx + r * float(std::cos(a)), cy + r * float(std::sin(a)));
        }
        path.close();
    }
    return path;
}

TEST(Path, RingTessellatesToTheAnnulusWithOddWinding) {
    const float inner = 70, outer = 90;
    ofPath path = ring(200, 150, inner, outer);
    EXPECT_EQ(path.getWindingMode(), OF_POLY_WINDING_ODD);
    const ofMesh& mesh = path.getTessellation();
    ASSERT_EQ(mesh.getMode(), OF_PRIMITIVE_TRIANGLES);
    ASSERT_FALSE(mesh.hasIndices());
    ASSERT_EQ(mesh.getNumVertices() % 3, 0u);
    const double annulus = M_PI * (outer * outer - inner * inner);
    EXPECT_NEAR(mesh.getTriangleArea(), annulus, annulus * 0.01);
    EXPECT_FALSE(covered(mesh, {200, 150}));
    EXPECT_TRUE(covered(mesh, {200 + 80, 150}));

    path.setPolyWindingMode(OF_POLY_WINDING_NONZERO);
    const ofMesh& filled = path.getTessellation();
    EXPECT_NEAR(filled.getTriangleArea(), M_PI * outer * outer, M_PI * outer * outer * 0.01);
    EXPECT_TRUE(covered(filled, {200, 150}));
}

TEST(Path, CirclesAndAnUnfilledPath) {
    ofPath path;
    path.circle(0, 0, 50);
    path.circle(0, 0, 30);
    const double annulus = M_PI * (50 * 50 - 30 * 30);
    EXPECT_NEAR(path.getTessellation().getTriangleArea(), annulus, annulus * 0.01);
    ASSERT_EQ(path.getOutline().size(), 2u);
    EXPECT_TRUE(path.getOutline()[0].isClosed());

    path.setFilled(false);
    EXPECT_EQ(path.getTessellation().getNumVertices(), 0u);
    EXPECT_EQ(path.getOutline().size(), 2u);  // the stroke still has its contours
}

TEST(Path, LineToStartsContoursOnEmptyPathsAndAfterClose) {
    ofPath path;
    path.lineTo(0, 0);  // first lineTo starts the contour at its own point
    path.lineTo(10, 0);
    path.lineTo(10, 0);  // repeated point
    path.lineTo(10, 10);
    path.close();
    path.lineTo(20, 20);  // after close: a new contour starts here
    path.lineTo(30, 20);
    path.lineTo(30, 30);
    path.close();
    const auto& outline = path.getOutline();
    ASSERT_EQ(outline.size(), 2u);
    EXPECT_EQ(outline[0][0], glm::vec3(0, 0, 0));
    EXPECT_EQ(outline[1][0], glm::vec3(20, 20, 0));
    EXPECT_EQ(outline[1].size(), 3u);
    EXPECT_NEAR(path.getTessellation().getTriangleArea(), 50.0f + 50.0f, 1e-3f);

    path.moveTo(100, 100);  // moveTo starts a third
    path.lineTo(110, 100);
    EXPECT_EQ(path.getOutline().size(), 3u);
    path.clear();
    EXPECT_TRUE(path.getOutline().empty());
    EXPECT_EQ(path.getTessellation().getNumVertices(), 0u);
}

TEST(Path, CurvesEndOnTheirTargetAndFollowTheResolution) {
    ofPath path;
    path.moveTo(0, 0);
    path.setCurveResolution(8);
    path.bezierTo(0, 10, 10, 10, 10, 0);
    path.quadBezierTo(5, -10, 0, 0);
    path.close();
    const ofPolyline& line = path.getOutline().at(0);
    // moveTo + 8 + 8 points, the last (back at the start) dropped on close.
    EXPECT_EQ(line.size(), 16u);
    EXPECT_EQ(line[8], glm::vec3(10, 0, 0));
    EXPECT_NEAR(line[4].x, 5.0f, 1e-5f);
    EXPECT_NEAR(line[4].y, 7.5f, 1e-5f);  // cubic midpoint: 3/4 of the control height
}

TEST(Path, TransformsApplyToLinesAndArcs) {
    ofPath path;
    path.circle(10, 0, 5);
    path.rectangle(0, 0, 2, 2);
    path.scale(2, 2);
    path.rotateDeg(90);
    path.translate(glm::vec3(100, 100, 0));
    const double expected = M_PI * 10 * 10 + 16;
    EXPECT_NEAR(path.getTessellation().getTriangleArea(), expected, expected * 0.01);
    ofRectangle box = path.getOutline()[0].getBoundingBox();
    EXPECT_NEAR(box.getCenter().x, 100.0f, 0.01f);  // (10, 0) scaled and turned to (0, 20)
    EXPECT_NEAR(box.getCenter().y, 120.0f, 0.01f);
    EXPECT_NEAR(box.width, 20.0f, 0.01f);
}

TEST(Path, ColoursAndStroke) {
    ofPath path;
    path.setColor(ofColor(1, 2, 3, 4));
    EXPECT_EQ(path.getFillColor(), ofColor(1, 2, 3, 4));
    EXPECT_EQ(path.getStrokeColor(), ofColor(1, 2, 3, 4));
    path.setFillColor(ofColor(9, 9, 9));
    EXPECT_EQ(path.getStrokeColor(), ofColor(1, 2, 3, 4));
    EXPECT_FALSE(path.hasOutline());
    path.setStrokeWidth(2);
    EXPECT_TRUE(path.hasOutline());
}

}  // namespace

namespace {

// A star polygon {points/turns} (the two coprime): each edge crosses
// 2 x (turns - 1) others, points x (turns - 1) crossings in all.
ofPolyline star(int points, int turns, float radius = 100) {
    ofPolyline line;
    for (int i = 0; i < points; ++i) {
        const double a = 2 * M_PI * double(int64_t(i) * turns % points) / points;
        line.addVertex(radius * float(std::cos(a)), radius * float(std::sin(a)));
    }
    line.close();
    return line;
}

ofPolyline square(float x, float y, float side) {
    return ofPolyline({{x, y, 0}, {x + side, y, 0}, {x + side, y + side, 0}, {x, y + side, 0}});
}

}  // namespace

// The tessellator's work is measured without running it: the points it would
// fill and the places where edges cross (every contour closed, as it fills
// them), the corner an edge shares with its neighbours not counted.
TEST(Path, TessellationWorkCountsThePointsAndTheCrossings) {
    struct Case {
        const char* name;
        std::vector<ofPolyline> outlines;
        size_t points;
        uint64_t crossings;
    };
    const Case cases[] = {
        {"square", {square(0, 0, 10)}, 4, 0},
        {"circle", {star(500, 1)}, 500, 0},
        {"pentagram", {star(5, 2)}, 5, 5},
        {"star 7/3", {star(7, 3)}, 7, 14},
        {"star 101/50", {star(101, 50)}, 101, 4949},
        // The first and the third edge cross in the middle.
        {"bow tie", {ofPolyline({{0, 0, 0}, {10, 10, 0}, {10, 0, 0}, {0, 10, 0}})}, 4, 1},
        {"two overlapping squares", {square(0, 0, 10), square(5, 5, 10)}, 8, 2},
        {"two apart", {square(0, 0, 10), square(20, 0, 10)}, 8, 0},
        {"short outlines are not filled", {ofPolyline({{0, 0, 0}, {10, 10, 0}}), star(5, 2)}, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ofTessellationWork work = ofMeasureTessellation(c.outlines, UINT64_MAX);
        EXPECT_TRUE(work.complete);
        EXPECT_EQ(work.points, c.points);
        EXPECT_EQ(work.crossings, c.crossings);
        EXPECT_GE(work.edgePairs, work.crossings);
    }
}

// A measure that stops at its limit keeps its own cost bounded whatever the outlines.
TEST(Path, TessellationWorkStopsAtThePairLimit) {
    const std::vector<ofPolyline> outlines{star(2001, 1000)};
    const ofTessellationWork whole = ofMeasureTessellation(outlines, UINT64_MAX);
    EXPECT_EQ(whole.crossings, 2001u * 999u);
    const ofTessellationWork cut = ofMeasureTessellation(outlines, 1000);
    EXPECT_FALSE(cut.complete);
    EXPECT_EQ(cut.edgePairs, 1000u);
    EXPECT_LE(cut.crossings, 1000u);
}
