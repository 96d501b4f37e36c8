#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "PictureRotation.h"

namespace {

// A picture whose pixel (x, y) is letter + all bytes alike, so a layout reads as text.
struct Packed {
    int width = 0, height = 0, bytes = 0;
    ptrdiff_t stride = 0;
    std::vector<uint8_t> memory;
    Packed(int w, int h, int b, int padding = 0) : width(w), height(h), bytes(b), stride(w * b + padding) {
        memory.assign(size_t(stride) * h, 0xEE);
    }
    uint8_t* pixel(int x, int y) { return memory.data() + stride * y + ptrdiff_t(x) * bytes; }
};

Packed lettered(const std::vector<std::string>& rows, int bytes, int padding = 0) {
    Packed picture(int(rows[0].size()), int(rows.size()), bytes, padding);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            for (int b = 0; b < bytes; ++b) picture.pixel(x, y)[b] = uint8_t(rows[size_t(y)][size_t(x)] + b);
    return picture;
}

// The picture as rows of letters ('?' where a pixel's bytes don't belong together).
std::vector<std::string> lettersOf(Packed& picture) {
    std::vector<std::string> rows;
    for (int y = 0; y < picture.height; ++y) {
        std::string row;
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t* p = picture.pixel(x, y);
            bool whole = true;
            for (int b = 1; b < picture.bytes; ++b) whole = whole && p[b] == uint8_t(p[0] + b);
            row += whole ? char(p[0]) : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(PictureRotation, QuarterTurnsAreClockwiseForEveryPixelSize) {
    const std::vector<std::string> stored = {"abc", "def"};
    const struct {
        int rotation;
        std::vector<std::string> shown;
    } cases[] = {
        {0, {"abc", "def"}},
        {90, {"da", "eb", "fc"}},
        {180, {"fed", "cba"}},
        {270, {"cf", "be", "ad"}},
        {45, {"abc", "def"}},  // not a quarter turn: copied as it is
    };
    for (int bytes = 1; bytes <= 4; ++bytes)
        for (const auto& c : cases) {
            Packed source = lettered(stored, bytes, 5);
            Packed shown(int(c.shown[0].size()), int(c.shown.size()), bytes, 7);
            rotatePackedPicture(source.memory.data(), source.stride, source.width, source.height, shown.memory.data(),
                                shown.stride, bytes, c.rotation);
            EXPECT_EQ(lettersOf(shown), c.shown) << bytes << " bytes a pixel, turned " << c.rotation;
            // The padding after each row stays untouched.
            for (int y = 0; y < shown.height; ++y)
                for (ptrdiff_t i = ptrdiff_t(shown.width) * bytes; i < shown.stride; ++i)
                    ASSERT_EQ(shown.memory[size_t(shown.stride * y + i)], 0xEE) << c.rotation << " row " << y;
        }
}

TEST(PictureRotation, BottomUpPicturesTurnAsTheyAreShown) {
    // Rows stored bottom row first and read through the top row's address
    // with a negative stride, as the render's pictures lie in memory.
    for (int bytes : {3, 4}) {
        Packed source = lettered({"def", "abc"}, bytes);  // shows as abc over def
        Packed shown(2, 3, bytes);                        // shown bottom-up too
        rotatePackedPicture(source.pixel(0, 1), -source.stride, 3, 2, shown.pixel(0, 2), -shown.stride, bytes, 90);
        EXPECT_EQ(lettersOf(shown), (std::vector<std::string>{"fc", "eb", "da"})) << bytes << " bytes a pixel";
    }
}

TEST(PictureRotation, LargePicturesAcrossTilesComeBackWhole) {
    // Sizes that leave partial tiles; four quarter turns give the picture
    // back, two give the half turn, and the corners go where the turn takes them.
    const int width = 70, height = 37, bytes = 4;
    Packed original(width, height, bytes, 12);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = original.pixel(x, y);
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = uint8_t(x * 7 + y);
            p[3] = 0x5A;
        }
    auto turned = [&](Packed& from, int rotation) {
        const bool swaps = rotation == 90 || rotation == 270;
        Packed to(swaps ? from.height : from.width, swaps ? from.width : from.height, bytes, 8);
        rotatePackedPicture(from.memory.data(), from.stride, from.width, from.height, to.memory.data(), to.stride,
                            bytes, rotation);
        return to;
    };
    Packed quarter = turned(original, 90);
    ASSERT_EQ(quarter.width, height);
    ASSERT_EQ(quarter.height, width);
    // Clockwise: the top-left pixel goes to the top-right, the bottom-left to the top-left.
    EXPECT_EQ(quarter.pixel(height - 1, 0)[0], 0);
    EXPECT_EQ(quarter.pixel(height - 1, 0)[1], 0);
    EXPECT_EQ(quarter.pixel(0, 0)[1], height - 1);
    EXPECT_EQ(quarter.pixel(0, width - 1)[0], width - 1);
    Packed half = turned(quarter, 90);
    Packed halfAtOnce = turned(original, 180);
    Packed threeQuarters = turned(original, 270);
    Packed back = turned(half, 180);
    Packed backFromThree = turned(threeQuarters, 90);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            for (int b = 0; b < bytes; ++b) {
                ASSERT_EQ(half.pixel(x, y)[b], halfAtOnce.pixel(x, y)[b]) << x << "," << y;
                ASSERT_EQ(back.pixel(x, y)[b], original.pixel(x, y)[b]) << x << "," << y;
                ASSERT_EQ(backFromThree.pixel(x, y)[b], original.pixel(x, y)[b]) << x << "," << y;
            }
        }
}

}  // namespace
