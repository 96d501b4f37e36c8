// The drawing side of a render on its own: a picture uploaded, drawn by a
// callback and read back in each layout an encoder takes, the right way up.
#include <gtest/gtest.h>

#include <vector>

#include "FrameCapture.h"
#include "PictureScaler.h"
#include "TranscoderFailures.h"
#include "TranscoderFixtures.h"

using namespace transcoder_fixtures;

namespace {

constexpr uint8_t kTop[3] = {255, 0, 0};     // red
constexpr uint8_t kBottom[3] = {0, 0, 255};  // blue

// A decoded picture as the source hands it over: BGRA, rows padded for the
// scaler, the bottom row first; red above, blue below.
struct TwoColourPicture {
    std::vector<uint8_t> bytes;
    DecodedPicture picture;
    TwoColourPicture(int width, int height) {
        const int rowBytes = PictureScaler::paddedRowBytes(width, 4);
        bytes.assign(size_t(rowBytes) * size_t(height), 0);
        for (int row = 0; row < height; ++row) {
            const uint8_t* rgb = row < height / 2 ? kBottom : kTop;
            for (int x = 0; x < width; ++x) {
                uint8_t* p = bytes.data() + size_t(row) * size_t(rowBytes) + size_t(x) * 4;
                p[0] = rgb[2];
                p[1] = rgb[1];
                p[2] = rgb[0];
                p[3] = 255;
            }
        }
        picture.bgra = bytes.data();
        picture.rowBytes = rowBytes;
    }
};

// Y, U and V of one colour as ffmpeg converts it to 4:2:0 (limited range, BT.601).
std::vector<int> ffmpegYuv(const uint8_t rgb[3]) {
    char colour[16];
    std::snprintf(colour, sizeof colour, "0x%02X%02X%02X", rgb[0], rgb[1], rgb[2]);
    const std::string out = folder().file(std::string("yuv-") + (colour + 2) + ".yuv");
    std::string log;
    EXPECT_EQ(testing_support::runCommand({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                           std::string("color=c=") + colour + ":s=8x8", "-frames:v", "1", "-pix_fmt",
                                           "yuv420p", "-f", "rawvideo", out},
                                          &log),
              0)
        << log;
    const std::string bytes = readFile(out);
    if (bytes.size() < 96) return {0, 0, 0};
    return {static_cast<unsigned char>(bytes[0]), static_cast<unsigned char>(bytes[64]),
            static_cast<unsigned char>(bytes[80])};
}

}  // namespace

TEST(FrameCapture, DrawnPictureReadsBackUprightInEveryLayout) {
    testing_support::TestWindow window(64, 48);
    ASSERT_TRUE(window.ok());
    struct Case {
        const char* name;
        int width, height;
        ReadBackLayout wanted, expected;
    };
    const Case cases[] = {
        {"bgra", 64, 48, ReadBackLayout::Bgra, ReadBackLayout::Bgra},
        {"rgb", 64, 48, ReadBackLayout::Rgb, ReadBackLayout::Rgb},
        {"yuv", 64, 48, ReadBackLayout::Yuv420, ReadBackLayout::Yuv420},
        // Not whole groups of eight columns: the encoding thread converts instead.
        {"yuv, odd size", 63, 47, ReadBackLayout::Yuv420, ReadBackLayout::Bgra},
    };
    const std::vector<int> topYuv = ffmpegYuv(kTop), bottomYuv = ffmpegYuv(kBottom);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TranscoderFailures failures;
        FrameCapture capture(failures);
        FrameCapture::Settings settings;
        settings.width = c.width;
        settings.height = c.height;
        settings.withAlpha = false;
        settings.wanted = c.wanted;
        ASSERT_TRUE(capture.allocate(settings)) << failures.first();
        EXPECT_EQ(capture.layout(), c.expected);
        TwoColourPicture source(c.width, c.height);
        capture.upload(source.picture);
        int calls = 0;
        ASSERT_TRUE(capture.draw([&](ofFbo& fbo, ofTexture& frame) {
            ++calls;
            ofSetColor(255);
            frame.draw(0, 0, fbo.getWidth(), fbo.getHeight());
        }));
        EXPECT_EQ(calls, 1);
        ofPixels target;
        ASSERT_TRUE(capture.readBack(target));

        const int w = c.width, h = c.height;
        if (c.expected == ReadBackLayout::Yuv420) {
            // Planes top row first: Y, then U and V at half size.
            const uint8_t* planes = target.getData();
            const uint8_t* u = planes + w * h;
            const uint8_t* v = u + (w / 2) * (h / 2);
            const int last = h / 2 - 1;
            EXPECT_NEAR(planes[5 * w + 10], topYuv[0], 1);
            EXPECT_NEAR(planes[(h - 5) * w + 10], bottomYuv[0], 1);
            EXPECT_NEAR(u[2 * (w / 2) + 5], topYuv[1], 1);
            EXPECT_NEAR(v[2 * (w / 2) + 5], topYuv[2], 1);
            EXPECT_NEAR(u[(last - 2) * (w / 2) + 5], bottomYuv[1], 1);
            EXPECT_NEAR(v[(last - 2) * (w / 2) + 5], bottomYuv[2], 1);
            continue;
        }
        // RGB or BGRA rows, the bottom row first.
        const int channels = c.expected == ReadBackLayout::Rgb ? 3 : 4;
        const size_t rowBytes = target.getWidth() * size_t(channels);
        ASSERT_EQ(target.getNumChannels(), size_t(channels));
        ASSERT_GE(target.getWidth(), size_t(w));
        for (const auto& [row, rgb] : {std::pair<int, const uint8_t*>{2, kBottom}, {h - 3, kTop}}) {
            const uint8_t* p = target.getData() + size_t(row) * rowBytes + size_t(w - 1) * size_t(channels);
            const int r = channels == 3 ? p[0] : p[2], b = channels == 3 ? p[2] : p[0];
            EXPECT_EQ(r, rgb[0]) << "row " << row;
            EXPECT_EQ(p[1], rgb[1]) << "row " << row;
            EXPECT_EQ(b, rgb[2]) << "row " << row;
        }
    }
}

TEST(FrameCapture, ImageFramesAreReadBackWholeAsTheyAreDrawn) {
    testing_support::TestWindow window(64, 48);
    ASSERT_TRUE(window.ok());
    TranscoderFailures failures;
    FrameCapture capture(failures);
    FrameCapture::Settings settings;
    settings.width = 64;
    settings.height = 48;
    settings.withAlpha = true;
    settings.readsImages = true;
    ASSERT_TRUE(capture.allocate(settings)) << failures.first();
    TwoColourPicture source(64, 48);
    capture.upload(source.picture);
    // The callback draws the footage into the top half only; the bottom half
    // keeps the clear: transparent.
    ASSERT_TRUE(capture.draw([](ofFbo&, ofTexture& frame) {
        ofSetColor(255);
        frame.draw(0, 0, 64, 24);
    }));
    const ofPixels& image = capture.imagePixels();
    ASSERT_EQ(image.getWidth(), 64u);
    ASSERT_EQ(image.getHeight(), 48u);
    ASSERT_EQ(image.getNumChannels(), 4u);
    // Top row first, as an image file holds it.
    const ofColor top = image.getColor(10, 5), bottom = image.getColor(10, 40);
    EXPECT_EQ(int(top.r), 255);
    EXPECT_EQ(int(top.b), 0);
    EXPECT_EQ(int(top.a), 255);
    EXPECT_EQ(int(bottom.a), 0);
}
