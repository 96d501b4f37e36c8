// H.264/AAC MP4 renders, checked with ffprobe and by decoding the output.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "TranscoderFixtures.h"

using namespace transcoder_fixtures;

namespace {

// Footage rendered whole: with its own sound, or without any (the render
// adds silence).
struct FootageCase : NamedCase {
    // Builds the input file when called; the test runs it once per case and renders whatever path
    // it returns.
    std::string (*footage)();
    // Expected picture count: 50 is 2 s at 25 fps and 25 is 1 s. The sound checks below scale from
    // this too.
    size_t frames;
    bool hasSound;
};

// Only the first case's footage carries sound, so only it gets the colour checks; the second must
// come out as exact zeros.
const FootageCase footageCases[] = {
    {{"WithSound"}, indexed, 50, true},
    {{"WithoutSound"}, silent, 25, false},
};

}  // namespace

using TranscoderMp4 = TranscoderTest;
using TranscoderMp4Footage = TranscoderCaseTest<FootageCase>;

TEST_P(TranscoderMp4Footage, GivesAllIntraBaselineH264AndAacAsLongAsThePictures) {
    const FootageCase& c = GetParam();
    const Rendered r = render(OutputKind::Mp4, c.footage(), c.name + ".mp4");
    ASSERT_TRUE(r.loaded) << r.loadError;
    EXPECT_EQ(r.outputSampleRate, 48000);
    EXPECT_DOUBLE_EQ(r.frameRate, 25.0);
    EXPECT_FALSE(r.loadedAtEnd);
    EXPECT_TRUE(r.error.empty()) << r.error;

    // The callbacks saw every frame once, numbered from 0, and contiguous
    // sound: after frame k (from 1) k x 48000 / 25 sample frames.
    ASSERT_EQ(r.log.frames.size(), c.frames);
    for (size_t i = 0; i < r.log.frames.size(); ++i) {
        EXPECT_EQ(r.log.frames[i].frame, int(i));
        EXPECT_NEAR(r.log.frames[i].time, 0.04 * double(i), 1e-6);
    }
    // Running count of sample frames written so far. Each logged block must start exactly where
    // the previous one ended, so a gap or overlap in the sound fails here.
    int64_t expected = 0;
    for (size_t i = 0; i < r.log.blocks.size(); ++i) {
        EXPECT_EQ(r.log.blocks[i].samples, expected);
        expected += r.log.blockSizes[i];
    }
    // 48000 / 25 = 1920 sample frames per picture, so 50 frames need 96000 and 25 frames need
    // 48000.
    EXPECT_EQ(expected, int64_t(c.frames) * 1920);
    // Progress stays within 0..1 and ends full.
    ASSERT_FALSE(r.log.progress.empty());
    for (float progress : r.log.progress) {
        EXPECT_GE(progress, 0.0f);
        EXPECT_LE(progress, 1.0f);
    }
    // Only requires the last report to be near the end, not exactly 1.
    EXPECT_GT(r.log.progress.back(), 0.95f);

    const Probed& probed = r.probed();
    auto video = probed.video;
    EXPECT_EQ(video["codec_name"], "h264");
    EXPECT_EQ(video["profile"], "Constrained Baseline");
    EXPECT_EQ(video["level"], "51");
    EXPECT_EQ(video["pix_fmt"], "yuv420p");
    EXPECT_EQ(video["width"] + "x" + video["height"], "64x48");
    // ffprobe gives one picture type per decoded frame; all must be "I", so no frame depends on
    // another.
    const auto types = field(probed.videoFrames, "pict_type");
    EXPECT_EQ(types.size(), c.frames);
    for (const auto& type : types) EXPECT_EQ(type, "I");

    auto audio = probed.audio;
    EXPECT_EQ(audio["codec_name"], "aac");
    EXPECT_EQ(audio["profile"], "LC");
    EXPECT_EQ(audio["sample_fmt"], "fltp");
    EXPECT_EQ(audio["sample_rate"], "48000");
    ASSERT_EQ(audio["channels"], "2");
    const double videoDuration = toDouble(video["duration"]);
    EXPECT_NEAR(videoDuration, 0.04 * double(c.frames), 1e-3);
    // The sound may run past the pictures by less than one AAC frame of padding, 1024 / 48000 ≈
    // 21.3 ms.
    EXPECT_NEAR(toDouble(audio["duration"]), videoDuration, 1024.0 / 48000.0);
    const auto audioPts = field(probed.audioPackets, "pts");
    // Requires more than 10 packets, then every packet's pts must be exactly 1024 after the
    // previous one: no gaps and no repeats.
    ASSERT_GT(audioPts.size(), 10u);
    for (size_t i = 1; i < audioPts.size(); ++i)
        EXPECT_EQ(std::atoll(audioPts[i].c_str()) - std::atoll(audioPts[i - 1].c_str()), 1024) << i;

    // 2 s of sound is 93.75 AAC frames (1 s 46.875): the last, partial one
    // must be encoded too.
    const Decoded decoded = decodeOutput(r.path);
    EXPECT_TRUE(decoded.clean) << decoded.log;
    const std::vector<float>& sound = decoded.sound;
    ASSERT_FALSE(sound.empty());
    // The decoded sound is stereo interleaved, so half its length is sample frames; 192000 floats
    // give 96000 frames, which is 2.0 s.
    const double soundSeconds = double(sound.size() / 2) / 48000.0;
    EXPECT_GE(soundSeconds + 1e-6, videoDuration) << "sound " << soundSeconds << " s under " << videoDuration
                                                  << " s of pictures";
    // With no source sound, every decoded sample must be exactly 0.0, not merely quiet.
    if (!c.hasSound) {
        for (float s : sound) ASSERT_EQ(s, 0.0f);
    } else {
        // Frame identity, orientation and the colours through 4:2:0.
        const std::string& rgb = decoded.rgb;
        // Raw RGB24 is 64 × 48 × 3 = 9216 bytes a frame, so 50 frames are 460800 bytes.
        ASSERT_EQ(rgb.size(), c.frames * 64 * 48 * 3);
        // Red follows 8n wrapped at 256, so frame 31 gives 248 and frame 49 gives 392 − 256 = 136.
        // The tolerance of 10 allows for chroma subsampling and lossy coding.
        for (int n : {0, 1, 17, 31, 49}) {
            // Samples the middle column at row 8 in the top half and row 40 in the bottom half, so
            // a flipped picture swaps the expected green values.
            const RgbPixel top = pixelAt(rgb, 64, 48, n, 32, 8);
            const RgbPixel bottom = pixelAt(rgb, 64, 48, n, 32, 40);
            EXPECT_NEAR(top.r, (8 * n) % 256, 10) << n;
            EXPECT_NEAR(top.g, 200, 10) << n;
            EXPECT_NEAR(bottom.r, (8 * n) % 256, 10) << n;
            EXPECT_NEAR(bottom.g, 40, 10) << n;
            EXPECT_NEAR(bottom.b, 0, 10) << n;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Footage, TranscoderMp4Footage, ::testing::ValuesIn(footageCases), CaseName());

TEST_F(TranscoderMp4, ChosenBitrateDrivesTheFileSize) {
    std::uintmax_t sizes[2] = {0, 0};
    const int rates[2] = {5, 30};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(std::to_string(rates[i]) + " Mbit/s");
        RenderSettings settings;
        settings.mbps = rates[i];
        const Rendered r = render(OutputKind::Mp4, noise(), "noise-" + std::to_string(rates[i]) + ".mp4", settings);
        ASSERT_TRUE(r.loaded) << r.loadError;
        EXPECT_EQ(r.log.frames.size(), 50u);
        sizes[i] = std::filesystem::file_size(r.path);
    }
    // 30 Mbit/s is six times 5 Mbit/s; the test asks for at least three times the size.
    EXPECT_GE(double(sizes[1]), 3.0 * double(sizes[0])) << sizes[0] << " vs " << sizes[1];
}

TEST_F(TranscoderMp4, OddSizeIsPaddedByRepeatingTheLastColumnAndRow) {
    const Rendered r = render(OutputKind::Mp4, oddSize(), "odd.mp4");
    ASSERT_TRUE(r.loaded) << r.loadError;
    EXPECT_EQ(r.log.frames.size(), 10u);
    auto video = r.probed().video;
    // The output is larger than the input, rounded up to the even size 4:2:0 needs.
    EXPECT_EQ(video["width"] + "x" + video["height"] + " " + video["pix_fmt"], "64x48 yuv420p");
    const Decoded decoded = decodeOutput(r.path);
    EXPECT_TRUE(decoded.clean) << decoded.log;
    const std::string& rgb = decoded.rgb;
    ASSERT_EQ(rgb.size(), size_t(10) * 64 * 48 * 3);
    // The blue edge continues into the added column and row; the inside stays dark.
    EXPECT_GT(pixelAt(rgb, 64, 48, 5, 63, 20).b, 180);
    EXPECT_GT(pixelAt(rgb, 64, 48, 5, 20, 47).b, 180);
    EXPECT_LT(pixelAt(rgb, 64, 48, 5, 20, 20).b, 40);
}

TEST_F(TranscoderMp4, CancelAfterTenFramesLeavesAPlayableFileOfTenFrames) {
    RenderSettings settings;
    // The render is stopped after 10 frames; the file must still decode cleanly and hold exactly
    // those frames.
    settings.stopAfterFrames = 10;
    const Rendered r = render(OutputKind::Mp4, indexed(), "cancelled.mp4", settings);
    ASSERT_TRUE(r.loaded) << r.loadError;
    EXPECT_FALSE(r.loadedAtEnd);
    EXPECT_EQ(r.log.frames.size(), 10u);
    const Decoded decoded = decodeOutput(r.path);
    EXPECT_TRUE(decoded.clean) << decoded.log;
    EXPECT_EQ(r.probed().videoFrames.size(), 10u);
    // The last kept frame is 9, so its red is 8 × 9 = 72.
    EXPECT_NEAR(pixelAt(decoded.rgb, 64, 48, 9, 32, 8).r, 72, 10);
}

TEST_F(TranscoderMp4, MpegTsStartingLateStaysInSyncWithinOneFrame) {
    const std::string input = flashAndClick();
    // The MPEG-TS input starts about 1.4 s into its own clock; the render must still line pictures
    // and sound up.
    ASSERT_NEAR(toDouble(probe(input, {"-show_entries", "format=start_time", "-of", "csv=p=0"})), 1.4, 0.05);
    const Rendered r = render(OutputKind::Mp4, input, "flash.mp4");
    ASSERT_TRUE(r.loaded) << r.loadError;
    ASSERT_EQ(r.log.frames.size(), 50u);

    // The flash: the brightest frame, at its presentation time.
    const Probed& probed = r.probed();
    const auto times = field(probed.videoFrames, "pts_time");
    const Decoded decoded = decodeOutput(r.path);
    const std::string& rgb = decoded.rgb;
    ASSERT_EQ(times.size(), 50u);
    ASSERT_EQ(rgb.size(), size_t(50) * 64 * 48 * 3);
    int flash = -1, brightest = -1;
    for (int n = 0; n < 50; ++n) {
        const int value = pixelAt(rgb, 64, 48, n, 32, 24).g;
        // The strict comparison keeps the earliest frame when two tie. The flash is expected at
        // frame 25, which is 1.0 s at 25 fps.
        if (value > brightest) brightest = value, flash = n;
    }
    EXPECT_EQ(flash, 25);
    const double flashTime = toDouble(times[size_t(flash)]);

    // The click: the loudest sample, counted from the sound's start.
    const std::vector<float>& sound = decoded.sound;
    ASSERT_FALSE(sound.empty());
    auto audio = probed.audio;
    ASSERT_EQ(audio["channels"], "1");
    size_t loudest = 0;
    for (size_t i = 0; i < sound.size(); ++i)
        if (std::fabs(sound[i]) > std::fabs(sound[loudest])) loudest = i;
    // The sound is mono (checked above), so a sample's index over 48000 is its offset from the
    // audio stream's start_time.
    const double clickTime = toDouble(audio["start_time"]) + double(loudest) / 48000.0;
    EXPECT_NEAR(flashTime, 1.0, 0.04);
    // One picture is 0.04 s at 25 fps, so the click must land within a frame of the flash.
    EXPECT_NEAR(clickTime, flashTime, 0.04) << "flash " << flashTime << " click " << clickTime;
}
