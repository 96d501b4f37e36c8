/*
 * Checks that footage tagged with a rotation of 0, 90, 180 or 270 degrees shows in the player's
 * texture as the ffmpeg command line shows its first picture: the same size, the red block in the
 * same corner and blue in the other three. A second test checks that the info text gives the
 * turned size, so a clip stored landscape and tagged 270 reads as portrait.
 */
#include <gtest/gtest.h>

#include <string>

#include "RotatedFootage.h"
#include "VideoPlayerSupport.h"
#include "ofFileUtils.h"

namespace {

using player_support::ManualPlayer;

// What the player's texture shows of the first picture.
rotated_footage::Picture textureOf(ofxFlimVideoPlayer& player) {
    // Left unfilled if the texture can't be read back or has fewer than three channels, so the
    // size checks that follow fail.
    rotated_footage::Picture picture;
    ofPixels pixels;
    if (!player.getTexture().readToPixels(pixels) || pixels.getNumChannels() < 3) return picture;
    picture.width = int(pixels.getWidth());
    picture.height = int(pixels.getHeight());
    // Pixels go in row by row as r, g, b triples, so pixel (x, y) starts at 3*(y*width+x).
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const ofColor c = pixels.getColor(size_t(x), size_t(y));
            picture.rgb.insert(picture.rgb.end(), {c.r, c.g, c.b});
        }
    return picture;
}

TEST(VideoPlayerRotation, ShowsEachTurnAsTheFfmpegCommandLineDoes) {
    // Tag 0 uses the untagged clip, the baseline the other three turn.
    for (int tag : {0, 90, 180, 270}) {
        const std::string clip = tag == 0 ? rotated_footage::unrotated() : rotated_footage::tagged(tag);
        const rotated_footage::Picture expected = rotated_footage::firstPictureByFfmpeg(clip);
        ASSERT_GT(expected.width, 0) << clip;
        const std::string expectedCorner = rotated_footage::redCorner(expected);

        ManualPlayer manual;
        ASSERT_TRUE(manual.load(clip)) << clip;
        manual.player.setPaused(true);
        // The shown time is negative until a picture is up; up to 20 steps are allowed for the
        // first one to arrive.
        for (int i = 0; i < 20 && manual.player.getShownTime() < 0; ++i) manual.step();
        ASSERT_GE(manual.player.getShownTime(), 0) << "rotate=" << tag << ": no picture shown";

        const rotated_footage::Picture shown = textureOf(manual.player);
        EXPECT_EQ(shown.width, expected.width) << "rotate=" << tag;
        EXPECT_EQ(shown.height, expected.height) << "rotate=" << tag;
        // The player's reported size must already be the turned one, not the stored one.
        EXPECT_EQ(manual.player.getWidth(), float(expected.width)) << "rotate=" << tag;
        EXPECT_EQ(manual.player.getHeight(), float(expected.height)) << "rotate=" << tag;
        EXPECT_EQ(rotated_footage::redCorner(shown), expectedCorner)
            << "rotate=" << tag << ": ffmpeg shows the block at " << expectedCorner << " of " << expected.width
            << " x " << expected.height << ", the player at " << rotated_footage::redCorner(shown) << " of "
            << shown.width << " x " << shown.height;
        // The rest is the blue ground, corner by corner.
        int blueCorners = 0;
        // One pixel in from each edge, at the four corners; the red block takes one corner,
        // leaving exactly 3 blue, and the width check keeps a texture of 2 pixels or less from
        // counting.
        for (int y : {1, shown.height - 2})
            for (int x : {1, shown.width - 2})
                if (shown.width > 2 && shown.isBlue(x, y)) ++blueCorners;
        EXPECT_EQ(blueCorners, 3) << "rotate=" << tag;
    }
}

// No picture is decoded here: with the decoder thread off, the load alone must give the info text.
TEST(VideoPlayerRotation, InfoGivesTheSizeAsShown) {
    // A phone held upright: stored landscape, shown portrait.
    const std::string clip = rotated_footage::tagged(270);
    const rotated_footage::Picture expected = rotated_footage::firstPictureByFfmpeg(clip);
    ASSERT_GT(expected.height, expected.width) << "ffmpeg shows " << expected.width << " x " << expected.height;
    ofxFlimVideoPlayer player;
    player.startDecoderThread = false;
    ASSERT_TRUE(player.load(clip));
    // The expected text has the turned width and height, no audio ("-") and 25 fps.
    EXPECT_EQ(player.getInfo(), "File: " + ofFilePath::getFileName(clip) + "\nVideo: h264, " +
                                    std::to_string(expected.width) + " x " + std::to_string(expected.height) +
                                    " @ 25fps\nAudio: -\n");
}

}  // namespace
