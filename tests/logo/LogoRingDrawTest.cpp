/*
 * Renders the ring logo into small offscreen pixel buffers and samples single pixels to check
 * filled rings, outline mode, the end-colour fade, a standalone guide annulus and the renderer's
 * layout-check view. Expected points come from the ring radius R: centres 1.25 R apart, inner
 * radius 7/9 R, and a ring body sampled halfway between the two radii. Each test first asserts
 * that the fixture's window is ok, so drawing starts only after it exists.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "LogoDrawSupport.h"
#include "TestWindow.h"
#include "VelmarLogoRenderer.h"
#include "VelmarLogoRings.h"

using namespace velmar_rings;

namespace {

class LogoRingDraw : public ::testing::Test {
protected:
    // A failed window aborts the test before any draw call is made.
    void SetUp() override { ASSERT_TRUE(window.ok()); }
    testing_support::TestWindow window{64, 64};
};

MaskMetrics metricsOf(float radius, float centerY, bool outline) {
    MaskMetrics m;
    m.radius = radius;
    m.centerY = centerY;
    m.outline = outline;
    m.frameWidth = 400;
    m.frameHeight = 200;
    return m;
}

// Takes the brightest blue over five rows, y - 2 to y + 2, so a thin line that rasterises a pixel
// or two off still matches.
int maxBlueAround(const ofPixels& p, int x, int y) {
    int best = 0;
    for (int dy = -2; dy <= 2; ++dy) best = std::max(best, int(p.getColor(x, y + dy).b));
    return best;
}

}  // namespace

TEST_F(LogoRingDraw, FilledRingsAtTheMetricsCentre) {
    // R = 40: centres 50 apart at -75, -25, 25, 75 around (200, 110).
    const ofPixels p = logo_test::drawOffscreen(400, 200, [] {
        ofPushMatrix();
        ofTranslate(200, 100);
        ofSetColor(255, 0, 0);
        drawRings(0.5, metricsOf(40, 10, false));
        ofPopMatrix();
    });
    const ofColor red(255, 0, 0, 255), black(0, 0, 0, 255);
    // At phase 0.5 the ring body runs from 31.1 to 40 px, so its midpoint lies about 35.6 px from
    // each centre.
    const float body = (40 + 40 * 7.0f / 9) / 2;
    for (int c : {125, 175, 225, 275}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(p.getColor(c, 110), black);                // hole
        EXPECT_EQ(p.getColor(c, int(110 - body)), red);      // top of the ring
        EXPECT_EQ(p.getColor(c, int(110 + body)), red);      // bottom
    }
    // These midpoints between neighbouring centres lie 25 px from both centres, inside both inner
    // circles of 31.1 px, so the overlapping holes stay empty.
    for (int lens : {150, 200, 250}) EXPECT_EQ(p.getColor(lens, 110), black) << lens;
    EXPECT_EQ(p.getColor(int(125 - body), 110), red);  // left end
    EXPECT_EQ(p.getColor(200, 30), black);              // above the row
    // Nothing for phase 0 and from phase 1 on.
    for (double phase : {0.0, 1.0}) {
        const ofPixels none = logo_test::drawOffscreen(400, 200, [&] {
            ofTranslate(200, 100);
            drawRings(phase, metricsOf(40, 10, false));
        });
        EXPECT_EQ(none.getColor(125, int(110 - body)), black);
    }
}

TEST_F(LogoRingDraw, OutlineModeDrawsThinBlueLines) {
    const ofPixels p = logo_test::drawOffscreen(400, 200, [] {
        ofTranslate(200, 100);
        drawRings(0.5, metricsOf(40, 0, true));
    });
    // The top of the leftmost ring's outer circle is a blue line; its body is empty.
    EXPECT_EQ(maxBlueAround(p, 125, 60), 237);
    // At 35 px above the centre the point lies between the two circles, which outline mode leaves
    // black.
    EXPECT_EQ(p.getColor(125, 100 - 35), ofColor(0, 0, 0, 255));
    EXPECT_EQ(maxBlueAround(p, 125, 100 - 31), 237);  // inner circle at 7/9 R
}

TEST_F(LogoRingDraw, EndColourFadesInOverTheFrame) {
    struct Case {
        double time;
        int red;
    };
    // The expected reds fit a straight rise from 0 at 3.9 s to 255 at 4.4 s, truncated: 0.26 s ×
    // 510 = 132.6 gives 132 at 4.16 s.
    for (const Case& c : {Case{3.9, 0}, Case{3.92, 10}, Case{4.16, 132}, Case{4.4, 255}, Case{6, 255}}) {
        SCOPED_TRACE(c.time);
        MaskMetrics m = metricsOf(40, 0, false);
        m.endColor = ofColor(255, 0, 0, 255);
        const ofPixels p = logo_test::drawOffscreen(400, 200, [&] {
            ofEnableAlphaBlending();
            drawEndingBelow(c.time, m);
        });
        // Opposite corners both carry the colour, so the fill covers the whole 400 x 200 frame.
        EXPECT_NEAR(p.getColor(1, 1).r, c.red, 1);
        EXPECT_NEAR(p.getColor(398, 198).r, c.red, 1);
    }
}

TEST_F(LogoRingDraw, GuideRingIsAFilledAnnulus) {
    const ofPixels p = logo_test::drawOffscreen(200, 200, [] {
        ofSetColor(0, 255, 0);
        // Distances 60 to 80 from (100, 100) are filled: the sampled points at 70 are green, while
        // the centre and the point at 85 are not.
        drawRing(100, 100, 60, 80);
        drawRing(30, 30, 10, 10);  // equal radii: nothing
    });
    EXPECT_EQ(p.getColor(100, 100).g, 0);
    EXPECT_EQ(p.getColor(100, 30).g, 255);
    EXPECT_EQ(p.getColor(170, 100).g, 255);
    EXPECT_EQ(p.getColor(100, 185).g, 0);
    EXPECT_EQ(p.getColor(30, 30).g, 0);
}

TEST_F(LogoRingDraw, LayoutCheckFitsTheFootageAndDrawsGuidesOnRequest) {
    VelmarLogoRenderer renderer;
    renderer.setType(VelmarLogoRenderer::Ending);
    ofTexture footage;
    footage.allocate(160, 90, GL_RGBA);
    // 16:9 into 400 x 400: frame (0, 87.5, 400, 225); R = 225 / 6 = 37.5.
    const float r = 37.5f, d = 1.25f * r;
    // The sampled pixel is 75 px left of the leftmost ring centre (about 129.7) and 33 px below
    // the row, about 83 px from that centre and outside every logo ring, so only a guide can
    // colour it.
    const int guideX = int(200 - 1.5f * d - 2 * r);
    const int bodyY = int(200 + (r + r * 7 / 9) / 2);
    ofRectangle placed;
    for (bool guides : {false, true}) {
        SCOPED_TRACE(guides);
        const ofPixels p = logo_test::drawOffscreen(400, 400, [&] {
            placed = renderer.drawDebug(ofRectangle(0, 0, 400, 400), footage, guides);
        });
        EXPECT_EQ(placed, ofRectangle(0, 87.5f, 400, 225));
        EXPECT_EQ(maxBlueAround(p, int(200 - 1.5f * d), int(200 - r)), 237);  // outline of the leftmost ring
        EXPECT_EQ(p.getColor(int(200 - 1.5f * d), bodyY), ofColor(0, 0, 0, 255));  // no fill, no footage
        const ofColor guide = p.getColor(guideX, bodyY);
        if (guides) {
            // The current colour, (0, 150, 237) at alpha 200, over black.
            EXPECT_NEAR(guide.b, 237 * 200 / 255, 1);
            EXPECT_NEAR(guide.g, 150 * 200 / 255, 1);
        } else {
            EXPECT_EQ(guide, ofColor(0, 0, 0, 255));
        }
    }
    // Offset areas move the placed frame along.
    logo_test::drawOffscreen(400, 400, [&] { placed = renderer.drawDebug(ofRectangle(10, 20, 400, 400), footage, false); });
    EXPECT_EQ(placed, ofRectangle(10, 107.5f, 400, 225));
}
