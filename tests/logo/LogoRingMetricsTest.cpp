/*
 * Checks the ring metrics the renderer's config reports for each logo type and frame shape: the
 * minimum and maximum ring radius, the vertical band the rings may move in, and the MaskMetrics
 * built from them. Only ShortClip gets a band, below or above the frame centre by position, and
 * the band collapses when the ring is too large. MaskMetrics blends its radius between minimum and
 * maximum by ringSize and places its centre in the band by verticalPosition.
 */
#include <gtest/gtest.h>

#include "MaskMetrics.h"
#include "VelmarLogoRenderer.h"

using Type = VelmarLogoRenderer::Type;

namespace {

struct Radii {
    double min, max;
};

// Pre-fills the band with 9s so a call that leaves it untouched is caught; min and max come back
// through reference arguments.
Radii hookRadii(VelmarLogoRenderer& r, double w, double h, ofRectangle* range = nullptr) {
    Radii out{};
    ofRectangle band(9, 9, 9, 9);
    r.config().ringMetrics(out.min, out.max, band, &r, w, h);
    if (range) *range = band;
    return out;
}

}  // namespace

TEST(LogoRingMetrics, RadiiPerTypeAndFrameShape) {
    struct Case {
        Type type;
        double w, h;
        double min, max;
    };
    const Case cases[] = {
        {VelmarLogoRenderer::Opener, 1920, 1080, 180, 1920 / 9.75},
        {VelmarLogoRenderer::Opener, 1440, 1080, 1440 / 9.75, 1440 / 9.75},
        {VelmarLogoRenderer::Opener, 1080, 1080, 1080 / 9.75, 1080 / 9.75},
        {VelmarLogoRenderer::Opener, 1080, 1920, 1080 / 11.5, 1080 / 9.75},
        {VelmarLogoRenderer::Opener, 1010, 1000, 1010 / 9.75, 1010 / 9.75},
        {VelmarLogoRenderer::Ending, 1920, 1080, 180, 1920 / 9.75},
        {VelmarLogoRenderer::Ending, 1440, 1080, 1440 / 9.75, 1440 / 9.75},
        {VelmarLogoRenderer::Ending, 1080, 1920, 1080 / 9.75, 1080 / 9.75},
        {VelmarLogoRenderer::Dealership, 1920, 1080, 180, 1920 / 9.75},
        {VelmarLogoRenderer::Dealership, 1010, 1000, 1010 / 9.75, 1010 / 9.75},
        {VelmarLogoRenderer::EndingUS, 1920, 1080, 135, 1920 / 13.75},
        {VelmarLogoRenderer::EndingUS, 1440, 1080, 1440 / 13.75, 1440 / 13.75},
        {VelmarLogoRenderer::EndingUS, 1080, 1080, 1080 / 13.75, 1080 / 13.75},
        {VelmarLogoRenderer::DealershipUS, 1080, 1920, 1080 / 13.75, 1080 / 13.75},
        // The 1.01 threshold: 1010 x 1000 counts as wide, a square frame not.
        {VelmarLogoRenderer::ShortClip, 1920, 1080, 1920 / 30.75, 1920 / 20.5},
        {VelmarLogoRenderer::ShortClip, 1440, 1080, 1440 / 30.75, 1440 / 20.5},
        {VelmarLogoRenderer::ShortClip, 1080, 1080, 1080 / 17.25, 1080 / 11.5},
        {VelmarLogoRenderer::ShortClip, 1080, 1920, 1080 / 17.25, 1080 / 11.5},
        {VelmarLogoRenderer::ShortClip, 1010, 1000, 1010 / 30.75, 1010 / 20.5},
    };
    VelmarLogoRenderer r;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.w << "x" << c.h);
        r.setType(c.type);
        ofRectangle range;
        const Radii radii = hookRadii(r, c.w, c.h, &range);
        EXPECT_DOUBLE_EQ(radii.min, c.min);
        EXPECT_DOUBLE_EQ(radii.max, c.max);
        if (c.type != VelmarLogoRenderer::ShortClip) {
            EXPECT_EQ(range, ofRectangle(0, 0, 0, 0));
        }
    }
    // Worked values.
    r.setType(VelmarLogoRenderer::ShortClip);
    Radii s = hookRadii(r, 1920, 1080);
    // Worked: 1920 / 20.5 = 93.66 and 1920 / 30.75 = 62.44; the square frame divides 1080 by 11.5
    // and by 17.25 instead.
    EXPECT_NEAR(s.max, 93.66, 0.005);
    EXPECT_NEAR(s.min, 62.44, 0.005);
    s = hookRadii(r, 1080, 1080);
    EXPECT_NEAR(s.max, 93.91, 0.005);
    EXPECT_NEAR(s.min, 62.61, 0.005);
    r.setType(VelmarLogoRenderer::Opener);
    s = hookRadii(r, 1080, 1920);
    // For a portrait Opener, the minimum 1080 / 11.5 = 93.91 is below the maximum 1080 / 9.75 =
    // 110.77.
    EXPECT_NEAR(s.min, 93.91, 0.005);
    EXPECT_NEAR(s.max, 110.77, 0.005);
}

TEST(LogoRingMetrics, ShortVersionBandByPosition) {
    VelmarLogoRenderer r;
    r.setType(VelmarLogoRenderer::ShortClip);
    r.look.ringSize = 0;
    const float rr = float(1920 / 30.75);

    r.look.position = 1;  // bottom
    ofRectangle range;
    hookRadii(r, 1920, 1080, &range);
    // With rr ≈ 62.44, the bottom band runs from rr + 180 ≈ 242.44 to 540 - 3rr ≈ 352.68, measured
    // from the frame centre with positive y towards the bottom.
    EXPECT_FLOAT_EQ(range.y, rr + 180);
    EXPECT_FLOAT_EQ(range.y + range.height, 540 - 3 * rr);
    EXPECT_EQ(range.x, 0);
    EXPECT_EQ(range.width, 0);

    r.look.position = 0;  // top
    hookRadii(r, 1920, 1080, &range);
    // The top band mirrors the bottom one about the centre.
    EXPECT_FLOAT_EQ(range.y, 3 * rr - 540);
    EXPECT_FLOAT_EQ(range.y + range.height, -180 - rr);

    r.look.position = 2;  // middle
    hookRadii(r, 1920, 1080, &range);
    EXPECT_EQ(range, ofRectangle(0, 0, 0, 0));

    // The ring size enters the band through the blended radius.
    r.look.position = 1;
    r.look.ringSize = 0.5;
    hookRadii(r, 1920, 1080, &range);
    // The blended radius is halfway, (93.66 + 62.44) / 2 ≈ 78.05, so the band starts at about
    // 258.05.
    EXPECT_FLOAT_EQ(range.y, float((1920 / 20.5 + 1920 / 30.75) / 2) + 180);
}

TEST(LogoRingMetrics, MaskMetricsCentreFollowsTheVerticalPosition) {
    VelmarLogoRenderer r;
    r.setType(VelmarLogoRenderer::ShortClip);
    const float rr = float(1920 / 30.75);
    struct Case {
        int position;
        float v;
        float centerY;
    };
    // v = 0 keeps the rings at the end of the band nearer the frame centre.
    const Case cases[] = {
        {1, 0, rr + 180},       {1, 1, 540 - 3 * rr},  {1, 0.5f, (rr + 180 + 540 - 3 * rr) / 2},
        {0, 0, -180 - rr},      {0, 1, 3 * rr - 540},  {2, 0.7f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << " " << c.v);
        r.look.position = c.position;
        r.look.verticalPosition = c.v;
        const MaskMetrics m = MaskMetrics::forRenderer(r, 1920, 1080, false);
        // centerY runs from the band end nearer the centre at v = 0 to the far end at v = 1; on
        // the bottom band at v = 0.5 it is (242.44 + 352.68) / 2 ≈ 297.56.
        EXPECT_NEAR(m.centerY, c.centerY, 1e-3);
        EXPECT_EQ(m.centerX, 0);
        EXPECT_EQ(m.position, c.position);
        EXPECT_TRUE(m.sizeAdjustable);
        EXPECT_DOUBLE_EQ(m.radius, 1920 / 30.75);
    }
}

TEST(LogoRingMetrics, TooLargeARingCollapsesTheBand) {
    VelmarLogoRenderer r;
    r.setType(VelmarLogoRenderer::ShortClip);
    r.look.ringSize = 1;  // rr = 1080 / 11.5 > 1080 / 12
    const float rr = float(1080 / 11.5);
    for (float v : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(v);
        r.look.verticalPosition = v;
        r.look.position = 1;
        MaskMetrics m = MaskMetrics::forRenderer(r, 1080, 1080, false);
        // With rr ≈ 93.91, the band would run from 273.91 to 540 - 281.74 = 258.26, ending before
        // it starts, so it collapses to zero height at its start and verticalPosition no longer
        // moves the centre.
        EXPECT_EQ(m.range.height, 0);
        EXPECT_FLOAT_EQ(m.centerY, rr + 180);
        r.look.position = 0;
        m = MaskMetrics::forRenderer(r, 1080, 1080, false);
        EXPECT_EQ(m.range.height, 0);
        EXPECT_FLOAT_EQ(m.centerY, -180 - rr);
    }
}

TEST(LogoRingMetrics, MaskMetricsBlendAndAdjustability) {
    struct Case {
        Type type;
        double w, h;
        bool adjustable;
    };
    const Case cases[] = {
        {VelmarLogoRenderer::Ending, 1920, 1080, true},      {VelmarLogoRenderer::Ending, 1440, 1080, false},
        {VelmarLogoRenderer::Ending, 1080, 1080, false},     {VelmarLogoRenderer::Opener, 1080, 1920, true},
        {VelmarLogoRenderer::EndingUS, 1920, 1080, true},    {VelmarLogoRenderer::EndingUS, 1440, 1080, false},
        {VelmarLogoRenderer::EndingUS, 1100, 800, false},    {VelmarLogoRenderer::DealershipUS, 1010, 1000, false},
        {VelmarLogoRenderer::ShortClip, 1010, 1000, true},
    };
    VelmarLogoRenderer r;
    r.look.ringSize = 0.25;
    r.look.position = 1;  // ignored by types without a ring position
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.w << "x" << c.h);
        r.setType(c.type);
        // The last argument sets the outline flag, which comes back unchanged.
        const MaskMetrics m = MaskMetrics::forRenderer(r, c.w, c.h, true);
        // In these cases, size adjustment is allowed for 16:9 and portrait frames and for
        // ShortClip at 1010 x 1000, but not for 4:3, square or 1100 x 800 frames of the other
        // types.
        EXPECT_EQ(m.sizeAdjustable, c.adjustable);
        // A ringSize of 0.25 weights the maximum by a quarter and the minimum by three quarters.
        EXPECT_DOUBLE_EQ(m.radius, m.radiusMax * 0.25 + 0.75 * m.radiusMin);
        EXPECT_TRUE(m.outline);
        if (c.type != VelmarLogoRenderer::ShortClip) {
            // These types report position 2 and centerY 0, even though look.position is 1.
            EXPECT_EQ(m.position, 2);
            EXPECT_EQ(m.centerY, 0);
        }
    }
}
