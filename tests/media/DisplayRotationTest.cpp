/*
 * Checks how a stream's display matrix becomes the clockwise quarter turn that shows its picture
 * upright. It tests the rounding of raw angles, matrices as ffprobe prints them, and the angle
 * read from real clips. The last test opens each clip through ofxFlimUtils::openInput and compares
 * the result with where the ffmpeg command line puts the red block of the first picture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "DisplayRotation.h"
#include "RotatedFootage.h"
#include "ofxFlimHandles.h"
#include "ofxFlimUtils.h"

namespace {

// Angles round to the nearest quarter and are then negated modulo 360. For example, 450 gives
// -450, which is -90 modulo 360, so 270. Likewise -44 rounds to 0 and -46 to 90. NaN and infinity
// fall back to 0.
TEST(DisplayRotation, MatrixAnglesBecomeClockwiseQuarterTurns) {
    // The matrix's angle counts counter-clockwise; the turn that shows the
    // picture upright is the opposite one, in whole quarters.
    const struct {
        double angle;
        int clockwise;
    } cases[] = {
        {0, 0},     {-0.0, 0},   {-90, 90},  {90, 270},   {180, 180}, {-180, 180}, {270, 90},
        {-270, 270}, {360, 0},   {-360, 0},  {450, 270},  {-630, 270}, {-89.6, 90}, {-90.4, 90},
        {-44, 0},   {-46, 90},   {1e9 * 360, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), 0},
    };
    // The streamed angle in each failure message shows which row broke.
    for (const auto& c : cases)
        EXPECT_EQ(displayRotationFromMatrixAngle(c.angle), c.clockwise) << "matrix angle " << c.angle;
}

TEST(DisplayRotation, MatricesAsFfprobePrintsThemForTaggedClips) {
    // The matrices of clips tagged rotate=90, 180 and 270 (ffprobe's
    // displaymatrix lines), and the corner `ffmpeg -i clip out.png` shows the
    // stored top-left corner in: bottom-left, bottom-right and top-right.
    const int32_t tag90[9] = {0, -65536, 0, 65536, 0, 0, 0, 0, 1 << 30};
    const int32_t tag180[9] = {-65536, 0, 0, 0, -65536, 0, 0, 0, 1 << 30};
    const int32_t tag270[9] = {0, 65536, 0, -65536, 0, 0, 0, 0, 1 << 30};
    const int32_t identity[9] = {65536, 0, 0, 0, 65536, 0, 0, 0, 1 << 30};
    const int32_t degenerate[9] = {};
    // A 90 tag comes out as 270 clockwise, so the function's turn is the opposite of the tag,
    // matching the corners that ffmpeg shows.
    EXPECT_EQ(displayRotationOfMatrix(tag90), 270);
    EXPECT_EQ(displayRotationOfMatrix(tag180), 180);
    EXPECT_EQ(displayRotationOfMatrix(tag270), 90);
    EXPECT_EQ(displayRotationOfMatrix(identity), 0);
    // An all-zero matrix and a null pointer both give no turn rather than an error.
    EXPECT_EQ(displayRotationOfMatrix(degenerate), 0);
    EXPECT_EQ(displayRotationOfMatrix(nullptr), 0);
    // Only quarter and three-quarter turns swap width and height.
    EXPECT_FALSE(displayRotationSwapsSides(0));
    EXPECT_TRUE(displayRotationSwapsSides(90));
    EXPECT_FALSE(displayRotationSwapsSides(180));
    EXPECT_TRUE(displayRotationSwapsSides(270));
}

TEST(DisplayRotation, StreamReaderAgreesWithWhatFfmpegShows) {
    // A null stream counts as unrotated.
    EXPECT_EQ(displayRotationOf(nullptr), 0);
    const std::string clips[] = {rotated_footage::unrotated(), rotated_footage::tagged(90),
                                 rotated_footage::tagged(180), rotated_footage::tagged(270)};
    for (const auto& clip : clips) {
        // The expected turn comes from the corner where ffmpeg draws the stored top-left red
        // block, not from the tag. Each clip is checked against what is actually shown.
        const rotated_footage::Picture shown = rotated_footage::firstPictureByFfmpeg(clip);
        const std::string corner = rotated_footage::redCorner(shown);
        const int expected = rotated_footage::clockwiseTurnTo(corner);
        // A negative turn means the corner matched no quarter turn, so the rotation comparison
        // would be meaningless.
        ASSERT_GE(expected, 0) << clip << ": ffmpeg shows the block at " << corner;

        AVFormatContext* opened = nullptr;
        ASSERT_EQ(ofxFlimUtils::openInput(&opened, clip), 0) << clip;
        ofxFlimInputPtr input(opened);
        ASSERT_GE(avformat_find_stream_info(input.get(), nullptr), 0);
        const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        ASSERT_GE(index, 0);
        EXPECT_EQ(displayRotationOf(input->streams[index]), expected)
            << clip << ": ffmpeg shows the stored top-left corner at " << corner << " (" << shown.width << " x "
            << shown.height << ")";
    }
}

}  // namespace
