#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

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

// A claim 200 wide (x0 = -100): every line must fit into 200, the phone and
// the website together with a space between them.
// The claim's lowest line: the main list scaled into its rectangle, and a
// second line only where it reaches lower (or has any size at all).
TEST(LogoClaimLayout, ClaimBottomIsTheLowerOfMainAndSecondLine) {
    // Main bounds 50 x 10 into 200 x 40: four units of rectangle per unit.
    const ofRectangle rect(-100, -20, 200, 40), main(10, 5, 50, 10);
    const struct {
        const char* what;
        ofRectangle line2;
        float bottom;
    } cases[] = {
        {"no second line", ofRectangle(0, 0, 0, 0), 20},
        {"a second line inside the main list", ofRectangle(10, 6, 30, 3), 20},
        {"a second line 3 units below the main list", ofRectangle(10, 12, 30, 6), 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(claimBottom(rect, main, c.line2), c.bottom);
    }
}

// Rows of size 10 every 12 units from 100 (the website on the phone's row),
// a font of ascender 8, descender -2 and capitals 7 high: a row gap of 5. In
// a frame 400 high the lowest descender may go down to 180.
TEST(LogoClaimLayout, DealerRowsKeepClearOfTheClaim) {
    const RowFontMetrics font{8, -2, 12.5f, 7};
    const auto rows = [] {
        DealerTextLayout layout;
        layout.fontSize = 10;
        layout.rowStep = 12;
        layout.boxHeight = 12;
        for (float b : {100.0f, 112.0f, 124.0f, 136.0f, 136.0f}) {
            layout.rows.push_back({0, 0, b, false, kui::H_ALIGN_LEFT});
        }
        return layout;
    };
    const auto baselines = [](const DealerTextLayout& layout) {
        std::vector<float> b;
        for (const DealerTextRow& row : layout.rows) b.push_back(row.baseline);
        return b;
    };
    const std::vector<float> plain = {100, 112, 124, 136, 136};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Far enough below (the ascender at 92, a gap of 5 from 87), or no claim
    // that can be placed, or a claim below the rows' floor: the rows stay.
    for (float bottom : {80.0f, 87.0f, nan, 190.0f}) {
        SCOPED_TRACE(bottom);
        DealerTextLayout layout = rows();
        keepRowsBelowClaim(layout, bottom, font, 400);
        EXPECT_EQ(baselines(layout), plain);
        EXPECT_EQ(layout.fontSize, 10);
        EXPECT_EQ(layout.rowStep, 12);
    }
    {
        // A claim down to 90: the rows move 3 down, their size kept.
        DealerTextLayout layout = rows();
        keepRowsBelowClaim(layout, 90, font, 400);
        EXPECT_EQ(baselines(layout), (std::vector<float>{103, 115, 127, 139, 139}));
        EXPECT_EQ(layout.fontSize, 10);
        EXPECT_EQ(layout.rowStep, 12);
        EXPECT_EQ(layout.boxHeight, 12);
    }
    {
        // A claim down to 160: 20 units left for a block of 5 + 8 + 36 + 2 =
        // 51, so everything shrinks to 20/51.
        DealerTextLayout layout = rows();
        keepRowsBelowClaim(layout, 160, font, 400);
        const float s = 20.0f / 51;
        EXPECT_FLOAT_EQ(layout.fontSize, 10 * s);
        EXPECT_FLOAT_EQ(layout.rowStep, 12 * s);
        EXPECT_FLOAT_EQ(layout.boxHeight, 12 * s);
        const std::vector<float> b = baselines(layout);
        ASSERT_EQ(b.size(), 5u);
        EXPECT_NEAR(b[0], 160 + 13 * s, 1e-3);  // the shrunk gap and ascender below the claim
        EXPECT_NEAR(b[3], 180 - 2 * s, 1e-3);   // the shrunk descender on the floor
        EXPECT_NEAR(b[1] - b[0], 12 * s, 1e-3);
        EXPECT_EQ(b[4], b[3]);
    }
    DealerTextLayout none;
    keepRowsBelowClaim(none, 160, font, 400);
    EXPECT_TRUE(none.rows.empty());
}

TEST(LogoClaimLayout, DealerRowsShrinkJustEnoughToFitTheirLine) {
    const DealerTextLayout layout = dealerTextLayout(VelmarLogoRenderer::Dealership, -100, 1080, -5, 25);
    ASSERT_FLOAT_EQ(layout.lineWidth, 200);
    ASSERT_FLOAT_EQ(layout.boxWidth, 64);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float widths[5];  // name, street, city, phone, website at the layout's size
        float space;
        float lineScale[4];  // exact fit of each line: name, street, city, phone and website; 1 keeps the size
        float phoneBox, websiteBox;  // planned box widths on the shared line
    };
    const Case cases[] = {
        {"everything fits", {150, 120, 60, 80, 100}, 5, {1, 1, 1, 1}, 64, 64},
        {"phone, space and website just fill the width", {40, 40, 40, 95, 100}, 5, {1, 1, 1, 1}, 64, 64},
        {"a line exactly as wide as the claim", {200, 10, 10, 10, 10}, 5, {1, 1, 1, 1}, 64, 64},
        {"phone and website overlap", {40, 40, 40, 120, 130}, 10, {1, 1, 1, 200.0f / 260}, 64, 64},
        {"long name and street", {400, 250, 60, 10, 10}, 5, {0.5f, 0.8f, 1, 1}, 64, 64},
        // The short phone's box would reach over the long website: they meet halfway.
        {"long website", {40, 40, 40, 20, 300}, 5, {1, 1, 1, 200.0f / 325}, -1, -1},
        {"website wider than its box, fitting", {40, 40, 40, 20, 150}, 5, {1, 1, 1, 1}, 35, 165},
        {"empty and unmeasurable texts", {0, nan, -3, 0, 0}, 5, {1, 1, 1, 1}, 64, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<float> widths(c.widths, c.widths + 5);
        const std::vector<DealerRowFit> fits = fitDealerRows(layout, widths, c.space);
        ASSERT_EQ(fits.size(), 5u);
        const int lineOf[5] = {0, 1, 2, 3, 3};
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            const float exact = c.lineScale[lineOf[i]];
            const DealerRowFit& f = fits[size_t(i)];
            EXPECT_EQ(f.box.y, layout.rows[size_t(i)].baseline);
            if (exact == 1) {
                // Drawn exactly as the layout has it.
                EXPECT_EQ(f.fontSize, layout.fontSize);
                EXPECT_EQ(f.box.height, layout.boxHeight);
            } else {
                // Just small enough: within a thousandth of the exact fit, never above it.
                EXPECT_LE(f.fontSize, layout.fontSize * exact);
                EXPECT_GE(f.fontSize, layout.fontSize * exact * 0.999f);
                EXPECT_FLOAT_EQ(f.box.height / layout.boxHeight, f.fontSize / layout.fontSize);
            }
            if (i < 4) {
                EXPECT_EQ(f.box.x, -100);
            }
        }
        // The shared line at its drawn size: a space apart and inside the claim.
        const DealerRowFit &phone = fits[3], &site = fits[4];
        const float s = phone.fontSize / layout.fontSize;
        EXPECT_EQ(site.fontSize, phone.fontSize);
        const float phoneEnd = -100 + std::max(0.0f, c.widths[3]) * s;
        const float siteStart = 100 - std::max(0.0f, c.widths[4]) * s;
        EXPECT_GE(siteStart - phoneEnd, c.space * s - 1e-4f);
        // The website still ends on the claim's right edge; the boxes, as the
        // field widens them to their texts, do not reach into each other.
        EXPECT_EQ(site.box.x + site.box.width, 100);
        const float phoneBoxEnd = std::max(phone.box.x + phone.box.width, phoneEnd);
        const float siteBoxStart = std::min(site.box.x, siteStart);
        EXPECT_LE(phoneBoxEnd, siteBoxStart + 1e-4f);
        if (c.phoneBox > 0) {
            EXPECT_FLOAT_EQ(phone.box.width, c.phoneBox);
            EXPECT_FLOAT_EQ(site.box.width, c.websiteBox);
        } else {
            // Halfway between the texts.
            EXPECT_NEAR(phone.box.x + phone.box.width, (phoneEnd + siteStart) / 2, 1e-3);
        }
    }

    // Without a claim width there is nothing to fit into: the sizes stay.
    const DealerTextLayout none = dealerTextLayout(VelmarLogoRenderer::Dealership, 0, 1080, -5, 25);
    for (const DealerRowFit& f : fitDealerRows(none, {50, 50, 50, 50, 50}, 5)) EXPECT_EQ(f.fontSize, none.fontSize);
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
