// The CPU packer's figures for limited-range BT.601, to the unit: flat greys
// and a pure red, each sample as the standard's formulas round it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "SwsColorSpace.h"
#include "Yuv420Packing.h"

namespace {

struct Bgra {
    uint8_t b, g, r, a;
};

// A flat 4 x 2 picture of one colour, packed; the planes Y (8), U (2), V (2).
std::vector<uint8_t> packFlat(Bgra colour) {
    constexpr int kWidth = 4, kHeight = 2;
    std::vector<uint8_t> bgra;
    for (int i = 0; i < kWidth * kHeight; ++i) bgra.insert(bgra.end(), {colour.b, colour.g, colour.r, colour.a});
    std::vector<uint8_t> planes(size_t(kWidth * kHeight * 3 / 2), 0);
    const yuv420::Weights weights = yuv420::weightsFor(swsCoefficientsFor(AVCOL_SPC_SMPTE170M), false);
    yuv420::packBottomUpBgra(bgra.data(), kWidth * 4, kWidth, kHeight, weights, planes.data());
    return planes;
}

TEST(Yuv420Packing, LimitedRangeBt601GivesTheStandardsValuesExactly) {
    // Y = 16 + 219 (0.299 R + 0.587 G + 0.114 B) / 255, U = 128 + 224 (B - Y') / (1.772 x 255),
    // V = 128 + 224 (R - Y') / (1.402 x 255), each rounded to the nearest whole step.
    struct Case {
        Bgra colour;
        int y, u, v;
    } const cases[] = {
        {{128, 128, 128, 255}, 126, 128, 128},  // 125.93
        {{255, 255, 255, 255}, 235, 128, 128},
        {{64, 64, 64, 255}, 71, 128, 128},  // 70.96
        {{0, 0, 0, 255}, 16, 128, 128},
        {{0, 0, 255, 255}, 81, 90, 240},  // red: Y 81.48, U 90.22, V 240
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "RGB " << int(c.colour.r) << " " << int(c.colour.g) << " " << int(c.colour.b));
        const std::vector<uint8_t> planes = packFlat(c.colour);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(int(planes[size_t(i)]), c.y) << "Y " << i;
        for (int i = 8; i < 10; ++i) EXPECT_EQ(int(planes[size_t(i)]), c.u) << "U " << i - 8;
        for (int i = 10; i < 12; ++i) EXPECT_EQ(int(planes[size_t(i)]), c.v) << "V " << i - 10;
    }
}

}  // namespace
