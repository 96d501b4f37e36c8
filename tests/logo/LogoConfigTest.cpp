/*
 * Checks the per-type settings that VelmarLogoRenderer::config returns, and the timelineLimits
 * function each setting carries, which places or adjusts a logo clip on the footage timeline. The
 * helper limits runs a type's function on one input. placeAfresh builds an input for a fresh
 * placement. expectLimits compares all four outputs at once. The tests cover the six types' table,
 * the fallback for other type values, the renderer's default state, fresh placement, kept
 * placement, and the Short Version's frame snapping and minimum length.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "VelmarLogoRenderer.h"

using Type = VelmarLogoRenderer::Type;

namespace {

TimelineLimitOutput limits(Type type, TimelineLimitInput in) { return VelmarLogoRenderer::config(type).timelineLimits(in); }

// Start, duration and both limits get distinct filler values so each can be told apart. The
// fresh-placement tests show they are replaced, and the keep test shows them passed through as
// 123, 9, 7 and 8.
TimelineLimitInput placeAfresh(double videoDuration, double playhead = 0, double fps = 25) {
    TimelineLimitInput in;
    in.keep = false;
    in.videoDuration = videoDuration;
    in.playhead = playhead;
    in.fps = fps;
    in.start = 123;
    in.duration = 9;
    in.limitA = 7;
    in.limitB = 8;
    return in;
}

// The 1e-9 tolerance absorbs rounding in derived values such as 10 - 3.84.
void expectLimits(const TimelineLimitOutput& out, double start, double duration, double a, double b) {
    EXPECT_NEAR(out.start, start, 1e-9);
    EXPECT_NEAR(out.duration, duration, 1e-9);
    EXPECT_NEAR(out.limitA, a, 1e-9);
    EXPECT_NEAR(out.limitB, b, 1e-9);
}

}  // namespace

// One row per type, checked field by field. Every type must report itself available at 1920 x 1080
// and also at 0 x 0.
TEST(LogoConfig, TableOfTheSixTypes) {
    struct Row {
        Type type;
        const char* name;
        int claimMode;
        const char* claimDir;
        const char* prefix;
        bool ringColor, ringPosition, trim;
        const char* audio;
        size_t markers;
    };
    const Row rows[] = {
        {VelmarLogoRenderer::Opener, "Opener", 0, "claims_opener", "Claim ", false, false, false, "", 3},
        {VelmarLogoRenderer::Ending, "Ending", 2, "claims_ending", "Claim ", true, false, false,
         "audio/Velmar_Pulsetone_TVC_Ending_Master.wav", 9},
        {VelmarLogoRenderer::ShortClip, "Short Version", 0, "claims_shortclip", "Claim ", true, true, true, "", 3},
        {VelmarLogoRenderer::Dealership, "Dealership", 2, "claims_ending", "Claim ", true, false, false,
         "audio/Velmar_Pulsetone_Dealer_Master.wav", 7},
        {VelmarLogoRenderer::EndingUS, "Ending U.S.", 1, "claims_ending_us", "Url ", true, false, false,
         "audio/Velmar_Pulsetone_Solo_Master.wav", 4},
        {VelmarLogoRenderer::DealershipUS, "Dealership U.S.", 0, "claims_ending_us", "Claim ", true, false, false,
         "audio/Velmar_Pulsetone_Solo_Master.wav", 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto& c = VelmarLogoRenderer::config(row.type);
        EXPECT_EQ(c.name, row.name);
        EXPECT_EQ(c.claimMode, row.claimMode);
        EXPECT_EQ(c.claimDir, row.claimDir);
        EXPECT_EQ(c.claimLabelPrefix, row.prefix);
        EXPECT_EQ(c.hasRingColor, row.ringColor);
        EXPECT_EQ(c.hasRingPosition, row.ringPosition);
        EXPECT_EQ(c.trimMode, row.trim);
        EXPECT_EQ(c.audioLogoFile, row.audio);
        EXPECT_EQ(c.markers.size(), row.markers);
        // ASSERT rather than EXPECT ends this iteration before any unset callable would be called
        // on the following lines.
        ASSERT_TRUE(c.isAvailable && c.timelineLimits && c.ringMetrics);
        EXPECT_TRUE(c.isAvailable(1920, 1080));
        EXPECT_TRUE(c.isAvailable(0, 0));
    }
    // Only two types have their marker times checked value by value; the others are checked by
    // count alone.
    EXPECT_EQ(VelmarLogoRenderer::config(VelmarLogoRenderer::Ending).markers,
              (std::vector<double>{0.6, 1, 2, 2.8, 3.12, 3.2, 3.32, 3.92, 4.48}));
    EXPECT_EQ(VelmarLogoRenderer::config(VelmarLogoRenderer::Dealership).markers,
              (std::vector<double>{0.36, 0.56, 1, 1.16, 1.2, 1.6, 1.8}));
}

// Type values outside the six return the Ending's entry itself, so the addresses are compared. The
// renderer still stores and returns such a value unchanged, and only its config() falls back.
TEST(LogoConfig, ValuesOutsideTheTableAnswerTheEnding) {
    const auto* ending = &VelmarLogoRenderer::config(VelmarLogoRenderer::Ending);
    EXPECT_EQ(&VelmarLogoRenderer::config(Type(7)), ending);
    EXPECT_EQ(&VelmarLogoRenderer::config(Type(6)), ending);
    EXPECT_EQ(&VelmarLogoRenderer::config(Type(-1)), ending);
    EXPECT_NE(&VelmarLogoRenderer::config(VelmarLogoRenderer::DealershipUS), ending);

    VelmarLogoRenderer renderer;
    EXPECT_EQ(renderer.getType(), VelmarLogoRenderer::Opener);
    renderer.setType(Type(9));
    EXPECT_EQ(renderer.getType(), Type(9));
    EXPECT_EQ(&renderer.config(), ending);
}

TEST(LogoConfig, RendererStartsWithTheDocumentedState) {
    VelmarLogoRenderer r;
    EXPECT_FALSE(r.look.whiteRings);
    EXPECT_EQ(r.look.endColor, ofColor(255, 255, 255, 255));
    EXPECT_EQ(r.look.ringSize, 0);
    EXPECT_EQ(r.look.position, 0);
    EXPECT_EQ(r.look.claim, "clarity-motion");
    EXPECT_EQ(r.look.maskZoom, 0);
    EXPECT_TRUE(r.withAudio);
    EXPECT_FALSE(r.audioLogo);
    EXPECT_EQ(r.maskShader.fragTime, -1);
    EXPECT_EQ(r.maskShader.fragFile.getFileName(), "mask.frag");
    EXPECT_EQ(r.maskShader.vertFile.getFileName(), "mask.vert");
}

// Worked placements: Ending on 30 s footage starts at 30 - 5 = 25, and on 3 s footage at -2.
// Dealership starts at 10 - 3.84. EndingUS starts at 10 - 3 = 7. Opener sits at 0.6 for 2 s with
// limits 0 and 2. A limit of -1 appears where a type sets none.
TEST(LogoTimelineLimits, PlacedAfreshPerType) {
    expectLimits(limits(VelmarLogoRenderer::Opener, placeAfresh(30)), 0.6, 2, 0, 2);
    expectLimits(limits(VelmarLogoRenderer::Ending, placeAfresh(30)), 25, 5, -1, -1);
    // Short footage: the clip starts before it.
    expectLimits(limits(VelmarLogoRenderer::Ending, placeAfresh(3)), -2, 5, -1, -1);
    expectLimits(limits(VelmarLogoRenderer::Dealership, placeAfresh(10)), 10 - 3.84, 3.84, -1, -1);
    expectLimits(limits(VelmarLogoRenderer::EndingUS, placeAfresh(10)), 7, 3, -1, -1);
    expectLimits(limits(VelmarLogoRenderer::DealershipUS, placeAfresh(10)), 10 - 3.84, 3.84, -1, -1);
}

// The Short Version is left out because with keep set it still snaps and lengthens its clip.
TEST(LogoTimelineLimits, KeepPassesThroughForAllButTheShortVersion) {
    TimelineLimitInput in = placeAfresh(30);
    in.keep = true;
    for (Type t : {VelmarLogoRenderer::Opener, VelmarLogoRenderer::Ending, VelmarLogoRenderer::Dealership,
                   VelmarLogoRenderer::EndingUS, VelmarLogoRenderer::DealershipUS}) {
        SCOPED_TRACE(int(t));
        expectLimits(limits(t, in), 123, 9, 7, 8);
    }
}

// The limits follow the clip's end: limitA is end - 3 and limitB is end - 2. At playhead 10 and 25
// fps, the end is 10 + 0.04 / 100 = 10.0004, giving start 8.0004 and limits 7.0004 and 8.0004.
TEST(LogoTimelineLimits, ShortVersionConfirmAndRelease) {
    // Confirm at 1 s: the limits meet, so the clip is fixed at 0.
    expectLimits(limits(VelmarLogoRenderer::ShortClip, placeAfresh(30, 1, 25)), 0, 2, 0, 0);
    // Confirm at 10 s, 25 fps: ends a hundredth of a frame past the playhead.
    expectLimits(limits(VelmarLogoRenderer::ShortClip, placeAfresh(30, 10, 25)), 8.0004, 2, 7.0004, 8.0004);

    // Released after a drag: snapped to whole frames.
    TimelineLimitInput in;
    in.keep = true;
    in.start = 4.03;
    in.duration = 2.5;
    in.fps = 30;
    in.videoDuration = 30;
    // 4.03 s at 30 fps is 120.9 frames, which is taken down to frame 120, or 4 s. The end is then
    // 6.5, giving limits 3.5 and 4.5.
    expectLimits(limits(VelmarLogoRenderer::ShortClip, in), 4, 2.5, 3.5, 4.5);

    // Dragged below two seconds: lengthened back to two.
    in.start = 5;
    in.duration = 1.2;
    // The duration is raised to the two-second minimum while the start stays at 5, so the end is 7
    // and the limits are 4 and 5.
    expectLimits(limits(VelmarLogoRenderer::ShortClip, in), 5, 2, 4, 5);
}

// Zero, NaN and infinity must all behave like a frame period of 0, and none may leak a non-finite
// value into the output.
TEST(LogoTimelineLimits, ShortVersionWithoutAUsableFrameRate) {
    for (double fps : {0.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(fps);
        // 1/fps counts as 0: the clip ends exactly at the playhead.
        const TimelineLimitOutput placed = limits(VelmarLogoRenderer::ShortClip, placeAfresh(30, 10, fps));
        expectLimits(placed, 8, 2, 7, 8);

        // No snapping: the released clip stays where it was left.
        TimelineLimitInput in;
        in.keep = true;
        in.start = 4.03;
        in.duration = 2.5;
        in.fps = fps;
        const TimelineLimitOutput kept = limits(VelmarLogoRenderer::ShortClip, in);
        EXPECT_TRUE(std::isfinite(kept.start) && std::isfinite(kept.duration));
        // Unsnapped, the end is 6.53, so the limits are 3.53 and 4.53.
        expectLimits(kept, 4.03, 2.5, 3.53, 4.53);
    }
    // A start too large to count in frames is not snapped either.
    TimelineLimitInput huge;
    huge.keep = true;
    huge.start = 1e12;
    huge.duration = 2;
    huge.fps = 30;
    const TimelineLimitOutput out = limits(VelmarLogoRenderer::ShortClip, huge);
    // An exact comparison: the start must come back as 1e12 itself.
    EXPECT_EQ(out.start, 1e12);
}
