// Footage whose sound starts after its first picture: the render keeps the
// sound where it was against the pictures, so a viewer hears it as late as
// the footage has it, in every output with sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "TranscoderFixtures.h"

using namespace transcoder_fixtures;

namespace {

constexpr double kSoundDelay = 0.5;
constexpr int kRate = 48000;

// 2 s of pictures at 25 fps from 0 s; a stereo tone that starts 0.5 s later
// and runs to the end (its first sample is already loud).
std::string lateSound() {
    return make("late-sound.mkv",
                {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25:duration=2", "-itsoffset", "0.5", "-f", "lavfi",
                 "-i", "sine=f=440:sample_rate=48000:duration=1.5,volume=2,aformat=channel_layouts=stereo", "-map",
                 "0:v", "-map", "1:a", "-c:v", "ffv1", "-c:a", "pcm_f32le"});
}

// Where a stream's first decoded frame sits, in seconds, as ffprobe reads it.
double firstFrameTime(const std::string& path, const std::string& stream) {
    const std::vector<std::string> times = perItem(path, stream, "frame", "pts_time");
    EXPECT_FALSE(times.empty()) << path << " " << stream;
    return times.empty() ? NAN : toDouble(times.front());
}

// The first moment the sound is audible, in seconds of the file's own clock:
// ffmpeg decodes it with any gap before its first sample filled with silence
// from time 0, so the sample index is the time.
double soundOnset(const std::string& path) {
    const std::vector<float> samples = decodedMonoSound(path, kRate);
    for (size_t i = 0; i < samples.size(); ++i)
        if (std::fabs(samples[i]) > 0.05f) return double(i) / kRate;
    ADD_FAILURE() << "no sound in " << path << " (" << samples.size() << " samples)";
    return NAN;
}

struct OnsetCase : NamedCase {
    OutputKind kind;
    const char* file;
};

const OnsetCase onsetCases[] = {{{"Mp4"}, OutputKind::Mp4, "late.mp4"}, {{"Mov"}, OutputKind::Mov, "late.mov"}};

}  // namespace

using TranscoderSoundOnset = TranscoderCaseTest<OnsetCase>;

TEST_P(TranscoderSoundOnset, SoundThatStartsAfterThePicturesStartsAsLateInTheRender) {
    const OnsetCase& c = GetParam();
    const std::string input = lateSound();
    // The footage itself: pictures from 0, sound (loud from its first
    // sample) half a second later.
    ASSERT_NEAR(toDouble(streamInfo(input, "a:0")["start_time"]) - firstFrameTime(input, "v:0"), kSoundDelay, 0.002);

    const Rendered r = render(c.kind, input, c.file);
    ASSERT_TRUE(r.loaded) << r.loadError;
    EXPECT_TRUE(r.error.empty()) << r.error;
    ASSERT_FALSE(r.log.frames.empty());
    ASSERT_FALSE(r.log.blockSizes.empty());
    // One block of sound either way (an AAC frame holds 1024 samples).
    int block = 1024;
    for (int size : r.log.blockSizes) block = std::max(block, size);
    const double tolerance = double(block) / r.outputSampleRate;

    const double picture = firstFrameTime(r.path, "v:0");
    const double onset = soundOnset(r.path);
    EXPECT_NEAR(onset - picture, kSoundDelay, tolerance)
        << "first picture at " << picture << " s, sound audible from " << onset << " s";
}

INSTANTIATE_TEST_SUITE_P(Kind, TranscoderSoundOnset, ::testing::ValuesIn(onsetCases), CaseName());
