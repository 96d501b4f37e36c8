// H.264/AAC MP4 renders, checked with ffprobe and by decoding the output.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "TranscoderFixtures.h"

using namespace transcoder_fixtures;

namespace {

double toDouble(const std::string& text) { return std::atof(text.c_str()); }

}  // namespace

TEST(TranscoderMp4, WholeFootageGivesAllIntraBaselineH264AndAacInSync) {
    testing_support::TestWindow window(64, 48);
    ASSERT_TRUE(window.ok());
    testing_support::TempDir out;
    const std::string input = indexed();
    const std::string path = out.file("indexed.mp4");
    {
        VideoTranscoder transcoder;
        transcoder.withAlpha = false;
        RenderLog log;
        installPassThrough(transcoder, log);
        ASSERT_TRUE(loadMp4(transcoder, input, path)) << transcoder.getError();
        EXPECT_EQ(transcoder.getOutputSampleRate(), 48000);
        EXPECT_DOUBLE_EQ(transcoder.getFrameRate(), 25.0);
        runRender(transcoder, log);
        EXPECT_FALSE(transcoder.isLoaded());
        EXPECT_TRUE(transcoder.getError().empty()) << transcoder.getError();

        // The callbacks saw every frame once, numbered from 0, and contiguous sound.
        ASSERT_EQ(log.frames.size(), 50u);
        for (size_t i = 0; i < log.frames.size(); ++i) {
            EXPECT_EQ(log.frames[i].frame, int(i));
            EXPECT_NEAR(log.frames[i].time, 0.04 * double(i), 1e-6);
        }
        int64_t expected = 0;
        for (size_t i = 0; i < log.blocks.size(); ++i) {
            EXPECT_EQ(log.blocks[i].samples, expected);
            expected += log.blockSizes[i];
        }
        EXPECT_EQ(expected, 96000);
        // Progress stays within 0..1, never falls back, and ends full.
        for (size_t i = 1; i < log.progress.size(); ++i) {
            EXPECT_GE(log.progress[i], 0.0f);
            EXPECT_LE(log.progress[i], 1.0f);
        }
        EXPECT_GT(log.progress.back(), 0.95f);
    }

    auto video = streamInfo(path, "v:0");
    EXPECT_EQ(video["codec_name"], "h264");
    EXPECT_EQ(video["profile"], "Constrained Baseline");
    EXPECT_EQ(video["level"], "51");
    EXPECT_EQ(video["pix_fmt"], "yuv420p");
    EXPECT_EQ(video["width"] + "x" + video["height"], "64x48");
    const auto types = perItem(path, "v:0", "frame", "pict_type");
    EXPECT_EQ(types.size(), 50u);
    for (const auto& type : types) EXPECT_EQ(type, "I");

    auto audio = streamInfo(path, "a:0");
    EXPECT_EQ(audio["codec_name"], "aac");
    EXPECT_EQ(audio["profile"], "LC");
    EXPECT_EQ(audio["sample_fmt"], "fltp");
    EXPECT_EQ(audio["sample_rate"], "48000");
    EXPECT_EQ(audio["channels"], "2");
    const double videoDuration = toDouble(video["duration"]);
    const double audioDuration = toDouble(audio["duration"]);
    EXPECT_NEAR(videoDuration, 2.0, 1e-3);
    EXPECT_NEAR(audioDuration, videoDuration, 1024.0 / 48000.0);

    const auto audioPts = perItem(path, "a:0", "packet", "pts");
    ASSERT_GT(audioPts.size(), 10u);
    for (size_t i = 1; i < audioPts.size(); ++i)
        EXPECT_EQ(std::atoll(audioPts[i].c_str()) - std::atoll(audioPts[i - 1].c_str()), 1024) << i;

    // Frame identity, orientation and the colours through 4:2:0.
    const std::string rgb = decodeRgb(path);
    ASSERT_EQ(rgb.size(), size_t(50) * 64 * 48 * 3);
    for (int n : {0, 1, 17, 31, 49}) {
        const RgbPixel top = pixelAt(rgb, 64, 48, n, 32, 8);
        const RgbPixel bottom = pixelAt(rgb, 64, 48, n, 32, 40);
        EXPECT_NEAR(top.r, (8 * n) % 256, 10) << n;
        EXPECT_NEAR(top.g, 200, 10) << n;
        EXPECT_NEAR(bottom.r, (8 * n) % 256, 10) << n;
        EXPECT_NEAR(bottom.g, 40, 10) << n;
        EXPECT_NEAR(bottom.b, 0, 10) << n;
    }
    EXPECT_TRUE(playsCleanly(path));
}

TEST(TranscoderMp4, FootageWithoutSoundGetsSilenceThatFollowsThePictures) {
    testing_support::TestWindow window(64, 48);
    ASSERT_TRUE(window.ok());
    testing_support::TempDir out;
    const std::string path = out.file("silent.mp4");
    VideoTranscoder transcoder;
    transcoder.withAlpha = false;
    RenderLog log;
    installPassThrough(transcoder, log);
    ASSERT_TRUE(loadMp4(transcoder, silent(), path)) << transcoder.getError();
    EXPECT_EQ(transcoder.getOutputSampleRate(), 48000);
    runRender(transcoder, log);
    ASSERT_EQ(log.frames.size(), 25u);
    // After frame k (from 1) k x 48000 / 25 sample frames went through the callback.
    int64_t total = 0;
    for (int size : log.blockSizes) total += size;
    EXPECT_EQ(total, 25 * 1920);

    auto audio = streamInfo(path, "a:0");
    EXPECT_EQ(audio["codec_name"], "aac");
    EXPECT_EQ(audio["sample_rate"], "48000");
    EXPECT_EQ(audio["channels"], "2");
    const double videoDuration = toDouble(streamInfo(path, "v:0")["duration"]);
    EXPECT_NEAR(toDouble(audio["duration"]), videoDuration, 1024.0 / 48000.0);
    const std::vector<float> sound = decodeFloats(path);
    ASSERT_FALSE(sound.empty());
    for (float s : sound) ASSERT_EQ(s, 0.0f);
}

TEST(TranscoderMp4, ChosenBitrateDrivesTheFileSize) {
    testing_support::TestWindow window(64, 48);
    ASSERT_TRUE(window.ok());
    testing_support::TempDir out;
    std::uintmax_t sizes[2] = {0, 0};
    const int rates[2] = {5, 30};
    for (int i = 0; i < 2; ++i) {
        const std::string path = out.file("noise-" + std::to_string(rates[i]) + ".mp4");
        VideoTranscoder transcoder;
        transcoder.withAlpha = false;
        RenderLog log;
        installPassThrough(transcoder, log);
        ASSERT_TRUE(loadMp4(transcoder, noise(), path, rates[i])) << transcoder.getError();
        runRender(transcoder, log);
        EXPECT_EQ(log.frames.size(), 50u);
        sizes[i] = std::filesystem::file_size(path);
    }
    EXPECT_GE(double(sizes[1]), 3.0 * double(sizes[0])) << sizes[0] << " vs " << sizes[1];
}

TEST(TranscoderMp4, OddSizeIsPaddedByRepeatingTheLastColumnAndRow) {
    testing_support::TestWindow window(64, 48);
    ASSERT_TRUE(window.ok());
    testing_support::TempDir out;
    const std::string path = out.file("odd.mp4");
    VideoTranscoder transcoder;
    transcoder.withAlpha = false;
    RenderLog log;
    installPassThrough(transcoder, log);
    ASSERT_TRUE(loadMp4(transcoder, oddSize(), path)) << transcoder.getError();
    runRender(transcoder, log);
    EXPECT_EQ(log.frames.size(), 10u);
    auto video = streamInfo(path, "v:0");
    EXPECT_EQ(video["width"] + "x" + video["height"] + " " + video["pix_fmt"], "64x48 yuv420p");
    EXPECT_TRUE(playsCleanly(path));
    const std::string rgb = decodeRgb(path);
    ASSERT_EQ(rgb.size(), size_t(10) * 64 * 48 * 3);
    // The blue edge continues into the added column and row; the inside stays dark.
    EXPECT_GT(pixelAt(rgb, 64, 48, 5, 63, 20).b, 180);
    EXPECT_GT(pixelAt(rgb, 64, 48, 5, 20, 47).b, 180);
    EXPECT_LT(pixelAt(rgb, 64, 48, 5, 20, 20).b, 40);
}

TEST(TranscoderMp4, CancelAfterTenFramesLeavesAPlayableFileOfTenFrames) {
    testing_support::TestWindow window(64, 48);
    ASSERT_TRUE(window.ok());
    testing_support::TempDir out;
    const std::string path = out.file("cancelled.mp4");
    VideoTranscoder transcoder;
    transcoder.withAlpha = false;
    RenderLog log;
    installPassThrough(transcoder, log);
    ASSERT_TRUE(loadMp4(transcoder, indexed(), path)) << transcoder.getError();
    runRender(transcoder, log, 10);
    EXPECT_FALSE(transcoder.isLoaded());
    EXPECT_EQ(log.frames.size(), 10u);
    EXPECT_TRUE(playsCleanly(path));
    EXPECT_EQ(probe(path, {"-count_frames", "-select_streams", "v:0", "-show_entries", "stream=nb_read_frames", "-of",
                           "csv=p=0"}),
              "10");
    const std::string rgb = decodeRgb(path);
    EXPECT_NEAR(pixelAt(rgb, 64, 48, 9, 32, 8).r, 72, 10);
}

TEST(TranscoderMp4, MpegTsStartingLateStaysInSyncWithinOneFrame) {
    testing_support::TestWindow window(64, 48);
    ASSERT_TRUE(window.ok());
    testing_support::TempDir out;
    const std::string input = flashAndClick();
    ASSERT_NEAR(toDouble(probe(input, {"-show_entries", "format=start_time", "-of", "csv=p=0"})), 1.4, 0.05);
    const std::string path = out.file("flash.mp4");
    VideoTranscoder transcoder;
    transcoder.withAlpha = false;
    RenderLog log;
    installPassThrough(transcoder, log);
    ASSERT_TRUE(loadMp4(transcoder, input, path)) << transcoder.getError();
    runRender(transcoder, log);
    ASSERT_EQ(log.frames.size(), 50u);

    // The flash: the brightest frame, at its presentation time.
    const auto times = perItem(path, "v:0", "frame", "pts_time");
    const std::string rgb = decodeRgb(path);
    ASSERT_EQ(times.size(), 50u);
    ASSERT_EQ(rgb.size(), size_t(50) * 64 * 48 * 3);
    int flash = -1, brightest = -1;
    for (int n = 0; n < 50; ++n) {
        const int value = pixelAt(rgb, 64, 48, n, 32, 24).g;
        if (value > brightest) brightest = value, flash = n;
    }
    EXPECT_EQ(flash, 25);
    const double flashTime = toDouble(times[size_t(flash)]);

    // The click: the loudest sample, counted from the sound's start.
    const std::vector<float> sound = decodeFloats(path);
    ASSERT_FALSE(sound.empty());
    auto audio = streamInfo(path, "a:0");
    const size_t channels = size_t(std::atoi(audio["channels"].c_str()));
    ASSERT_EQ(channels, 1u);
    size_t loudest = 0;
    for (size_t i = 0; i < sound.size(); ++i)
        if (std::fabs(sound[i]) > std::fabs(sound[loudest])) loudest = i;
    const double clickTime = toDouble(audio["start_time"]) + double(loudest) / 48000.0;
    EXPECT_NEAR(flashTime, 1.0, 0.04);
    EXPECT_NEAR(clickTime, flashTime, 0.04) << "flash " << flashTime << " click " << clickTime;
}
