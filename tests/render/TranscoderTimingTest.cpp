// How long pictures and sound last in a render: variable frame rates,
// timestamps that start again, time windows, and the progress the owner
// shows meanwhile.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "TranscoderFixtures.h"

using namespace transcoder_fixtures;

namespace {

// 1 s of pictures with 0.3 s of sound.
std::string shortSound() {
    return make("short-sound.mov", {"-f", "lavfi", "-i", "testsrc=size=32x24:rate=25:duration=1", "-f", "lavfi", "-i",
                                    "sine=f=440:d=0.3:sample_rate=48000", "-c:v", "ffv1", "-c:a", "pcm_f32le"});
}

// Each case renders the same silent variable-rate footage into one output kind.
struct KindCase : NamedCase {
    OutputKind kind;
};

// Only MOV and MP4 are listed, since these tests inspect each output's sound stream.
const KindCase soundFileKinds[] = {{{"Mov"}, OutputKind::Mov}, {{"Mp4"}, OutputKind::Mp4}};

// A window [start, end] of indexed() (25 fps): it keeps pictures firstSource
// to firstSource + frames - 1, numbered from 0 in the output.
struct WindowCase : NamedCase {
    OutputKind kind;
    double start, end;
    int firstSource, frames;
};

// Worked example for the first case: frames sit at n × 0.04 s, so start 0.5 first keeps frame 13
// (0.52 s), and end 1.01 last keeps frame 25 (1.00 s), giving 13 frames; the TIFF case keeps
// frames 38 to 42.
const WindowCase windowCases[] = {
    {{"MovAfterTheStart"}, OutputKind::Mov, 0.5, 1.01, 13, 13},
    // An end on a frame's time keeps that frame.
    {{"MovEndOnAFrame"}, OutputKind::Mov, 0.5, 1.0, 13, 13},
    {{"MovFromTheStartToAFrame"}, OutputKind::Mov, 0.0, 0.52, 0, 14},
    {{"MovToTheLastFrame"}, OutputKind::Mov, 1.0, 1.96, 25, 25},
    // 1.52, 1.56, 1.60, 1.64, 1.68
    {{"TiffNumbersFromZero"}, OutputKind::Tiff, 1.5, 1.7, 38, 5},
};

// footage is a function pointer so each case builds its input only when it runs; start and end of
// -1 are what the whole-footage cases pass.
struct ProgressCase : NamedCase {
    std::string (*footage)();
    double start, end;
};

const ProgressCase progressCases[] = {
    {{"WholeFootage"}, indexed, -1, -1},
    {{"SoundEndsFirst"}, shortSound, -1, -1},
    {{"WindowPastTheEnd"}, indexed, 1.5, 5.0},
    {{"TimestampsStartAgain"}, joinedTs, -1, -1},
};

}  // namespace

using TranscoderTiming = TranscoderTest;
using TranscoderTimingKinds = TranscoderCaseTest<KindCase>;
using TranscoderWindow = TranscoderCaseTest<WindowCase>;
using TranscoderProgress = TranscoderCaseTest<ProgressCase>;

// vfrSilent() has 25 frames in its first second and 5 more up to 1.96 s, so the last picture ends
// at 2.0 s and the added silence must reach the same point.
TEST_P(TranscoderTimingKinds, SoundlessVariableFrameRateGetsSilenceAsLongAsItsPictures) {
    const KindCase& c = GetParam();
    const Rendered r = render(c.kind, vfrSilent(), "vfr." + std::string(kindName(c.kind)));
    ASSERT_TRUE(r.loaded) << r.loadError;
    ASSERT_EQ(r.log.frames.size(), 31u);
    EXPECT_NEAR(r.log.frames.back().time, 1.96, 1e-6);

    const Probed& probed = r.probed();
    const double videoDuration = toDouble(probed.video.at("duration"));
    EXPECT_NEAR(videoDuration, 2.0, 1e-3);
    const auto times = field(probed.videoPackets, "pts_time");
    ASSERT_EQ(times.size(), 31u);
    EXPECT_NEAR(toDouble(times[25]), 1.0, 1e-3);
    EXPECT_NEAR(toDouble(times[30]), 1.96, 1e-3);
    // Raw float sound in MOV is 2 s × 48000 Hz × 2 channels = 192000 floats; AAC in MP4 is allowed
    // one 1024-sample frame of slack.
    if (c.kind == OutputKind::Mov) {
        // Raw sound: exactly the pictures' two seconds.
        EXPECT_EQ(decodeFloats(r.path).size(), size_t(2 * 48000 * 2));
    } else {
        EXPECT_NEAR(toDouble(probed.audio.at("duration")), videoDuration, 1024.0 / 48000.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, TranscoderTimingKinds, ::testing::ValuesIn(soundFileKinds), CaseName());

// The footage starts its timestamps again partway through, yet every step stays 0.04 s and the
// sound covers the full 2 s.
TEST_F(TranscoderTiming, JoinedFootageKeepsEveryPictureDurationWithRisingTimestamps) {
    const Rendered r = render(OutputKind::Mov, joinedTs(), "joined.mov");
    ASSERT_TRUE(r.loaded) << r.loadError;
    ASSERT_EQ(r.log.frames.size(), 50u);
    for (size_t i = 1; i < r.log.frames.size(); ++i)
        EXPECT_NEAR(r.log.frames[i].time - r.log.frames[i - 1].time, 0.04, 1e-6);

    const Probed& probed = r.probed();
    const auto times = field(probed.videoPackets, "pts_time");
    ASSERT_EQ(times.size(), 50u);
    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_NEAR(toDouble(times[i]) - toDouble(times[i - 1]), 0.04, 1e-4) << "picture " << i;
    EXPECT_NEAR(toDouble(probed.video.at("duration")), 2.0, 1e-3);
    EXPECT_EQ(decodeFloats(r.path).size(), size_t(2 * 48000 * 2));
}

// Uses exact equality at the end, so the last progress value written must be 1.0f itself, not
// merely close to it.
TEST_P(TranscoderProgress, NeverFallsBackAndIsFullAtTheEnd) {
    const ProgressCase& c = GetParam();
    RenderSettings settings;
    settings.startTime = c.start;
    settings.endTime = c.end;
    const Rendered r = render(OutputKind::Mov, c.footage(), "progress.mov", settings);
    ASSERT_TRUE(r.loaded) << r.loadError;
    EXPECT_TRUE(r.error.empty()) << r.error;
    ASSERT_FALSE(r.log.progress.empty());
    for (size_t i = 1; i < r.log.progress.size(); ++i)
        ASSERT_GE(r.log.progress[i], r.log.progress[i - 1]) << "step " << i;
    EXPECT_EQ(r.log.progress.back(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Footage, TranscoderProgress, ::testing::ValuesIn(progressCases), CaseName());

TEST_P(TranscoderWindow, KeepsExactlyItsFramesAndSound) {
    const WindowCase& c = GetParam();
    const std::string input = indexed();
    RenderSettings settings;
    settings.startTime = c.start;
    settings.endTime = c.end;
    const bool tiff = c.kind == OutputKind::Tiff;
    // TIFF output takes a name prefix rather than a file name; the images are written as
    // prefix_NNNNN.tiff.
    const Rendered r = render(c.kind, input, tiff ? "clip" : "window.mov", settings);
    ASSERT_TRUE(r.loaded) << r.loadError;
    EXPECT_TRUE(r.error.empty()) << r.error;

    // The callback sees the window's pictures at their footage times,
    // numbered from 0.
    ASSERT_EQ(r.log.frames.size(), size_t(c.frames));
    for (int i = 0; i < c.frames; ++i) {
        EXPECT_EQ(r.log.frames[size_t(i)].frame, i);
        EXPECT_NEAR(r.log.frames[size_t(i)].time, 0.04 * (c.firstSource + i), 1e-6);
    }
    // Time of the last kept frame; its display lasts a further 0.04 s, and the sound is expected
    // to reach that end.
    const double lastTime = 0.04 * (c.firstSource + c.frames - 1);

    if (tiff) {
        // Picture sequences carry no sound, so no blocks are logged.
        EXPECT_TRUE(r.log.blocks.empty());
        const auto names = sortedFiles(r.path);
        ASSERT_EQ(names.size(), size_t(c.frames));
        for (int i = 0; i < c.frames; ++i) {
            char expected[32];
            // Numbering restarts at zero with five digits whatever the window's first source frame
            // is, e.g. clip_00000.tiff for source frame 38.
            snprintf(expected, sizeof expected, "clip_%05d.tiff", i);
            EXPECT_EQ(names[size_t(i)], expected);
        }
        // The first and last images must hold source frames firstSource and firstSource + frames -
        // 1.
        expectIndexedFrame(decodeRgb(tiffFrame(r.path, 0)), 0, c.firstSource);
        expectIndexedFrame(decodeRgb(tiffFrame(r.path, c.frames - 1)), 0, c.firstSource + c.frames - 1);
        return;
    }

    ASSERT_FALSE(r.log.blocks.empty());
    // The sound log begins at zero for the window, not at the footage's own sample position.
    EXPECT_EQ(r.log.blocks.front().samples, 0);
    const Decoded decoded = decodeOutput(r.path);
    const std::string& rgb = decoded.rgb;
    // 64 × 48 pixels at 3 bytes each per frame.
    ASSERT_EQ(rgb.size(), size_t(c.frames) * 64 * 48 * 3);
    for (int i = 0; i < c.frames; ++i) expectIndexedFrame(rgb, i, c.firstSource + i);

    // The sound runs from the window start to the end of the last picture,
    // sample for sample the footage's.
    const std::vector<float>& source = footageFloats(input);
    const std::vector<float>& written = decoded.sound;
    // Float offset of the window start in the footage: start 0.5 gives 24000 frames, which is
    // 48000 interleaved floats.
    const size_t first = size_t(std::llround(c.start * 48000)) * 2;
    // For the first case (0.5 to 1.0 + 0.04 s) this is 0.54 s → 25920 frames → 51840 floats.
    const size_t expectedFloats = size_t(std::llround((lastTime + 0.04 - c.start) * 48000)) * 2;
    ASSERT_EQ(written.size(), expectedFloats);
    ASSERT_LE(first + written.size(), source.size());
    // Bitwise comparison: the window's sound must be copied without resampling or any change of
    // value.
    EXPECT_EQ(std::memcmp(written.data(), source.data() + first, written.size() * sizeof(float)), 0);
}

INSTANTIATE_TEST_SUITE_P(Windows, TranscoderWindow, ::testing::ValuesIn(windowCases), CaseName());
