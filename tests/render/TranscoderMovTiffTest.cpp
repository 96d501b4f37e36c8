// QuickTime Animation MOV with float PCM, and TIFF frame folders: both are
// lossless, so pictures and sound are checked exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "TranscoderFixtures.h"

using namespace transcoder_fixtures;

namespace {

// Frame n of the indexed footage, exactly.
void expectIndexedFrame(const std::string& rgb, int frame, int sourceFrame) {
    const RgbPixel top = pixelAt(rgb, 64, 48, frame, 10, 5);
    const RgbPixel topEdge = pixelAt(rgb, 64, 48, frame, 63, 23);
    const RgbPixel bottom = pixelAt(rgb, 64, 48, frame, 0, 24);
    const RgbPixel bottomEdge = pixelAt(rgb, 64, 48, frame, 63, 47);
    const int red = (8 * sourceFrame) % 256;
    for (const RgbPixel& p : {top, topEdge}) {
        EXPECT_EQ(p.r, red) << "frame " << frame;
        EXPECT_EQ(p.g, 200) << "frame " << frame;
        EXPECT_EQ(p.b, 0) << "frame " << frame;
    }
    for (const RgbPixel& p : {bottom, bottomEdge}) {
        EXPECT_EQ(p.r, red) << "frame " << frame;
        EXPECT_EQ(p.g, 40) << "frame " << frame;
        EXPECT_EQ(p.b, 0) << "frame " << frame;
    }
}

std::vector<std::string> sortedFiles(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(TranscoderMov, AnimationRgbAndFloatPcmAreExactCopiesOfTheFootage) {
    testing_support::TestWindow window(64, 48);
    ASSERT_TRUE(window.ok());
    testing_support::TempDir out;
    const std::string input = indexed();
    // The kind decides the container, whatever the name says.
    const std::string path = out.file("indexed.mp4");
    VideoTranscoder transcoder;
    transcoder.withAlpha = false;
    RenderLog log;
    installPassThrough(transcoder, log);
    ASSERT_TRUE(loadMov(transcoder, input, path)) << transcoder.getError();
    runRender(transcoder, log);
    ASSERT_EQ(log.frames.size(), 50u);

    EXPECT_EQ(probe(path, {"-show_entries", "format=format_name", "-of", "default=nw=1:nk=1"}),
              "mov,mp4,m4a,3gp,3g2,mj2");
    auto video = streamInfo(path, "v:0");
    EXPECT_EQ(video["codec_name"], "qtrle");
    EXPECT_EQ(video["pix_fmt"], "rgb24");
    EXPECT_EQ(video["width"] + "x" + video["height"], "64x48");
    const auto flags = perItem(path, "v:0", "packet", "flags");
    ASSERT_EQ(flags.size(), 50u);
    for (const auto& f : flags) EXPECT_EQ(f.substr(0, 1), "K");
    auto audio = streamInfo(path, "a:0");
    EXPECT_EQ(audio["codec_name"], "pcm_f32le");
    EXPECT_EQ(audio["sample_rate"], "48000");
    EXPECT_EQ(audio["channels"], "2");

    const std::string rgb = decodeRgb(path);
    ASSERT_EQ(rgb.size(), size_t(50) * 64 * 48 * 3);
    for (int n = 0; n < 50; n += 7) expectIndexedFrame(rgb, n, n);
    expectIndexedFrame(rgb, 49, 49);

    const std::vector<float> source = decodeFloats(input);
    const std::vector<float> written = decodeFloats(path);
    ASSERT_EQ(source.size(), 96000u * 2);
    ASSERT_EQ(written.size(), source.size());
    EXPECT_EQ(std::memcmp(written.data(), source.data(), source.size() * sizeof(float)), 0);
}


// A render that multisamples only where its callback asks gives the same
// pictures as one whose whole frame buffer is multisampled, also when the
// callback leaves its region open (the transcoder resolves it).
TEST(TranscoderMov, MultisamplingOnRequestMatchesTheWholeMultisampledFrame) {
    testing_support::TestWindow window(64, 48);
    ASSERT_TRUE(window.ok());
    testing_support::TempDir out;
    const std::string input = indexed();
    const auto render = [&](bool onRequest, const std::string& path) {
        VideoTranscoder transcoder;
        transcoder.withAlpha = false;
        transcoder.multisampleOnRequest = onRequest;
        RenderLog log;
        transcoder.setup(
            [&](VideoTranscoder::Clock clock, ofFbo& fbo, ofTexture& frame, VideoTranscoder& self) {
                log.frames.push_back(clock);
                ofSetColor(255);
                frame.draw(0, 0, fbo.getWidth(), fbo.getHeight());
                if (onRequest) {
                    EXPECT_EQ(fbo.getNumSamples(), 0);
                    EXPECT_TRUE(self.multisampledRegions().isAllocated());
                    self.multisampledRegions().begin({ofRectangle(18, 10, 28, 28)});
                }
                ofSetColor(0, 0, 255);
                ofDrawCircle(32.3f, 24.2f, 10.3f);
            },
            nullptr);
        EXPECT_TRUE(loadMov(transcoder, input, path)) << transcoder.getError();
        runRender(transcoder, log, 0, 500);
        EXPECT_EQ(log.frames.size(), 50u);
        return decodeRgb(path);
    };
    const std::string whole = render(false, out.file("whole.mov"));
    const std::string regions = render(true, out.file("regions.mov"));
    ASSERT_EQ(whole.size(), size_t(50) * 64 * 48 * 3);
    EXPECT_TRUE(whole == regions) << "the pictures differ";
    // The footage has no blue: blue between none and full is the circle's
    // antialiased edge, so the multisampling really happened.
    int blended = 0;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            const RgbPixel p = pixelAt(regions, 64, 48, 10, x, y);
            blended += p.b > 0 && p.b < 255;
        }
    }
    EXPECT_GT(blended, 10);
}

// Rows of 63 pixels are 189 bytes: no whole number of four-byte groups.
TEST(TranscoderMov, OddSizeKeepsEveryRowInPlace) {
    testing_support::TestWindow window(64, 48);
    ASSERT_TRUE(window.ok());
    testing_support::TempDir out;
    const std::string path = out.file("odd.mov");
    VideoTranscoder transcoder;
    transcoder.withAlpha = false;
    RenderLog log;
    installPassThrough(transcoder, log);
    ASSERT_TRUE(loadMov(transcoder, oddSize(), path)) << transcoder.getError();
    runRender(transcoder, log);
    EXPECT_EQ(log.frames.size(), 10u);
    auto video = streamInfo(path, "v:0");
    EXPECT_EQ(video["width"] + "x" + video["height"] + " " + video["pix_fmt"], "63x47 rgb24");
    const std::string rgb = decodeRgb(path);
    ASSERT_EQ(rgb.size(), size_t(10) * 63 * 47 * 3);
    int wrong = 0;
    for (int y = 0; y < 47; ++y) {
        for (int x = 0; x < 63; ++x) {
            const RgbPixel p = pixelAt(rgb, 63, 47, 9, x, y);
            const int blue = (x == 62 || y == 46) ? 255 : 0;
            wrong += p.r != 0 || p.g != 0 || p.b != blue;
        }
    }
    EXPECT_EQ(wrong, 0) << "pixels off the blue right column and bottom row";
}
TEST(TranscoderMov, WindowAfterTheStartKeepsExactlyItsFramesAndSound) {
    testing_support::TestWindow window(64, 48);
    ASSERT_TRUE(window.ok());
    testing_support::TempDir out;
    const std::string input = indexed();
    const std::string path = out.file("window.mov");
    VideoTranscoder transcoder;
    transcoder.withAlpha = false;
    // Frames 13 (0.52 s) to 25 (1.00 s).
    transcoder.startTime = 0.5;
    transcoder.endTime = 1.01;
    RenderLog log;
    installPassThrough(transcoder, log);
    ASSERT_TRUE(loadMov(transcoder, input, path)) << transcoder.getError();
    runRender(transcoder, log);
    ASSERT_EQ(log.frames.size(), 13u);
    EXPECT_NEAR(log.frames.front().time, 0.52, 1e-6);
    EXPECT_EQ(log.frames.front().frame, 0);
    EXPECT_EQ(log.frames.back().frame, 12);
    ASSERT_FALSE(log.blocks.empty());
    EXPECT_EQ(log.blocks.front().samples, 0);

    const std::string rgb = decodeRgb(path);
    ASSERT_EQ(rgb.size(), size_t(13) * 64 * 48 * 3);
    for (int i = 0; i < 13; ++i) expectIndexedFrame(rgb, i, 13 + i);

    // The sound runs from the window start to the end of the last picture.
    const std::vector<float> source = decodeFloats(input);
    const std::vector<float> written = decodeFloats(path);
    const size_t first = size_t(0.5 * 48000) * 2;
    const size_t expectedFrames = size_t((1.04 - 0.5) * 48000);
    ASSERT_EQ(written.size(), expectedFrames * 2);
    EXPECT_EQ(std::memcmp(written.data(), source.data() + first, written.size() * sizeof(float)), 0);
}

TEST(TranscoderTiff, FolderHoldsOneNumberedRgbFilePerFrame) {
    testing_support::TestWindow window(64, 48);
    ASSERT_TRUE(window.ok());
    testing_support::TempDir out;
    const std::string folder = out.file("indexed_tiff_out");
    VideoTranscoder transcoder;
    transcoder.withAlpha = false;
    RenderLog log;
    installPassThrough(transcoder, log);
    ASSERT_TRUE(loadTiff(transcoder, indexed(), folder)) << transcoder.getError();
    runRender(transcoder, log);
    EXPECT_TRUE(transcoder.getError().empty()) << transcoder.getError();
    // No sound goes to an image folder.
    EXPECT_TRUE(log.blocks.empty());

    const auto names = sortedFiles(folder);
    ASSERT_EQ(names.size(), 50u);
    for (size_t i = 0; i < names.size(); ++i) {
        char expected[64];
        snprintf(expected, sizeof expected, "indexed_tiff_out_%05zu.tiff", i);
        EXPECT_EQ(names[i], expected);
    }
    for (int n : {0, 1, 24, 49}) {
        char name[64];
        snprintf(name, sizeof name, "/indexed_tiff_out_%05d.tiff", n);
        const std::string file = folder + name;
        auto info = streamInfo(file, "v:0");
        EXPECT_EQ(info["codec_name"], "tiff");
        EXPECT_EQ(info["pix_fmt"], "rgb24");
        EXPECT_EQ(info["width"] + "x" + info["height"], "64x48");
        expectIndexedFrame(decodeRgb(file), 0, n);
    }
}

TEST(TranscoderTiff, WindowNumbersItsFilesFromZero) {
    testing_support::TestWindow window(64, 48);
    ASSERT_TRUE(window.ok());
    testing_support::TempDir out;
    const std::string folder = out.file("clip");
    VideoTranscoder transcoder;
    transcoder.withAlpha = false;
    transcoder.startTime = 1.5;
    transcoder.endTime = 1.7;
    RenderLog log;
    installPassThrough(transcoder, log);
    ASSERT_TRUE(loadTiff(transcoder, indexed(), folder)) << transcoder.getError();
    runRender(transcoder, log);
    const auto names = sortedFiles(folder);
    ASSERT_EQ(names.size(), 5u);  // 1.52, 1.56, 1.60, 1.64, 1.68
    EXPECT_EQ(names.front(), "clip_00000.tiff");
    EXPECT_EQ(names.back(), "clip_00004.tiff");
    expectIndexedFrame(decodeRgb(folder + "/clip_00000.tiff"), 0, 38);
    expectIndexedFrame(decodeRgb(folder + "/clip_00004.tiff"), 0, 42);
}
