#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "LogoDrawSupport.h"
#include "TestWindow.h"
#include "VelmarLogoClaimLayout.h"

using namespace velmar_claim;

TEST(LogoClaimLayout, StepPerType) {
    struct Case {
        VelmarLogoRenderer::Type type;
        bool claim, texts, bottom;
        float a, b;
    };
    const Case cases[] = {
        {VelmarLogoRenderer::Ending, true, false, true, 3.08f, 3.32f},
        {VelmarLogoRenderer::Dealership, true, true, false, 1.56f, 1.84f},
        {VelmarLogoRenderer::EndingUS, true, false, true, 1.36f, 1.52f},
        {VelmarLogoRenderer::DealershipUS, false, true, false, 1.36f, 1.52f},
        {VelmarLogoRenderer::Opener, false, false, false, 0, 0},
        {VelmarLogoRenderer::ShortClip, false, false, false, 0, 0},
        {VelmarLogoRenderer::Type(8), false, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        const ClaimStep s = claimStepFor(c.type);
        EXPECT_EQ(s.claim, c.claim);
        EXPECT_EQ(s.texts, c.texts);
        EXPECT_EQ(s.bottomLine, c.bottom);
        EXPECT_EQ(s.windowStart, c.a);
        EXPECT_EQ(s.windowEnd, c.b);
    }
}

TEST(LogoClaimLayout, OpacityOverTheWindow) {
    EXPECT_EQ(claimAlpha(3.0, 3.08f, 3.32f), -1);
    EXPECT_EQ(claimAlpha(3.08, 3.08f, 3.32f), 0);  // nothing drawn at the window's start
    EXPECT_EQ(claimAlpha(3.2, 3.08f, 3.32f), 127);  // the single-precision map gives 0.50000048
    EXPECT_EQ(claimAlpha(3.32, 3.08f, 3.32f), 255);
    EXPECT_EQ(claimAlpha(3.5, 3.08f, 3.32f), 255);
}

TEST(LogoClaimLayout, ClaimRectanglesBesideTheRings) {
    const ofRectangle bounds(0, 0, 684, 335);
    ofRectangle rect;

    // Ending U.S. at 1920 x 1080, ring size 0: R = 135, S = 168.75.
    EXPECT_FLOAT_EQ(claimLeftEdge(VelmarLogoRenderer::EndingUS, 135), -148.125f);
    ASSERT_TRUE(claimRect(VelmarLogoRenderer::EndingUS, 135, 1080, bounds, rect));
    EXPECT_FLOAT_EQ(rect.x, -148.125f);
    EXPECT_FLOAT_EQ(rect.width, 296.25f);
    EXPECT_FLOAT_EQ(rect.height, 296.25f * 335 / 684);
    EXPECT_NEAR(rect.y + rect.height, 432, 1e-3);

    // Ending: centred on the frame, from the left edge of the leftmost hole.
    ASSERT_TRUE(claimRect(VelmarLogoRenderer::Ending, 180, 1080, bounds, rect));
    EXPECT_FLOAT_EQ(rect.x, -140 - 337.5f);
    EXPECT_FLOAT_EQ(rect.width, 955);
    EXPECT_FLOAT_EQ(rect.y, -rect.height / 2);
    EXPECT_NEAR(claimLeftEdge(VelmarLogoRenderer::Dealership, 100), -265.278, 1e-3);
    EXPECT_FLOAT_EQ(claimLeftEdge(VelmarLogoRenderer::DealershipUS, 100), claimLeftEdge(VelmarLogoRenderer::Dealership, 100));

    // A claim without a usable main list is skipped, never divided by.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const ofRectangle& bad : {ofRectangle(0, 0, 0, 0), ofRectangle(0, 0, 10, 0), ofRectangle(0, 0, 0, 10),
                                   ofRectangle(0, 0, nan, 10), ofRectangle(0, 0, 10, inf)}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(claimRect(VelmarLogoRenderer::Ending, 180, 1080, bad, rect));
    }
    // The missing-file state (0, 0, 1, 1) gives a square rectangle.
    ASSERT_TRUE(claimRect(VelmarLogoRenderer::Ending, 180, 1080, ofRectangle(0, 0, 1, 1), rect));
    EXPECT_FLOAT_EQ(rect.height, rect.width);
}

TEST(LogoClaimLayout, DealerTextRows) {
    const float r = 100;
    const float x0 = claimLeftEdge(VelmarLogoRenderer::Dealership, r);
    const float w = -2 * x0;
    EXPECT_NEAR(w / r, 5.3056, 1e-3);
    EXPECT_NEAR(dealerFontSize(x0) / r, 0.1753, 1e-4);

    const float descender = -5, lineHeight = 25;
    DealerTextLayout layout = dealerTextLayout(VelmarLogoRenderer::Dealership, x0, 1080, descender, lineHeight);
    EXPECT_FLOAT_EQ(layout.rowStep, 24);
    EXPECT_FLOAT_EQ(layout.boxHeight, layout.fontSize + 5);
    EXPECT_FLOAT_EQ(layout.boxWidth, 800 * w / 2500);
    ASSERT_EQ(layout.rows.size(), 5u);
    const float y0 = 540 - 5 * 24;
    const float baselines[5] = {y0, y0 + 24, y0 + 48, y0 + 72, y0 + 72};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(layout.rows[i].field, i);
        EXPECT_FLOAT_EQ(layout.rows[i].baseline, baselines[i]);
        EXPECT_EQ(layout.rows[i].bold, i == 0 || i == 4);
        EXPECT_EQ(layout.rows[i].align, i == 4 ? kui::H_ALIGN_RIGHT : kui::H_ALIGN_LEFT);
        if (i < 4) {
            EXPECT_FLOAT_EQ(layout.rows[i].x, x0);
        }
    }
    // The website's box ends at the claim rectangle's right edge.
    EXPECT_FLOAT_EQ(layout.rows[4].x + layout.boxWidth, -x0);

    layout = dealerTextLayout(VelmarLogoRenderer::DealershipUS, x0, 1080, descender, lineHeight);
    EXPECT_FLOAT_EQ(layout.rows[0].baseline, 432 - 3 * 24);
}

namespace {

ofPath box(float x, float y, float w, float h, ofColor color) {
    ofPath p;
    p.rectangle(x, y, w, h);
    p.setFillColor(color);
    return p;
}

}  // namespace

TEST(LogoClaimLayout, DrawClaimScalesMainAndPutsTheBottomLineNearTheLowerEdge) {
    testing_support::TestWindow window(64, 64);
    ASSERT_TRUE(window.ok());

    VelmarLogoClaim claim;
    claim.paths[VelmarLogoClaim::Main].push_back(box(20, 10, 100, 50, ofColor(255, 0, 0, 255)));
    claim.paths[VelmarLogoClaim::Line2].push_back(box(20, 60, 50, 10, ofColor(0, 0, 255, 255)));
    claim.paths[VelmarLogoClaim::Bottom].push_back(box(30, 100, 20, 10, ofColor(0, 255, 0, 255)));
    for (int d = 0; d < 3; ++d) claim.bounds[d] = VelmarLogoClaim::getBounds(claim.paths[d]);
    ASSERT_EQ(claim.bounds[VelmarLogoClaim::Main], ofRectangle(20, 10, 100, 50));
    ASSERT_EQ(claim.bounds[VelmarLogoClaim::Bottom], ofRectangle(30, 100, 20, 10));

    MaskMetrics metrics;
    metrics.frameWidth = 400;
    metrics.frameHeight = 400;
    // Main bounds 100 x 50 scaled 1.6 into a rectangle centred on the frame.
    const ofRectangle rect(-80, -40, 160, 80);
    const ofPixels pixels = logo_test::drawOffscreen(400, 400, [&] {
        ofEnableAlphaBlending();
        ofPushMatrix();
        ofTranslate(200, 200);
        drawClaim(metrics, claim, rect, 255, true);
        ofPopMatrix();
    });
    // Main claim fills the rectangle.
    EXPECT_EQ(pixels.getColor(200, 200), ofColor(255, 0, 0, 255));
    EXPECT_EQ(pixels.getColor(122, 162), ofColor(255, 0, 0, 255));
    EXPECT_EQ(pixels.getColor(117, 200), ofColor(0, 0, 0, 255));
    // Second line right below it, scaled the same way.
    EXPECT_EQ(pixels.getColor(150, 250), ofColor(0, 0, 255, 255));
    // Bottom line: 16 high with its lower edge at 0.45 x 400 below the centre.
    const int left = 200 - 80 + int(10 * 1.6f);
    EXPECT_EQ(pixels.getColor(left + 10, 378), ofColor(0, 255, 0, 255));
    EXPECT_EQ(pixels.getColor(left + 10, 366), ofColor(0, 255, 0, 255));
    EXPECT_EQ(pixels.getColor(left + 10, 382), ofColor(0, 0, 0, 255));
    EXPECT_EQ(pixels.getColor(left + 10, 361), ofColor(0, 0, 0, 255));

    // Half opacity changes every path's alpha and stays on the paths.
    const ofPixels faded = logo_test::drawOffscreen(400, 400, [&] {
        ofEnableAlphaBlending();
        ofPushMatrix();
        ofTranslate(200, 200);
        drawClaim(metrics, claim, rect, 127.9f, false);
        ofPopMatrix();
    });
    const ofColor half = faded.getColor(200, 200);
    EXPECT_NEAR(half.r, 127, 2);
    EXPECT_EQ(claim.paths[VelmarLogoClaim::Main][0].getFillColor().a, 127);
    // Without the bottom flag the bottom line is not drawn.
    EXPECT_EQ(faded.getColor(left + 10, 372), ofColor(0, 0, 0, 255));
}
