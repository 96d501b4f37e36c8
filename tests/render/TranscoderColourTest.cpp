// Footage tagged with a colour matrix renders with that matrix, both when it
// is decoded to RGB for drawing and when the drawing is encoded to YUV again.
#include <gtest/gtest.h>

#include <cstdlib>

#include "TranscoderFixtures.h"

using namespace transcoder_fixtures;

TEST(TranscoderColours, Bt709FootageKeepsItsColoursInBothFileKinds) {
    testing_support::TestWindow window(64, 48);
    ASSERT_TRUE(window.ok());
    testing_support::TempDir out;
    const std::string input = bt709();
    struct Kind {
        const char* file;
        AVCodecID video;
        AVPixelFormat pixels;
        int mbps;
        AVCodecID audio;
        int tolerance;
    };
    for (const Kind& kind : {Kind{"709.mov", AV_CODEC_ID_QTRLE, AV_PIX_FMT_RGB24, 0, AV_CODEC_ID_PCM_F32LE, 2},
                             Kind{"709.mp4", AV_CODEC_ID_H264, AV_PIX_FMT_YUV420P, 30, AV_CODEC_ID_AAC, 5}}) {
        VideoTranscoder transcoder;
        transcoder.withAlpha = false;
        RenderLog log;
        installPassThrough(transcoder, log);
        const std::string path = out.file(kind.file);
        ASSERT_TRUE(transcoder.load(input, path, kind.video, kind.pixels, kind.mbps, kind.audio))
            << transcoder.getError();
        runRender(transcoder, log);
        ASSERT_EQ(log.frames.size(), 5u) << kind.file;
        const std::string rgb = decodeRgb(path);
        for (int frame : {0, 4}) {
            const RgbPixel p = pixelAt(rgb, 64, 48, frame, 32, 24);
            // BT.601 would give (177, 30, 32): far outside the tolerance.
            EXPECT_NEAR(p.r, 189, kind.tolerance) << kind.file << " frame " << frame;
            EXPECT_NEAR(p.g, 44, kind.tolerance) << kind.file << " frame " << frame;
            EXPECT_NEAR(p.b, 30, kind.tolerance) << kind.file << " frame " << frame;
        }
    }
}
