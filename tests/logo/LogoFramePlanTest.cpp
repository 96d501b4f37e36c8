#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <vector>

#include "VelmarLogoFramePlan.h"
#include "VelmarLogoRenderer.h"

using velmar_frame::FramePlan;
using velmar_frame::planFrame;
using R = VelmarLogoRenderer;

namespace {

constexpr float kW = 480, kH = 270;

// Dealer rows without the toolkit's fonts.
velmar_claim::RowFontMetrics fixedFontMetrics(float) {
    velmar_claim::RowFontMetrics m;
    m.ascender = 8;
    m.descender = -2;
    m.lineHeight = 10;
    m.capHeight = 7;
    return m;
}

FramePlan planAt(R& renderer, double time, double clipDuration, double fps) {
    return planFrame(renderer, ofRectangle(0, 0, kW, kH), R::Clock{time, clipDuration, fps}, kW, kH,
                     fixedFontMetrics);
}

constexpr int kNoClaimStep = -9;
constexpr double kAny = -1;

struct Row {
    R::Type type;
    double time;
    double clipDuration;
    double fps;
    bool shaderStep;
    bool ringsDrawn;
    double phase;  // kAny: not checked
    int red, green, blue;
    int backdrop;
    int claimAlpha;  // kNoClaimStep: the claim step does not run
    bool dropThis;
    double effectiveTime;
};

std::ostream& operator<<(std::ostream& out, const Row& r) {
    return out << "type " << int(r.type) << " at " << r.time << " (clip " << r.clipDuration << " @ " << r.fps
               << ")";
}

// Plans each row's frame and compares it with the row, the phase within tolerance.
void expectPlans(const std::vector<Row>& rows, double tolerance) {
    R renderer;
    renderer.claimSvg.bounds[VelmarLogoClaim::Main] = ofRectangle(0, 0, 100, 20);
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row));
        renderer.setType(row.type);
        const FramePlan p = planAt(renderer, row.time, row.clipDuration, row.fps);
        EXPECT_EQ(p.scripted, int(row.type) >= 0 && int(row.type) <= 5);
        EXPECT_EQ(p.shaderStep, row.shaderStep);
        EXPECT_EQ(p.rings.drawn, row.ringsDrawn);
        if (row.ringsDrawn) {
            if (row.phase != kAny) {
                EXPECT_NEAR(p.rings.phase, row.phase, tolerance);
            }
            EXPECT_EQ(p.rings.weights.red, row.red);
            EXPECT_EQ(p.rings.weights.green, row.green);
            EXPECT_EQ(p.rings.weights.blue, row.blue);
        }
        EXPECT_EQ(p.backdropAlpha, row.backdrop);
        EXPECT_EQ(p.footageShows, row.backdrop < 255) << "the opaque end colour hides the footage";
        if (row.claimAlpha == kNoClaimStep) {
            EXPECT_FALSE(p.claim.runs);
        } else {
            EXPECT_TRUE(p.claim.runs);
            EXPECT_EQ(p.claim.alpha, row.claimAlpha);
        }
        EXPECT_EQ(p.dropThis, row.dropThis);
        EXPECT_NEAR(p.effectiveTime, row.effectiveTime, 1e-6);
    }
}

}  // namespace

TEST(LogoFramePlan, ScriptsAtTheirWorkedTimes) {
    const std::vector<Row> rows = {
        // The Ending: grows (blue ramps in the first 0.05 s), holds, changes, holds, shrinks.
        {R::Ending, 0, 5, 25, true, true, 0, 255, 0, 0, -1, -1, false, 0},
        {R::Ending, 0.025, 5, 25, true, true, 0.0012538, 255, 0, 127, -1, -1, false, 0.025},
        {R::Ending, 0.03, 5, 25, true, true, kAny, 255, 0, 152, -1, -1, false, 0.03},
        {R::Ending, 0.3, 5, 25, true, true, 0.19868, 255, 0, 255, -1, -1, false, 0.3},
        {R::Ending, 0.8, 5, 25, true, true, 0.5, 255, 0, 255, -1, -1, false, 0.8},
        {R::Ending, 1.5, 5, 25, true, true, 0.5, 127, 127, 255, -1, -1, false, 1.5},
        {R::Ending, 2.5, 5, 25, true, true, 0.5, 0, 255, 255, -1, -1, false, 2.5},
        {R::Ending, 3.1, 5, 25, true, true, 0.8424, 0, 255, 171, -1, 21, false, 3.1},
        {R::Ending, 3.08, 5, 25, true, true, 0.81306, 0, 255, 206, -1, 0, false, 3.08},
        {R::Ending, 3.2, 5, 25, true, true, 1.0, 0, 255, 0, -1, 127, false, 3.2},
        {R::Ending, 3.32, 5, 25, true, false, kAny, 0, 0, 0, -1, 255, false, 3.32},
        {R::Ending, 3.5, 5, 25, true, false, kAny, 0, 0, 0, -1, 255, false, 3.5},
        {R::Ending, 3.9, 5, 25, true, false, kAny, 0, 0, 0, -1, 255, false, 3.9},
        {R::Ending, 3.92, 5, 25, true, false, kAny, 0, 0, 0, 10, 255, false, 3.92},
        {R::Ending, 4.16, 5, 25, true, false, kAny, 0, 0, 0, 132, 255, false, 4.16},
        {R::Ending, 4.4, 5, 25, true, false, kAny, 0, 0, 0, 255, 255, false, 4.4},
        {R::Ending, 5.0001, 5, 25, true, false, kAny, 0, 0, 0, 255, 255, false, 5.0001},
        // The Dealership: end colour from 1.2 s, opaque from 1.8 s; its last
        // frame (within a frame period of the clip end) shows nothing else.
        {R::Dealership, 1.5, 3.84, 25, true, true, 0.867595, 0, 255, 231, 132, -1, false, 1.5},
        {R::Dealership, 1.7, 3.84, 25, true, false, kAny, 0, 0, 0, 214, 127, false, 1.7},
        {R::Dealership, 3.79, 3.84, 25, true, false, kAny, 0, 0, 0, 255, 255, false, 3.79},
        {R::Dealership, 3.81, 3.84, 25, false, false, kAny, 0, 0, 0, 255, kNoClaimStep, true, 3.81},
        // Without a known frame rate the clip's end is the limit.
        {R::Dealership, 3.81, 3.84, 0, true, false, kAny, 0, 0, 0, 255, 255, false, 3.81},
        {R::Dealership, 3.85, 3.84, 0, false, false, kAny, 0, 0, 0, 255, kNoClaimStep, true, 3.85},
        // The Short Version holds its solid rings to the clip end, then shows only the footage.
        {R::ShortClip, 1.2, 2, 25, true, true, 0.5, 127, 127, 255, -1, kNoClaimStep, false, 1.2},
        {R::ShortClip, 2, 2, 25, true, true, 0.5, 0, 255, 255, -1, kNoClaimStep, false, 2},
        {R::ShortClip, 2.0001, 2, 25, false, false, kAny, 0, 0, 0, -1, kNoClaimStep, false, 2.0001},
        // The Opener's time stops at 2 s: its rings keep holding.
        {R::Opener, 0.3, 2, 25, true, true, 0.19868, 255, 0, 255, -1, kNoClaimStep, false, 0.3},
        {R::Opener, 1, 2, 25, true, true, 0.5, 255, 0, 255, -1, kNoClaimStep, false, 1},
        {R::Opener, 5, 2, 25, true, true, 0.5, 255, 0, 255, -1, kNoClaimStep, false, 2},
        // The U.S. types stop at 2.5 s for the backdrop and the rings, not for the claim.
        {R::EndingUS, 1.26, 3, 25, true, true, 0.5, 0, 255, 255, 90, -1, false, 1.26},
        {R::EndingUS, 1.44, 3, 25, true, true, 0.5, 0, 255, 255, 142, 127, false, 1.44},
        {R::EndingUS, 5, 3, 25, true, true, 0.5, 0, 255, 255, 255, 255, false, 2.5},
        {R::DealershipUS, 5, 10, 25, true, true, 0.5, 0, 255, 255, 255, 255, false, 2.5},
        {R::DealershipUS, 3.81, 3.84, 25, false, false, kAny, 0, 0, 0, 255, kNoClaimStep, false, 2.5},
        // An unknown type draws only the footage.
        {R::Type(7), 1.5, 5, 25, false, false, kAny, 0, 0, 0, -1, kNoClaimStep, false, 1.5},
    };
    expectPlans(rows, 1e-4);
}

// Closed windows tested in order: at a boundary the earlier phase draws, and
// both sides agree. Each easing curve also at a quarter and three quarters of
// its span; expected values worked from the curves' polynomials.
TEST(LogoFramePlan, ScriptsAtPhaseAndFadeBoundariesAndUnevenEasingPoints) {
    const std::vector<Row> rows = {
        {R::Ending, 0.15, 5, 25, true, true, 0.04992145, 255, 0, 255, -1, -1, false, 0.15},
        {R::Ending, 0.45, 5, 25, true, true, 0.3868231, 255, 0, 255, -1, -1, false, 0.45},
        {R::Ending, 0.6, 5, 25, true, true, 0.5, 255, 0, 255, -1, -1, false, 0.6},
        {R::Ending, 1.0, 5, 25, true, true, 0.5, 255, 0, 255, -1, -1, false, 1.0},
        {R::Ending, 1.25, 5, 25, true, true, 0.5, 214, 40, 255, -1, -1, false, 1.25},
        {R::Ending, 1.75, 5, 25, true, true, 0.5, 40, 214, 255, -1, -1, false, 1.75},
        {R::Ending, 2.0, 5, 25, true, true, 0.5, 0, 255, 255, -1, -1, false, 2.0},
        {R::Ending, 2.8, 5, 25, true, true, 0.5, 0, 255, 255, -1, -1, false, 2.8},
        {R::Ending, 2.9, 5, 25, true, true, 0.5890828, 0, 255, 255, -1, -1, false, 2.9},
        {R::Ending, 3.05, 5, 25, true, true, 0.7705112, 0, 255, 240, -1, -1, false, 3.05},
        {R::Ending, 3.14, 5, 25, true, true, 0.9033998, 0, 255, 86, -1, 63, false, 3.14},
        {R::Ending, 3.15, 5, 25, true, true, 0.9190864, 0, 255, 65, -1, 74, false, 3.15},
        {R::Ending, 3.2001, 5, 25, true, false, kAny, 0, 0, 0, -1, 127, false, 3.2001},
        {R::Ending, 3.26, 5, 25, true, false, kAny, 0, 0, 0, -1, 191, false, 3.26},
        {R::Ending, 3.9199, 5, 25, true, false, kAny, 0, 0, 0, -1, 255, false, 3.9199},
        {R::Ending, 4.04, 5, 25, true, false, kAny, 0, 0, 0, 71, 255, false, 4.04},
        {R::Ending, 4.28, 5, 25, true, false, kAny, 0, 0, 0, 193, 255, false, 4.28},
        {R::Dealership, 0.1, 3.84, 25, true, true, 0.04992145, 255, 0, 255, -1, -1, false, 0.1},
        {R::Dealership, 0.3, 3.84, 25, true, true, 0.3868231, 255, 0, 255, -1, -1, false, 0.3},
        {R::Dealership, 0.4, 3.84, 25, true, true, 0.5, 255, 0, 255, -1, -1, false, 0.4},
        {R::Dealership, 0.56, 3.84, 25, true, true, 0.5, 255, 0, 255, -1, -1, false, 0.56},
        {R::Dealership, 0.67, 3.84, 25, true, true, 0.5, 214, 40, 255, -1, -1, false, 0.67},
        {R::Dealership, 0.89, 3.84, 25, true, true, 0.5, 40, 214, 255, -1, -1, false, 0.89},
        {R::Dealership, 1.0, 3.84, 25, true, true, 0.5, 0, 255, 255, -1, -1, false, 1.0},
        {R::Dealership, 1.1999, 3.84, 25, true, true, 0.5, 0, 255, 255, -1, -1, false, 1.1999},
        {R::Dealership, 1.2, 3.84, 25, true, true, 0.5, 0, 255, 255, 10, -1, false, 1.2},
        {R::Dealership, 1.31, 3.84, 25, true, true, 0.5803186, 0, 255, 255, 54, -1, false, 1.31},
        {R::Dealership, 1.35, 3.84, 25, true, true, 0.6340017, 0, 255, 255, 71, -1, false, 1.35},
        {R::Dealership, 1.49, 3.84, 25, true, true, 0.8529114, 0, 255, 240, 128, -1, false, 1.49},
        {R::Dealership, 1.53, 3.84, 25, true, true, 0.908761, 0, 255, 189, 144, -1, false, 1.53},
        {R::Dealership, 1.59, 3.84, 25, true, true, 0.9728117, 0, 255, 65, 169, 27, false, 1.59},
        {R::Dealership, 1.63, 3.84, 25, true, true, 0.9968623, 0, 255, 5, 185, 63, false, 1.63},
        {R::Dealership, 1.64, 3.84, 25, true, true, 1.000004, 0, 255, 0, 189, 72, false, 1.64},
        {R::Dealership, 1.6401, 3.84, 25, true, false, kAny, 0, 0, 0, 189, 72, false, 1.6401},
        {R::Dealership, 1.65, 3.84, 25, true, false, kAny, 0, 0, 0, 193, 81, false, 1.65},
        {R::Dealership, 1.77, 3.84, 25, true, false, kAny, 0, 0, 0, 242, 191, false, 1.77},
        {R::Dealership, 1.8, 3.84, 25, true, false, kAny, 0, 0, 0, 255, 218, false, 1.8},
        {R::EndingUS, 0.15, 3, 25, true, true, 0.04992145, 255, 0, 255, -1, -1, false, 0.15},
        {R::EndingUS, 0.45, 3, 25, true, true, 0.3868231, 255, 0, 255, -1, -1, false, 0.45},
        {R::EndingUS, 0.6, 3, 25, true, true, 0.5, 255, 0, 255, -1, -1, false, 0.6},
        {R::EndingUS, 0.7599, 3, 25, true, true, 0.5, 255, 0, 255, -1, -1, false, 0.7599},
        {R::EndingUS, 0.76, 3, 25, true, true, 0.5, 255, 0, 255, 10, -1, false, 0.76},
        {R::EndingUS, 0.8, 3, 25, true, true, 0.5, 255, 0, 255, 11, -1, false, 0.8},
        {R::EndingUS, 0.9, 3, 25, true, true, 0.5, 214, 40, 255, 20, -1, false, 0.9},
        {R::EndingUS, 1.01, 3, 25, true, true, 0.5, 117, 137, 255, 36, -1, false, 1.01},
        {R::EndingUS, 1.1, 3, 25, true, true, 0.5, 40, 214, 255, 53, -1, false, 1.1},
        {R::EndingUS, 1.2, 3, 25, true, true, 0.5, 0, 255, 255, 75, -1, false, 1.2},
        {R::EndingUS, 1.4, 3, 25, true, true, 0.5, 0, 255, 255, 129, 63, false, 1.4},
        {R::EndingUS, 1.48, 3, 25, true, true, 0.5, 0, 255, 255, 154, 191, false, 1.48},
        {R::EndingUS, 1.51, 3, 25, true, true, 0.5, 0, 255, 255, 164, 239, false, 1.51},
        {R::EndingUS, 1.76, 3, 25, true, true, 0.5, 0, 255, 255, 255, 255, false, 1.76},
        {R::DealershipUS, 0.7599, 3.84, 25, true, true, 0.5, 255, 0, 255, -1, -1, false, 0.7599},
        {R::DealershipUS, 0.76, 3.84, 25, true, true, 0.5, 255, 0, 255, 10, -1, false, 0.76},
        {R::DealershipUS, 1.4, 3.84, 25, true, true, 0.5, 0, 255, 255, 129, 63, false, 1.4},
        {R::ShortClip, 0.15, 2, 25, true, true, 0.04992145, 255, 0, 255, -1, kNoClaimStep, false, 0.15},
        {R::ShortClip, 0.45, 2, 25, true, true, 0.3868231, 255, 0, 255, -1, kNoClaimStep, false, 0.45},
        {R::ShortClip, 0.6, 2, 25, true, true, 0.5, 255, 0, 255, -1, kNoClaimStep, false, 0.6},
        {R::ShortClip, 0.8, 2, 25, true, true, 0.5, 255, 0, 255, -1, kNoClaimStep, false, 0.8},
        {R::ShortClip, 1.0, 2, 25, true, true, 0.5, 214, 40, 255, -1, kNoClaimStep, false, 1.0},
        {R::ShortClip, 1.4, 2, 25, true, true, 0.5, 40, 214, 255, -1, kNoClaimStep, false, 1.4},
        {R::ShortClip, 1.6, 2, 25, true, true, 0.5, 0, 255, 255, -1, kNoClaimStep, false, 1.6},
        {R::Opener, 0.15, 2, 25, true, true, 0.04992145, 255, 0, 255, -1, kNoClaimStep, false, 0.15},
        {R::Opener, 0.45, 2, 25, true, true, 0.3868231, 255, 0, 255, -1, kNoClaimStep, false, 0.45},
        {R::Opener, 0.6, 2, 25, true, true, 0.5, 255, 0, 255, -1, kNoClaimStep, false, 0.6},
    };
    expectPlans(rows, 1e-6);
}

// The last frame of a dealership clip starts one frame period before the
// clip's end. Its clock time comes from the frame's time minus the clip's
// start (the footage's end minus 3.84 s), which lands a few units in the last
// place away from clipDuration - 1/fps: that frame is still drawn whole, and
// the frame after it shows only the end colour.
TEST(LogoFramePlan, DealershipLastFrameIsDrawnAndTheOneAfterIsDropped) {
    struct Footage {
        double duration;
        double fps;
    };
    const Footage footage[] = {{10, 25}, {60, 25}, {12.5, 24}, {60, 30}, {10, 50}, {30, 50}};
    R renderer;
    renderer.claimSvg.bounds[VelmarLogoClaim::Main] = ofRectangle(0, 0, 100, 20);
    for (R::Type type : {R::Dealership, R::DealershipUS}) {
        renderer.setType(type);
        for (const Footage& f : footage) {
            const double clipStart = f.duration - 3.84;
            // The frame whose time is clipDuration - 1/fps after the clip's start.
            const long last = std::lround((clipStart + 3.84 - 1 / f.fps) * f.fps);
            for (long frame : {last, last + 1}) {
                const double t = double(frame) / f.fps - clipStart;
                SCOPED_TRACE(::testing::Message() << "type " << int(type) << ", " << f.duration << " s at " << f.fps
                                                  << " fps, frame " << frame << ", t = " << std::setprecision(17) << t);
                const FramePlan p = planAt(renderer, t, 3.84, f.fps);
                const bool drawn = frame == last;
                EXPECT_EQ(p.shaderStep, drawn);
                EXPECT_EQ(p.claim.runs, drawn);
                EXPECT_EQ(p.dropThis, type == R::Dealership && !drawn);
                EXPECT_EQ(p.backdropAlpha, 255);
            }
        }
    }
}

TEST(LogoFramePlan, MaskUniformsAndTheOpenersEaseToTheWholeFrame) {
    R renderer;
    renderer.look.maskZoom = 0.6;
    renderer.look.maskX = 0.4;
    renderer.look.maskY = -0.2;
    renderer.look.whiteRings = true;
    struct Case {
        R::Type type;
        double time;
        float zoom, x, y;
    };
    const Case cases[] = {
        {R::Opener, 0, 0.6f, 0.4f, -0.2f},
        {R::Opener, 1, 0.75f + 0.25f * 0.6f, 0.1f, -0.05f},  // k = 0.25
        {R::Opener, 2, 1, 0, 0},
        {R::Opener, 5, 1, 0, 0},
        {R::Ending, 1, 0.6f, 0.4f, -0.2f},
        {R::EndingUS, 5, 0.6f, 0.4f, -0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.type) << " at " << c.time);
        renderer.setType(c.type);
        const FramePlan p = planFrame(renderer, ofRectangle(0, 0, 400, 400), R::Clock{c.time, 5, 25}, 1920, 1080);
        EXPECT_NEAR(p.uniforms.maskZoom, c.zoom, 1e-6);
        EXPECT_NEAR(p.uniforms.maskX, c.x, 1e-6);
        EXPECT_NEAR(p.uniforms.maskY, c.y, 1e-6);
        EXPECT_EQ(p.uniforms.videoW, 1920);
        EXPECT_EQ(p.uniforms.videoH, 1080);
        EXPECT_EQ(p.uniforms.imgW, 400);
        EXPECT_EQ(p.uniforms.imgH, 225);
        EXPECT_EQ(p.uniforms.solidColorBrightness, 1);
    }
    renderer.look.whiteRings = false;
    EXPECT_EQ(planAt(renderer, 1, 5, 25).uniforms.solidColorBrightness, 0);
}

TEST(LogoFramePlan, LetterboxFitAndPlacedFrame) {
    R renderer;
    renderer.setType(R::Ending);
    struct Case {
        ofRectangle area;
        float videoW, videoH;
        ofRectangle fit, placed;
    };
    const Case cases[] = {
        // Wider footage than the area: bars above and below.
        {{20, 40, 360, 300}, 1920, 1080, {0, 48.75f, 360, 202.5f}, {20, 88.75f, 360, 202.5f}},
        // Narrower: bars left and right.
        {{0, 0, 800, 450}, 1080, 1080, {175, 0, 450, 450}, {175, 0, 450, 450}},
        {{5, 5, 480, 270}, 1920, 1080, {0, 0, 480, 270}, {5, 5, 480, 270}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.area));
        const FramePlan p = planFrame(renderer, c.area, R::Clock{1, 5, 25}, c.videoW, c.videoH);
        EXPECT_EQ(p.fit, c.fit);
        EXPECT_EQ(p.placed, c.placed);
        EXPECT_EQ(p.metrics.frameWidth, c.fit.width);
        EXPECT_EQ(p.metrics.frameHeight, c.fit.height);
    }
}

TEST(LogoFramePlan, ShaderMappingAgreesWithTheZoomRectangleAndTheMaskRectangle) {
    R renderer;
    renderer.setType(R::Ending);
    renderer.look.showFullVideo = true;
    // Zoom 0.5, offset 0.2 on a 400 x 225 frame: the whole footage spans
    // twice the frame, moved left by 1.2 / 0.5 - 1 half frame widths.
    renderer.look.maskZoom = 0.5;
    renderer.look.maskX = 0.2;
    renderer.look.maskY = 0;
    FramePlan p = planFrame(renderer, ofRectangle(10, 0, 400, 400), R::Clock{1, 5, 25}, 1920, 1080);
    EXPECT_EQ(p.zoomRect, ofRectangle(-280, -112.5f, 800, 450));
    EXPECT_TRUE(p.fullVideo);
    // The frame centre shows the footage at (0.6, 0.5).
    const glm::vec2 centre = velmar_frame::maskFootageCoord(p.uniforms, {0, 0});
    EXPECT_FLOAT_EQ(centre.x, 0.6f);
    EXPECT_FLOAT_EQ(centre.y, 0.5f);

    struct Crop {
        double zoom, x, y;
    };
    for (const Crop& c : {Crop{1, 0, 0}, Crop{0.5, 0.2, 0}, Crop{1.25, -0.3, 0.4}, Crop{0.8, 1.5, -2}}) {
        SCOPED_TRACE(::testing::Message() << c.zoom << " " << c.x << " " << c.y);
        renderer.look.maskZoom = c.zoom;
        renderer.look.maskX = c.x;
        renderer.look.maskY = c.y;
        p = planFrame(renderer, ofRectangle(10, 0, 400, 400), R::Clock{1, 5, 25}, 1920, 1080);
        const float fw = p.fit.width, fh = p.fit.height;
        // A ring pixel shows what the whole footage drawn into the zoom
        // rectangle (the mask editor's crop window) shows at that place.
        for (glm::vec2 q : {glm::vec2(0, 0), glm::vec2(37, -20), glm::vec2(-150, 90)}) {
            const glm::vec2 u = velmar_frame::maskFootageCoord(p.uniforms, q);
            EXPECT_NEAR(u.x, (q.x + fw / 2 - p.zoomRect.x) / p.zoomRect.width, 1e-5);
            EXPECT_NEAR(u.y, (q.y + fh / 2 - p.zoomRect.y) / p.zoomRect.height, 1e-5);
        }
        // The mask rectangle is where, in the unzoomed frame, lies the
        // footage the ring row shows (the row's centre does not enter).
        const ofRectangle mask = renderer.getMaskRect(p.placed);
        const float r = float(p.metrics.radius), s = 1.25f * r;
        const glm::vec2 topLeft = velmar_frame::maskFootageCoord(p.uniforms, {-1.5f * s - r, -r});
        const glm::vec2 bottomRight = velmar_frame::maskFootageCoord(p.uniforms, {1.5f * s + r, r});
        EXPECT_NEAR(mask.x, p.placed.x + topLeft.x * fw, 1e-3);
        EXPECT_NEAR(mask.y, p.placed.y + topLeft.y * fh, 1e-3);
        EXPECT_NEAR(mask.getRight(), p.placed.x + bottomRight.x * fw, 1e-3);
        EXPECT_NEAR(mask.getBottom(), p.placed.y + bottomRight.y * fh, 1e-3);
    }
    // Before the core sets a zoom the whole footage has no place.
    renderer.look.maskZoom = 0;
    EXPECT_FALSE(planFrame(renderer, ofRectangle(0, 0, 400, 400), R::Clock{1, 5, 25}, 1920, 1080).fullVideo);
}

TEST(LogoFramePlan, ClaimRectangleAndDealerRows) {
    R renderer;
    renderer.claimSvg.bounds[VelmarLogoClaim::Main] = ofRectangle(0, 0, 100, 20);
    // Ending on 480 x 270 at ring size 0: R = 45, S = 56.25.
    renderer.setType(R::Ending);
    FramePlan p = planAt(renderer, 3.5, 5, 25);
    ASSERT_TRUE(p.claim.claim);
    EXPECT_FLOAT_EQ(p.claim.rect.x, -119.375f);
    EXPECT_FLOAT_EQ(p.claim.rect.width, 238.75f);
    EXPECT_FLOAT_EQ(p.claim.rect.height, 47.75f);
    EXPECT_FLOAT_EQ(p.claim.rect.y, -23.875f);
    EXPECT_TRUE(p.claim.bottomLine);
    EXPECT_FALSE(p.claim.texts);

    // A claim without a usable main list is left out; the step still runs.
    renderer.claimSvg.bounds[VelmarLogoClaim::Main] = ofRectangle(0, 0, 0, 0);
    p = planAt(renderer, 3.5, 5, 25);
    EXPECT_TRUE(p.claim.runs);
    EXPECT_FALSE(p.claim.claim);

    // Dealership U.S.: texts only, white with white rings, at the claim's opacity.
    renderer.claimSvg.bounds[VelmarLogoClaim::Main] = ofRectangle(0, 0, 100, 20);
    renderer.setType(R::DealershipUS);
    renderer.look.whiteRings = true;
    p = planAt(renderer, 1.44, 5, 25);
    EXPECT_FALSE(p.claim.claim);
    ASSERT_TRUE(p.claim.texts);
    EXPECT_EQ(p.claim.alpha, 127);
    EXPECT_EQ(p.claim.textColor, ofColor(255, 127));
    ASSERT_EQ(p.claim.textLayout.rows.size(), 5u);
    // Row step 9.6 from the font's line height; first baseline 0.4 fh - 3 steps.
    EXPECT_FLOAT_EQ(p.claim.textLayout.rows[0].baseline, 0.4f * kH - 3 * 9.6f);
    // Before the window no rows are laid out.
    EXPECT_TRUE(planAt(renderer, 1.3, 5, 25).claim.textLayout.rows.empty());
}
