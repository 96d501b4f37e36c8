// A sound block whose timestamp steps back into sound already written (two
// recordings joined where the second starts a little before the first
// ends): the render leaves out the samples already written, counted in
// sample frames of every channel, so the sound goes on without a jump and
// the channels stay where they are.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "TranscoderFixtures.h"

using namespace transcoder_fixtures;

namespace {

constexpr int kRate = 48000;
// The second part starts 481 sample frames (10 ms, an odd number) before
// the first part's sound ends at 1 s.
constexpr int kSecondPartAt = 47519;

// Left 440 Hz at 0.5, right 660 Hz at 0.25, at footage time t.
double left(double t) { return 0.5 * std::sin(2 * M_PI * 440 * t); }
double right(double t) { return 0.25 * std::sin(2 * M_PI * 660 * t); }

// One part: 1 s of pictures at 25 fps with 16-bit PCM stereo whose channels
// go on from footage time `from`.
std::string part(const std::string& name, const std::string& from) {
    const std::string sound = "aevalsrc=exprs='0.5*sin(2*PI*440*(t+" + from + "))|0.25*sin(2*PI*660*(t+" + from +
                              "))':s=48000:d=1";
    return make(name, {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25:duration=1", "-f", "lavfi", "-i", sound,
                       "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "pcm_s16le"});
}

// The two parts joined by FFmpeg's concat format, the second placed at
// kSecondPartAt: its first sound block (1024 frames, where the first part's
// last one started at 47104) steps back into sound already written, by 481
// frames; ffprobe shows the packets at 47104 (896 frames) and 47519.
std::string overlappingFootage() {
    const std::string first = part("overlap-first.mov", "0");
    const std::string second = part("overlap-second.mov", std::to_string(kSecondPartAt) + "/48000");
    const std::string path =
        sharedFolder() + "/" + std::to_string(std::hash<std::string>()(first + second)) + "-overlap.ffconcat";
    if (std::filesystem::exists(path)) return path;
    const std::string aside = path + "." + std::to_string(getpid()) + "-partial";
    char duration[32];
    std::snprintf(duration, sizeof duration, "%.6f", double(kSecondPartAt) / kRate);
    std::ofstream(aside) << "ffconcat version 1.0\nfile " << std::filesystem::path(first).filename().string()
                         << "\nduration " << duration << "\nfile "
                         << std::filesystem::path(second).filename().string() << "\n";
    std::filesystem::rename(aside, path);
    return path;
}

class TranscoderSoundOverlap : public TranscoderTest {};

TEST_F(TranscoderSoundOverlap, ABlockSteppingBackIntoWrittenSoundGoesOnWithoutAJumpOrSwappedChannels) {
    const std::string footage = overlappingFootage();
    const std::vector<std::string> soundPackets = perItem(footage, "a:0", "packet", "pts");
    ASSERT_NE(std::find(soundPackets.begin(), soundPackets.end(), std::to_string(kSecondPartAt)), soundPackets.end())
        << "no sound packet at " << kSecondPartAt;

    // Lossless float sound at the footage's rate: every sample can be held
    // to the footage's own.
    const Rendered rendered = render(OutputKind::Mov, footage, "overlap.mov");
    ASSERT_TRUE(rendered.loaded) << rendered.loadError;
    ASSERT_EQ(rendered.outputSampleRate, kRate);
    EXPECT_EQ(rendered.error, "");
    const std::vector<float> samples = decodeFloats(rendered.path);
    // The second part's sound ends at kSecondPartAt + 1 s; what the file
    // holds past it (the last picture's end) is silence.
    const size_t frames = std::min(samples.size() / 2, size_t(kSecondPartAt + kRate));
    ASSERT_GT(frames, size_t(1.5 * kRate));

    // Each sample frame at its footage time, the first part's and then the
    // second's without a jump: 16-bit steps are 3e-5.
    int wrongLeft = 0, wrongRight = 0;
    size_t firstWrong = frames;
    for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / kRate;
        const bool leftOk = std::fabs(samples[2 * i] - left(t)) < 1e-3;
        const bool rightOk = std::fabs(samples[2 * i + 1] - right(t)) < 1e-3;
        wrongLeft += !leftOk;
        wrongRight += !rightOk;
        if ((!leftOk || !rightOk) && firstWrong == frames) firstWrong = i;
    }
    EXPECT_EQ(wrongLeft, 0) << "first wrong sample frame " << firstWrong << " of " << frames;
    EXPECT_EQ(wrongRight, 0) << "first wrong sample frame " << firstWrong << " of " << frames;
    if (firstWrong < frames)
        ADD_FAILURE() << "at frame " << firstWrong << ": left " << samples[2 * firstWrong] << " for "
                      << left(double(firstWrong) / kRate) << ", right " << samples[2 * firstWrong + 1] << " for "
                      << right(double(firstWrong) / kRate);
}

}  // namespace
