// Pictures narrower than the groups of pixels FFmpeg's scaler works on: every
// render kind takes them without writing past a buffer (run under
// AddressSanitizer too, where such damage fails the test at the buffer's free).
#include <gtest/gtest.h>

#include <filesystem>

#include "TranscoderFixtures.h"

using namespace transcoder_fixtures;

TEST(TranscoderTinyPictures, EveryRenderKindTakesOneTwoAndThreePixelWidePictures) {
    testing_support::TestWindow window(64, 48);
    ASSERT_TRUE(window.ok());
    testing_support::TempDir out;
    struct Size {
        int width, height;
        int encodedWidth, encodedHeight;  // H.264 4:2:0 grows odd sizes to even
    };
    for (const Size size : {Size{1, 1, 2, 2}, Size{2, 2, 2, 2}, Size{3, 1, 4, 2}}) {
        const std::string input = tiny(size.width, size.height);
        const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
        for (const char* kind : {"mp4", "mov", "tiff"}) {
            SCOPED_TRACE(name + " " + kind);
            PassThroughRender render;
            VideoTranscoder& transcoder = render.transcoder;
            RenderLog& log = render.log;
            const std::string path = out.file(name + "." + kind);
            const bool loaded = std::string(kind) == "mp4"   ? loadMp4(transcoder, input, path)
                                : std::string(kind) == "mov" ? loadMov(transcoder, input, path)
                                                             : loadTiff(transcoder, input, path);
            ASSERT_TRUE(loaded) << transcoder.getError();
            runRender(transcoder, log);
            EXPECT_TRUE(transcoder.getError().empty()) << transcoder.getError();
            EXPECT_EQ(log.frames.size(), 5u);

            const std::string picture = std::string(kind) == "tiff" ? path + "/" + name + "_00004.tiff" : path;
            auto video = streamInfo(picture, "v:0");
            const bool grown = std::string(kind) == "mp4";
            EXPECT_EQ(video["width"] + "x" + video["height"],
                      std::to_string(grown ? size.encodedWidth : size.width) + "x" +
                          std::to_string(grown ? size.encodedHeight : size.height));
            // The colour survives: (200, 40, 40) through 4:2:0 twice at most.
            const RgbPixel p = pixelAt(decodeRgb(picture), std::atoi(video["width"].c_str()),
                                       std::atoi(video["height"].c_str()), 0, 0, 0);
            EXPECT_NEAR(p.r, 200, 16);
            EXPECT_NEAR(p.g, 40, 16);
            EXPECT_NEAR(p.b, 40, 16);
            if (std::string(kind) != "tiff") {
                EXPECT_TRUE(playsCleanly(path));
            }
        }
    }
}
