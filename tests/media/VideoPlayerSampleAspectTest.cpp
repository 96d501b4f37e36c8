// Footage whose pixels are not square plays with square pixels: the player's
// size as shown, its texture and its description have the shape ffprobe's
// display aspect gives, and a mark lands where that shape puts it.
#include <gtest/gtest.h>

#include <string>

#include "NonSquareFootage.h"
#include "VideoPlayerSupport.h"
#include "ofFileUtils.h"

namespace {

using player_support::ManualPlayer;
namespace nsf = non_square_footage;

// Per clip: the codec name the info line must carry, and how many columns each edge of the red bar
// may stray.
struct SampleAspectCase {
    const char* name;
    nsf::Clip clip;
    const char* codec;
    int tolerance;  // columns at each of the bar's edges
};

TEST(VideoPlayerSampleAspect, ShowsAndDescribesTheShapeFfprobeGives) {
    // Stored sizes 180 at 64:45 and 16:15 square to 256 and 192 columns, and 144 at 4:3 to 192;
    // the DVD clip gets a looser tolerance of 3.
    const SampleAspectCase cases[] = {
        {"PAL 16:9 (64:45)", nsf::h264("64/45", 180, 144), "h264", 2},
        {"PAL 4:3 (16:15)", nsf::h264("16/15", 180, 144), "h264", 2},
        {"HDV (4:3)", nsf::h264("4/3", 144, 108), "h264", 2},
        {"DVD .mpg (16:9 header)", nsf::dvd(), "mpeg2video", 3},
    };
    for (const auto& c : cases) {
        const nsf::Probed probed = nsf::probe(c.clip.file);
        // ffprobe must agree on the stored width before its shown width is trusted as the expected
        // one.
        ASSERT_EQ(probed.width, c.clip.storedWidth) << c.name;
        // Guards the fixture: if ffprobe showed the clip as square, the test would prove nothing
        // about squaring.
        ASSERT_NE(probed.shownWidth(), probed.width) << c.name << ": ffprobe shows square pixels";

        ManualPlayer manual;
        ASSERT_TRUE(manual.load(c.clip.file)) << c.name;
        manual.player.setPaused(true);
        for (int i = 0; i < 20 && manual.player.getShownTime() < 0; ++i) manual.step();
        ASSERT_GE(manual.player.getShownTime(), 0) << c.name << ": no picture shown";

        // Only the width changes; the height stays the stored height.
        EXPECT_EQ(manual.player.getWidth(), float(probed.shownWidth())) << c.name;
        EXPECT_EQ(manual.player.getHeight(), float(probed.height)) << c.name;
        ofPixels pixels;
        ASSERT_TRUE(manual.player.getTexture().readToPixels(pixels)) << c.name;
        EXPECT_EQ(int(pixels.getWidth()), probed.shownWidth()) << c.name;
        EXPECT_EQ(int(pixels.getHeight()), probed.height) << c.name;
        // The predicate counts strongly red pixels, with thresholds loose enough to allow for
        // color shifts from compression.
        const nsf::Span bar = nsf::redSpan(int(pixels.getWidth()), int(pixels.getHeight()), [&](int x, int y) {
            const ofColor p = pixels.getColor(size_t(x), size_t(y));
            return p.r > 160 && p.g < 90 && p.b < 90;
        });
        // Where the bar must sit once the clip's layout is stretched to the shown width.
        const nsf::Span expected = nsf::expectedSpan(c.clip, probed.shownWidth());
        EXPECT_TRUE(nsf::near(bar, expected, c.tolerance))
            << c.name << ": the bar at columns " << nsf::describe(bar) << " of " << pixels.getWidth()
            << ", ffprobe's shape puts it at " << nsf::describe(expected) << " of " << probed.shownWidth();

        // The side panel's line, with the display aspect ffprobe gives.
        const std::string line = "Video: " + std::string(c.codec) + ", " + std::to_string(probed.shownWidth()) +
                                 " x " + std::to_string(probed.height) + " (" + probed.displayAspect + ") @ 25fps\n";
        // The expected line only has to appear within the info text, which also holds the file and
        // audio lines.
        EXPECT_NE(manual.player.getInfo().find(line), std::string::npos)
            << c.name << ": expected \"" << line << "\" in\n"
            << manual.player.getInfo();
    }
}

}  // namespace

namespace {

// A PAL 16:9 clip that also carries a display matrix turn: the picture is squared first and then
// turned, so its width is the stored height and its height the squared width.
TEST(VideoPlayerSampleAspect, TurnsTheSquaredPictureAsItsDisplayMatrixAsks) {
    const nsf::Clip clip = nsf::turnedPal16x9();
    const nsf::Probed probed = nsf::probe(clip.file);
    // ffmpeg turns it (stored pixels): its width is the stored height.
    const rotated_footage::Picture turned = rotated_footage::firstPictureByFfmpeg(clip.file);
    // Confirms that ffmpeg does turn this clip; otherwise the swapped sizes below would not
    // follow.
    ASSERT_EQ(turned.width, probed.height) << "ffmpeg shows " << turned.width << " x " << turned.height;

    ManualPlayer manual;
    ASSERT_TRUE(manual.load(clip.file));
    manual.player.setPaused(true);
    for (int i = 0; i < 20 && manual.player.getShownTime() < 0; ++i) manual.step();
    ASSERT_GE(manual.player.getShownTime(), 0) << "no picture shown";
    EXPECT_EQ(manual.player.getWidth(), float(probed.height));
    EXPECT_EQ(manual.player.getHeight(), float(probed.shownWidth()));
    ofPixels pixels;
    ASSERT_TRUE(manual.player.getTexture().readToPixels(pixels));
    ASSERT_EQ(int(pixels.getHeight()), probed.shownWidth());
    // After the turn the bar runs across rows, so rows are scanned, and its span is still expected
    // where the squared width puts it, now measured down the picture.
    const nsf::Span bar = nsf::redRows(int(pixels.getWidth()), int(pixels.getHeight()), [&](int x, int y) {
        const ofColor p = pixels.getColor(size_t(x), size_t(y));
        return p.r > 160 && p.g < 90 && p.b < 90;
    });
    const nsf::Span expected = nsf::expectedSpan(clip, probed.shownWidth());
    EXPECT_TRUE(nsf::near(bar, expected, 2))
        << "the bar at rows " << nsf::describe(bar) << " of " << pixels.getHeight() << ", expected at "
        << nsf::describe(expected);
}

}  // namespace
