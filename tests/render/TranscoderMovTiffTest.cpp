// QuickTime Animation MOV with float PCM, and TIFF frame folders: both are
// lossless, so pictures and sound are checked exactly.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "TranscoderFixtures.h"

using namespace transcoder_fixtures;

using TranscoderMov = TranscoderTest;
using TranscoderTiff = TranscoderTest;

TEST_F(TranscoderMov, AnimationRgbAndFloatPcmAreExactCopiesOfTheFootage) {
    const std::string input = indexed();
    // The kind decides the container, whatever the name says.
    const Rendered r = render(OutputKind::Mov, input, "indexed.mp4");
    ASSERT_TRUE(r.loaded) << r.loadError;
    EXPECT_TRUE(r.error.empty()) << r.error;
    // The indexed footage renders as 50 pictures, and the byte and packet counts below are built
    // on that count.
    ASSERT_EQ(r.log.frames.size(), 50u);

    const Probed& probed = r.probed();
    // ffprobe gives this one name to the whole QuickTime/MP4 family, so a QuickTime container is
    // still found though the output path ends in .mp4.
    EXPECT_EQ(probed.format.at("format_name"), "mov,mp4,m4a,3gp,3g2,mj2");
    auto video = probed.video;
    EXPECT_EQ(video["codec_name"], "qtrle");
    EXPECT_EQ(video["pix_fmt"], "rgb24");
    EXPECT_EQ(video["width"] + "x" + video["height"], "64x48");
    const auto flags = field(probed.videoPackets, "flags");
    ASSERT_EQ(flags.size(), 50u);
    // A flags string that starts with K marks a keyframe: every one of the 50 Animation pictures
    // stands alone.
    for (const auto& f : flags) EXPECT_EQ(f.substr(0, 1), "K");
    auto audio = probed.audio;
    EXPECT_EQ(audio["codec_name"], "pcm_f32le");
    EXPECT_EQ(audio["sample_rate"], "48000");
    EXPECT_EQ(audio["channels"], "2");

    const Decoded decoded = decodeOutput(r.path);
    const std::string& rgb = decoded.rgb;
    // Packed RGB holds 3 bytes a pixel: 50 × 64 × 48 × 3 = 460800 bytes, so a lost, extra or
    // padded picture changes the size.
    ASSERT_EQ(rgb.size(), size_t(50) * 64 * 48 * 3);
    // The step of 7 checks pictures 0, 7, 14 … 49, each against the footage picture with the same
    // index.
    for (int n = 0; n < 50; n += 7) expectIndexedFrame(rgb, n, n);
    expectIndexedFrame(rgb, 49, 49);

    const std::vector<float>& source = footageFloats(input);
    const std::vector<float>& written = decoded.sound;
    // 96000 frames of 2 channels is 2 s of stereo at 48 kHz; the written sound must have just as
    // many samples.
    ASSERT_EQ(source.size(), 96000u * 2);
    ASSERT_EQ(written.size(), source.size());
    // Float PCM carries the samples through unchanged, so a byte compare with no tolerance catches
    // any conversion or resampling.
    EXPECT_EQ(std::memcmp(written.data(), source.data(), source.size() * sizeof(float)), 0);
}

// A render that multisamples only where its callback asks gives the same
// pictures as one whose whole frame buffer is multisampled, also when the
// callback leaves its region open (the transcoder resolves it).
TEST_F(TranscoderMov, MultisamplingOnRequestMatchesTheWholeMultisampledFrame) {
    const std::string input = indexed();
    // Each render draws the footage picture, then a blue circle centred at (32.3, 24.2) with
    // radius 10.3. On request, the frame buffer itself has no samples, and the region opened at
    // 18..46 × 10..38 covers the circle's 22.0..42.6 × 13.9..34.5. The region is never ended.
    const auto renderWithCircle = [&](bool onRequest, const std::string& path) {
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
    const std::string whole = renderWithCircle(false, file("whole.mov"));
    const std::string regions = renderWithCircle(true, file("regions.mov"));
    ASSERT_EQ(whole.size(), size_t(50) * 64 * 48 * 3);
    // The two renders must match byte for byte over all 50 pictures.
    EXPECT_TRUE(whole == regions) << "the pictures differ";
    // The footage has no blue: blue between none and full is the circle's
    // antialiased edge, so the multisampling really happened.
    int blended = 0;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Only picture 10 is scanned for partial blue.
            const RgbPixel p = pixelAt(regions, 64, 48, 10, x, y);
            blended += p.b > 0 && p.b < 255;
        }
    }
    EXPECT_GT(blended, 10);
}

// Rows of 63 pixels are 189 bytes: no whole number of four-byte groups.
TEST_F(TranscoderMov, OddSizeKeepsEveryRowInPlace) {
    const Rendered r = render(OutputKind::Mov, oddSize(), "odd.mov");
    ASSERT_TRUE(r.loaded) << r.loadError;
    EXPECT_EQ(r.log.frames.size(), 10u);
    auto video = r.probed().video;
    EXPECT_EQ(video["width"] + "x" + video["height"] + " " + video["pix_fmt"], "63x47 rgb24");
    const std::string rgb = decodeRgb(r.path);
    ASSERT_EQ(rgb.size(), size_t(10) * 63 * 47 * 3);
    // Counts every pixel of the last picture (index 9) that differs from the footage's pattern.
    int wrong = 0;
    for (int y = 0; y < 47; ++y) {
        for (int x = 0; x < 63; ++x) {
            const RgbPixel p = pixelAt(rgb, 63, 47, 9, x, y);
            // The footage is black except for a blue column at x = 62 and a blue row at y = 46. A
            // row read at a padded 192-byte stride would push blue off these lines.
            const int blue = (x == 62 || y == 46) ? 255 : 0;
            wrong += p.r != 0 || p.g != 0 || p.b != blue;
        }
    }
    EXPECT_EQ(wrong, 0) << "pixels off the blue right column and bottom row";
}

TEST_F(TranscoderTiff, FolderHoldsOneNumberedRgbFilePerFrame) {
    const Rendered r = render(OutputKind::Tiff, indexed(), "indexed_tiff_out");
    ASSERT_TRUE(r.loaded) << r.loadError;
    EXPECT_TRUE(r.error.empty()) << r.error;
    // No sound goes to an image folder.
    EXPECT_TRUE(r.log.blocks.empty());

    // The names are sorted, so index i must be the file written for picture i.
    const auto names = sortedFiles(r.path);
    ASSERT_EQ(names.size(), 50u);
    for (size_t i = 0; i < names.size(); ++i) {
        char expected[64];
        // The folder's own name becomes the prefix, with the picture number zero-padded to five
        // digits: picture 24 is indexed_tiff_out_00024.tiff.
        snprintf(expected, sizeof expected, "indexed_tiff_out_%05zu.tiff", i);
        EXPECT_EQ(names[i], expected);
    }
    for (int n : {0, 1, 24, 49}) {
        SCOPED_TRACE("frame " + std::to_string(n));
        const std::string image = r.path + "/" + names[size_t(n)];
        auto info = streamInfo(image, "v:0");
        EXPECT_EQ(info["codec_name"], "tiff");
        EXPECT_EQ(info["pix_fmt"], "rgb24");
        EXPECT_EQ(info["width"] + "x" + info["height"], "64x48");
        // Each TIFF holds a single picture, so it decodes as picture 0 and must match footage
        // picture n.
        expectIndexedFrame(decodeRgb(image), 0, n);
    }
}
