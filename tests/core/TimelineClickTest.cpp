// Clicks on the timeline, through its own mouse events, in footage whose
// every picture carries its number: the picture shown is the one at the
// position the click asked for, and the time label names that picture.
// The arrow keys step on from there one picture at a time.
#include <cmath>
#include <string>
#include <vector>

#include "AppFixture.h"

namespace core_test {
namespace {

// MPEG-TS whose only key picture is its first: H.264 with B-pictures and sound.
std::string oneKeyTransportStream() {
    return footage_fixtures::make(
        "one-key-click.ts", {"-f", "lavfi", "-i", footage_fixtures::indexPictures("25", 6, "320x180"), "-f", "lavfi", "-i",
                             footage_fixtures::steadySound(48000, 6), "-c:v", "libx264", "-preset", "veryfast", "-bf",
                             "3", "-g", "1000", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
}

// HEVC with open GOPs, cut with its stream copied 1.3 s in, mid-GOP and
// mid-picture: an edit list hides the pictures before the cut.
std::string hevcCutMidGop() {
    const std::string whole = footage_fixtures::make(
        "open-gop-whole.mp4", {"-f", "lavfi", "-i", footage_fixtures::indexPictures("25", 10, "320x180"), "-f", "lavfi", "-i",
                               footage_fixtures::steadySound(48000, 10), "-c:v", "libx265", "-preset", "ultrafast",
                               "-x265-params", "open-gop=1:keyint=50:min-keyint=50:bframes=3:log-level=error",
                               "-pix_fmt", "yuv420p", "-c:a", "aac"});
    return footage_fixtures::make("open-gop-cut.mp4", {"-ss", "1.3", "-i", whole, "-c", "copy"});
}

class TimelineClick : public AppFixture {
protected:
    std::vector<int64_t> times;  // each picture's start, ms from the first, as ffprobe shows them
    std::vector<int> indices;    // the number each picture carries
    double askedTime = -1;       // the time of the last seek the timeline raised
    ofEventListener seekListener;

    void load(const std::string& path) {
        times = footage_fixtures::decodedPictureTimesMs(path, 25);
        ASSERT_FALSE(times.empty());
        for (size_t i = times.size(); i-- > 0;) times[i] -= times[0];
        indices = footage_fixtures::decodedIndices(path);
        ASSERT_EQ(indices.size(), times.size());
        startPlaying(path);
        pauseFootage();
        seekListener = app->bottomPanel->timeline->onSeek.newListener([this](Timeline::Seek& seek) {
            askedTime = seek.time;
        });
    }

    // The number on the picture in the player's texture.
    int shownNumber() {
        ofPixels pixels;
        if (!app->footage.getTexture().readToPixels(pixels) || pixels.getWidth() < 2) return -1;
        const ofColor c = pixels.getColor(pixels.getWidth() / 2, pixels.getHeight() / 4);
        return int(std::lround(c.r / 8.0)) % 32 + 32 * int(std::lround(c.b / 8.0));
    }
    std::string label() { return app->bottomPanel->timeButton->label->text; }
    std::string labelOf(int picture) {
        return timestring(app->previewRenderer.getType(), double(times[size_t(picture)]) / 1000.0,
                          app->footage.getFps());
    }

    // The picture nearest a position in whole ms (the earlier one on a tie).
    int pictureAt(int64_t ms) const {
        int best = 0;
        for (int i = 1; i < int(times.size()); ++i)
            if (std::llabs(times[size_t(i)] - ms) < std::llabs(times[size_t(best)] - ms)) best = i;
        return best;
    }

    // Waits until the picture shown and the label are those of picture;
    // says what was seen otherwise.
    ::testing::AssertionResult shows(int picture, const std::string& what) {
        const int number = indices[size_t(picture)];
        const std::string text = labelOf(picture);
        if (framesUntil([&] { return shownNumber() == number && label() == text; }, std::chrono::seconds(20))) {
            frame(3);  // and it stays so
            if (shownNumber() == number && label() == text) return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << what << ": picture " << number << " under \"" << text
                                             << "\" was due; shown " << shownNumber() << " under \"" << label()
                                             << "\" (position " << app->footage.getPositionMS() << " ms)";
    }

    // Clicks the timeline where it shows seconds; the picture at the time the
    // click asked for must show under its label.
    void clickAt(double seconds) {
        askedTime = -1;
        click(timelinePoint(seconds));
        ASSERT_GE(askedTime, 0) << "the click at " << seconds << " s asked for nothing";
        const int picture = pictureAt(int64_t(askedTime * 1000));
        EXPECT_TRUE(shows(picture, "click at " + std::to_string(askedTime) + " s"));
    }

    void stepRight(int presses) {
        for (int i = 0; i < presses; ++i) {
            const int64_t at = app->footage.getPositionMS();
            const int from = pictureAt(at);
            tapKey(GLFW_KEY_RIGHT);
            EXPECT_TRUE(shows(from + 1, "Right from picture " + std::to_string(indices[size_t(from)])));
        }
    }
};

// The MPEG-TS where a click at 4.44 s showed the picture before its label's,
// then a table of positions on picture boundaries and between two pictures.
TEST_F(TimelineClick, TheShownPictureIsTheClickedOneUnderItsLabelInTransportStreams) {
    load(oneKeyTransportStream());
    for (double seconds : {4.44, 0.96, 4.42, 2.0, 3.64, 4.4, 5.0, 1.02, 4.44}) {
        SCOPED_TRACE(seconds);
        clickAt(seconds);
    }
    stepRight(3);
}

// HEVC whose edit list starts mid-GOP: a click from 7.72 s back to 6.36 s
// showed the picture before its label's, and the steps after it stayed one
// behind.
TEST_F(TimelineClick, TheShownPictureIsTheClickedOneUnderItsLabelAfterAnEditList) {
    load(hevcCutMidGop());
    for (double seconds : {7.72, 6.36, 7.72, 6.36, 0.04, 3.0, 5.5, 2.02, 8.0}) {
        SCOPED_TRACE(seconds);
        clickAt(seconds);
        if (seconds == 6.36) stepRight(3);
    }
}

// The arrow keys in an AVI whose MP3 sound counts time in 24 ms steps,
// where a step by a duration added to the clock showed the same picture
// again on 25 of 60 presses: each press shows the next or the previous one.
TEST_F(TimelineClick, TheArrowKeysStepEachPictureOfAnAviWithMp3Sound) {
    load(footage_fixtures::xvidWithMp3());
    seekByClick(1.0);
    // From the picture shown there (the AVI's times count from a later
    // first picture than ffprobe's, so the number tells).
    const int shown = shownNumber();
    int from = -1;
    for (int i = 0; i < int(indices.size()); ++i)
        if (indices[size_t(i)] == shown) from = i;
    ASSERT_GE(from, 10) << "picture " << shown << " shown";
    const auto pressShows = [&](int key, int picture) {
        tapKey(key);
        const int number = indices[size_t(picture)];
        EXPECT_TRUE(framesUntil([&] { return shownNumber() == number; }, std::chrono::seconds(20)))
            << (key == GLFW_KEY_RIGHT ? "Right" : "Left") << " to picture " << number << " showed " << shownNumber()
            << " (position " << app->footage.getPositionMS() << " ms)";
    };
    for (int i = 1; i <= 30; ++i) pressShows(GLFW_KEY_RIGHT, from + i);
    for (int i = 29; i >= -10; --i) pressShows(GLFW_KEY_LEFT, from + i);
    EXPECT_FALSE(app->footage.getIsPlaying());
}

}  // namespace
}  // namespace core_test
