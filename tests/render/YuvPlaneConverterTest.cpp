// A render's YUV 4:2:0 planes, converted from its framebuffer's texture,
// against FFmpeg's conversion of the same pixels: its exact one, and the fast
// one a render falls back to for sizes the planes cannot express.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "PictureScaler.h"
#include "SwsColorSpace.h"
#include "TestWindow.h"
#include "YuvPlaneConverter.h"
#include "ofTexture.h"

namespace {

// BGRA rows padded for the scaler, the first row the picture's bottom (as
// the renderer's framebuffer holds it): every pixel a different colour, with
// the extremes among them, so a sample taken from the wrong pixel, row or
// plane, or with the wrong weights, shows.
std::vector<uint8_t> bottomUpPicture(int width, int height, int rowBytes) {
    std::vector<uint8_t> bytes(size_t(rowBytes) * size_t(height) + 64, 0);
    uint32_t state = 12345u + uint32_t(width * 31 + height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = bytes.data() + size_t(y) * size_t(rowBytes) + size_t(x) * 4;
            for (int c = 0; c < 3; ++c) {
                state = state * 1664525u + 1013904223u;
                p[c] = uint8_t(state >> 24);
            }
            if ((x + y) % 7 == 0) p[0] = p[1] = p[2] = (x % 2) ? 255 : 0;
            p[3] = 255;
        }
    }
    return bytes;
}

// The largest difference of each plane between the converter's planes (end
// to end) and a scaler's picture, and where the largest of all lies.
struct Differences {
    int plane[3] = {0, 0, 0};
    std::string where;
};

Differences compare(const std::vector<uint8_t>& planes, const AVFrame* expected, int width, int height) {
    Differences differences;
    int largest = -1;
    const uint8_t* ours = planes.data();
    for (int p = 0; p < 3; ++p) {
        const int w = p == 0 ? width : width / 2, rows = p == 0 ? height : height / 2;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < w; ++x) {
                const int d = std::abs(int(ours[size_t(y) * size_t(w) + size_t(x)]) -
                                       int(expected->data[p][ptrdiff_t(y) * expected->linesize[p] + x]));
                differences.plane[p] = std::max(differences.plane[p], d);
                if (d > largest) {
                    largest = d;
                    differences.where = std::string("YUV").substr(size_t(p), 1) + " at " + std::to_string(x) + "," +
                                        std::to_string(y);
                }
            }
        ours += size_t(w) * size_t(rows);
    }
    return differences;
}

}  // namespace

TEST(YuvPlaneConverter, TakesOnlySizesItsPlanesExpressExactly) {
    struct Case {
        int width, height;
        bool fits;
    };
    for (const Case& c : {Case{1, 1, false}, Case{2, 2, false}, Case{3, 5, false}, Case{6, 4, false},
                          Case{8, 6, false}, Case{8, 4, true}, Case{1920, 1080, true}, Case{1918, 1080, false},
                          Case{64, 48, true}, Case{0, 0, false}})
        EXPECT_EQ(YuvPlaneConverter::fits(c.width, c.height), c.fits) << c.width << " x " << c.height;
}

TEST(YuvPlaneConverter, PlanesMatchFfmpegsConversionForEachMatrixAndRange) {
    testing_support::TestWindow window(64, 48);
    ASSERT_TRUE(window.ok());
    struct Size {
        int width, height;
    };
    struct Colours {
        AVColorSpace space;
        int fullRange;
    };
    for (const Size size : {Size{8, 4}, Size{24, 12}, Size{64, 20}}) {
        const int w = size.width, h = size.height;
        const int rowBytes = PictureScaler::paddedRowBytes(w, 4);
        const std::vector<uint8_t> bgra = bottomUpPicture(w, h, rowBytes);
        ofTexture texture;
        texture.allocate(w, h, GL_RGBA8);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, rowBytes / 4);
        glBindTexture(GL_TEXTURE_2D, texture.getTextureId());
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);

        for (const Colours colours : {Colours{AVCOL_SPC_UNSPECIFIED, 0}, Colours{AVCOL_SPC_BT709, 0},
                                      Colours{AVCOL_SPC_BT2020_NCL, 0}, Colours{AVCOL_SPC_UNSPECIFIED, 1},
                                      Colours{AVCOL_SPC_BT709, 1}}) {
            const std::string label = std::to_string(w) + " x " + std::to_string(h) + ", matrix " +
                                      std::to_string(int(colours.space)) + ", full range " +
                                      std::to_string(colours.fullRange);
            const int* table = swsCoefficientsFor(colours.space);
            YuvPlaneConverter converter;
            ASSERT_TRUE(converter.setup(w, h, table, colours.fullRange != 0)) << label;
            std::vector<uint8_t> planes(YuvPlaneConverter::planeBytes(w, h) + 1, 0xAB);
            ASSERT_TRUE(converter.copyPicture(texture)) << label;
            converter.packPlanes(planes.data());
            // Exactly the planes' bytes are written.
            EXPECT_EQ(planes.back(), 0xAB) << label;

            // The render's fallback: the fast scaler the encoding thread runs.
            const uint8_t* top[4] = {bgra.data() + size_t(h - 1) * size_t(rowBytes), nullptr, nullptr, nullptr};
            const int topDown[4] = {-rowBytes, 0, 0, 0};
            ofxFlimFramePtr expected = PictureScaler::allocatePicture(w, h, AV_PIX_FMT_YUV420P);
            ASSERT_TRUE(expected) << label;
            PictureScaler scaler;
            ASSERT_TRUE(scaler.setup(w, h, AV_PIX_FMT_BGRA, AV_PIX_FMT_YUV420P)) << label;
            scaler.setColorspace(sws_getCoefficients(SWS_CS_DEFAULT), 1, table, colours.fullRange);
            ASSERT_TRUE(scaler.scale(top, topDown, expected->data, expected->linesize)) << label;
            Differences fallback = compare(planes, expected.get(), w, h);
            // Its fast horizontal filter smears luma by a few steps at some widths.
            EXPECT_LE(fallback.plane[0], 4) << label << ": " << fallback.where;
            EXPECT_LE(std::max(fallback.plane[1], fallback.plane[2]), 1) << label << ": " << fallback.where;

            // FFmpeg's exact conversion: 2 x 2 means, rounded once.
            ofxFlimScalerPtr exact(sws_getContext(w, h, AV_PIX_FMT_BGRA, w, h, AV_PIX_FMT_YUV420P,
                                                  SWS_AREA | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr,
                                                  nullptr));
            ASSERT_TRUE(exact) << label;
            sws_setColorspaceDetails(exact.get(), sws_getCoefficients(SWS_CS_DEFAULT), 1, table, colours.fullRange,
                                     0, 1 << 16, 1 << 16);
            ASSERT_EQ(sws_scale(exact.get(), top, topDown, 0, h, expected->data, expected->linesize), h) << label;
            Differences accurate = compare(planes, expected.get(), w, h);
            EXPECT_LE(*std::max_element(accurate.plane, accurate.plane + 3), 1) << label << ": " << accurate.where;
        }
    }
}
