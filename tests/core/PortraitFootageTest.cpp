// A phone clip filmed upright (stored landscape, its display matrix asking
// for a quarter turn) in the whole application: the preview shows it upright,
// the side panel gives its size as shown, and a render is made upright at
// that size with no turn of its own.
#include <string>

#include "RenderJobFixture.h"
#include "RotatedFootage.h"

namespace core_test {
namespace {

namespace tf = transcoder_fixtures;

// Stored 64 x 36, blue with a red block (16 x 12) in its stored top-left
// corner, 1 s at 25 fps with sound, tagged as a phone held upright tags it.
std::string phoneClip() {
    const std::string stored = rotated_footage::make(
        "phone-stored.mp4",
        {"-f", "lavfi", "-i", "color=c=blue:s=64x36:r=25:d=1,format=yuv444p,drawbox=x=0:y=0:w=16:h=12:c=red:t=fill",
         "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=1", "-ac", "2", "-c:v", "libx264",
         "-preset", "ultrafast", "-pix_fmt", "yuv444p", "-c:a", "aac", "-shortest"});
    return rotated_footage::make("phone-upright.mp4",
                                 {"-i", stored, "-c", "copy", "-metadata:s:v", "rotate=270"});
}

bool isRed(const ofColor& c) { return c.r > 160 && c.g < 90 && c.b < 90; }

class PortraitFootage : public RenderJobFixture {};

TEST_F(PortraitFootage, ShowsDescribesAndRendersItUpright) {
    const std::string clip = phoneClip();
    const rotated_footage::Picture expected = rotated_footage::firstPictureByFfmpeg(clip);
    ASSERT_GT(expected.height, expected.width) << "ffmpeg shows " << expected.width << " x " << expected.height;
    const std::string expectedCorner = rotated_footage::redCorner(expected);
    writeSettings("showWelcomePanel=false\n");
    startWithFootage(clip);

    // The side panel's description has the size as shown.
    const std::string size = std::to_string(expected.width) + " x " + std::to_string(expected.height);
    EXPECT_NE(app->sidePanel->infoText.find("Video: h264, " + size + " @"), std::string::npos)
        << app->sidePanel->infoText;

    // The preview's frame is as tall as the picture shown, and the block sits
    // in the corner where ffmpeg shows it.
    ASSERT_TRUE(framesUntil([&] { return videoRect().height > 0; }));
    frame(3);
    const ofRectangle shown = videoRect();
    EXPECT_NEAR(shown.width / shown.height, double(expected.width) / expected.height, 0.02)
        << shown.width << " x " << shown.height;
    const float inX = shown.width * 0.08f, inY = shown.height * 0.08f;
    const std::string previewCorner = rotated_footage::redCorner(4, 4, [&](int x, int y) {
        // A 4 x 4 stand-in whose corner pixels, 1 in, are the frame's corners 8 % in.
        const float px = x == 1 ? shown.x + inX : shown.getRight() - inX;
        const float py = y == 1 ? shown.y + inY : shown.getBottom() - inY;
        return isRed(pixel(int(px), int(py)));
    });
    screenshot("portrait-footage");
    EXPECT_EQ(previewCorner, expectedCorner)
        << "ffmpeg shows the block at " << expectedCorner << "; the preview's frame " << shown << ", its corners "
        << pixel(int(shown.x + inX), int(shown.y + inY)) << " / " << pixel(int(shown.getRight() - inX), int(shown.y + inY))
        << " / " << pixel(int(shown.x + inX), int(shown.getBottom() - inY)) << " / "
        << pixel(int(shown.getRight() - inX), int(shown.getBottom() - inY));

    // The render: the size as shown, no display matrix, the block where ffmpeg shows it.
    const std::string output = out.file("portrait.mp4");
    requestRender(app->renderPanel->mp4Button, output);
    ASSERT_TRUE(renderEnds(120s));
    auto video = tf::streamInfo(output, "v:0");
    EXPECT_EQ(video["width"], std::to_string(expected.width));
    EXPECT_EQ(video["height"], std::to_string(expected.height));
    const std::string streams = tf::probe(output, {"-show_streams"});
    EXPECT_EQ(streams.find("Display Matrix"), std::string::npos) << streams;
    const rotated_footage::Picture rendered = rotated_footage::firstPictureByFfmpeg(output, false);
    EXPECT_EQ(rotated_footage::redCorner(rendered), expectedCorner)
        << "the render's first picture, " << rendered.width << " x " << rendered.height;
}

}  // namespace
}  // namespace core_test
