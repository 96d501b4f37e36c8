// The transport bar driven by keys and the mouse: play and pause, single
// frames, the time label's four modes, scrubbing and dragging the logo clip.
#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "AppFixture.h"

namespace core_test {
namespace {

// Each test starts with six seconds of striped footage already playing; the later test's 150
// pictures 40 ms apart match that at 25 pictures a second. The helpers read the bottom panel's
// timeline and the time button's label text and background colour.
class Transport : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        startPlaying(stripedFootage(6));
    }
    Timeline* timeline() { return app->bottomPanel->timeline; }
    std::string timeText() { return app->bottomPanel->timeButton->label->text; }
    ofColor timeBackground() { return app->bottomPanel->timeButton->bg; }
};

TEST_F(Transport, SpacePausesAndPlaysAndTheArrowsStepOneFrame) {
    typeKey(GLFW_KEY_SPACE, ' ');
    ASSERT_TRUE(framesUntil([&] { return !app->footage.getIsPlaying(); }));
    frame();
    EXPECT_FALSE(app->bottomPanel->playButton->selected);
    seekByClick(2.0);

    // Positions are compared in whole ms: one picture at 25 fps is 40 ms, so two Right presses
    // must reach at + 80 and one Left must come back to at + 40.
    const int64_t at = app->footage.getPositionMS();
    tapKey(GLFW_KEY_RIGHT);
    ASSERT_TRUE(framesUntil([&] { return app->footage.getPositionMS() == at + 40; }))
        << app->footage.getPositionMS() << " after " << at;
    tapKey(GLFW_KEY_RIGHT);
    ASSERT_TRUE(framesUntil([&] { return app->footage.getPositionMS() == at + 80; }));
    tapKey(GLFW_KEY_LEFT);
    ASSERT_TRUE(framesUntil([&] { return app->footage.getPositionMS() == at + 40; }));
    EXPECT_FALSE(app->footage.getIsPlaying());

    typeKey(GLFW_KEY_SPACE, ' ');
    ASSERT_TRUE(framesUntil([&] { return app->footage.getIsPlaying(); }));
    frame();
    EXPECT_TRUE(app->bottomPanel->playButton->selected);
    // Resumed playback shows as the timeline position moving more than 0.2 s past its value at the
    // moment play restarted.
    const double before = timeline()->position;
    EXPECT_TRUE(framesUntil([&] { return timeline()->position > before + 0.2; }));
}

// Near the end, the right arrow steps from the picture shown up to the last
// picture and stays there however often it is pressed; the first left arrow
// then reaches the picture before it.
TEST_F(Transport, TheLeftArrowAfterStepsPastTheLastPictureReachesTheOneBefore) {
    // Picture start times as ffprobe reads them from the loaded file; with 150 of them, the back
    // two are the last picture and the one before it.
    const std::vector<int64_t> times = footage_fixtures::pictureTimesMs(app->footage.getFile());
    ASSERT_EQ(times.size(), 150u);
    const int64_t last = times.back(), lastButOne = times[times.size() - 2];
    pauseFootage();
    seekByClick(5.85);

    // From the picture shown at 5.85 s (the one at 5.84 s), picture by picture.
    const int64_t shown = std::llround(app->footage.getShownTime() * 1000);
    // The click at 5.85 s falls inside the picture starting at 5840 ms, which is the one shown, so
    // the steps are counted from there.
    ASSERT_EQ(shown, 5840);
    int64_t expected = shown;
    for (int i = 1; i <= 5; ++i) {
        tapKey(GLFW_KEY_RIGHT);
        // Each press adds 40 ms but never passes the last picture: 5840 becomes 5880, 5920 and so
        // on until last, and every later press expects last again.
        expected = std::min(expected + 40, last);
        ASSERT_TRUE(framesUntil([&] { return app->footage.getPositionMS() == expected; }))
            << "right arrow " << i << ": " << app->footage.getPositionMS() << " where " << expected << " was due";
    }
    // However many Right presses were clamped at the end, a single Left must land on the picture
    // before the last, not further back.
    tapKey(GLFW_KEY_LEFT);
    EXPECT_TRUE(framesUntil([&] { return app->footage.getPositionMS() == lastButOne; }))
        << app->footage.getPositionMS() << " where " << lastButOne << " was due";
    EXPECT_FALSE(app->footage.getIsPlaying());
}

TEST_F(Transport, TimeLabelCyclesThroughItsFourModes) {
    choose(app->sidePanel->animationDropdown, "Ending");
    pauseFootage();
    seekByClick(3.0);
    // Taken once while paused at 3 s, so all four label modes are checked against the same footage
    // and clip times.
    const double position = timeline()->position, duration = timeline()->duration;
    const double clipTime = app->clip->clipTime(), clipDuration = app->clip->duration;
    const auto type = VelmarLogoRenderer::Ending;
    // The label background is fully transparent in the two footage modes and opaque blue in the
    // two clip modes.
    const ofColor clear(0, 0), blue(0, 150, 237, 255);

    frame();
    // The order is elapsed footage time, remaining footage time with a minus sign, the clip's own
    // time, then the clip's remaining time; a fifth click returns to mode 0.
    EXPECT_EQ(timeText(), timestring(type, position, 25));
    EXPECT_TRUE(std::regex_match(timeText(), std::regex(R"(\d\d:\d\d:\d\d)"))) << timeText();
    EXPECT_EQ(timeBackground(), clear);

    click(app->bottomPanel->timeButton);
    frame();
    EXPECT_EQ(timeText(), "-" + timestring(type, duration - position, 25));
    EXPECT_EQ(timeBackground(), clear);

    click(app->bottomPanel->timeButton);
    frame();
    EXPECT_EQ(timeText(), timestring(type, clipTime, 25));
    EXPECT_EQ(timeBackground(), blue);
    screenshot("time-label-clip-mode");

    click(app->bottomPanel->timeButton);
    frame();
    EXPECT_EQ(timeText(), "-" + timestring(type, clipDuration - clipTime, 25));
    EXPECT_EQ(timeBackground(), blue);

    click(app->bottomPanel->timeButton);
    frame();
    EXPECT_EQ(app->timeDisplayMode, 0);
    EXPECT_EQ(timeText(), timestring(type, position, 25));

    // Short Version counts frames.
    choose(app->sidePanel->animationDropdown, "Short Version");
    frame();
    // For the Short Version, timestring gives six digits, a frame count, instead of the hh:mm:ss
    // form.
    EXPECT_TRUE(std::regex_match(timeText(), std::regex(R"(\d{6})"))) << timeText();
}

TEST_F(Transport, ScrubbingPausesFollowsThePointerAndResumesPlayback) {
    ASSERT_TRUE(app->footage.getIsPlaying());
    const ofVec2f from = timelinePoint(1.0), to = timelinePoint(4.0);
    // Pressing on the timeline pauses at once; six moves then carry the pointer from 1 s to 4 s,
    // and the playhead must follow to within 0.1 s.
    press(from);
    frame();
    EXPECT_FALSE(app->footage.getIsPlaying());
    for (int i = 1; i <= 6; ++i) {
        moveMouse(from + (to - from) * (i / 6.f));
        frame();
    }
    ASSERT_TRUE(framesUntil([&] { return std::abs(timeline()->position - 4.0) < 0.1; }))
        << "playhead at " << timeline()->position;
    EXPECT_FALSE(app->footage.getIsPlaying());
    // Releasing restarts playback only because the footage was playing when the press began.
    release(to);
    frame();
    EXPECT_TRUE(app->footage.getIsPlaying());

    // Paused before the scrub, paused after it.
    pauseFootage();
    // The same kind of drag started while paused must leave the footage paused.
    drag(timelinePoint(4.0), timelinePoint(2.0));
    ASSERT_TRUE(framesUntil([&] { return std::abs(timeline()->position - 2.0) < 0.1; }));
    EXPECT_FALSE(app->footage.getIsPlaying());
}

TEST_F(Transport, DraggingTheLogoClipMovesItWithinItsTypesLimits) {
    choose(app->sidePanel->animationDropdown, "Opener");
    pauseFootage();
    frame(2);
    std::shared_ptr<TimelineClip> clip = app->clip;
    // The Opener clip starts at 0.6 s and may only move between limitA 0 and limitB 2.
    ASSERT_NEAR(clip->start, 0.6, 1e-6);
    ASSERT_DOUBLE_EQ(clip->limitA, 0);
    ASSERT_DOUBLE_EQ(clip->limitB, 2);

    // Half a second to the right.
    const ofVec2f grab = windowPoint(clip.get(), clip->width / 2, clip->height / 2);
    // Window pixels per second of footage: the timeline's width over the duration, scaled by
    // KuiConfig::scaleFactor, so 0.5 * perSecond moves the clip from 0.6 s to about 1.1 s.
    const float perSecond = timeline()->width / float(timeline()->duration) * kui::KuiConfig::scaleFactor;
    drag(grab, grab + ofVec2f(0.5f * perSecond, 0));
    EXPECT_NEAR(clip->start, 1.1, 0.05);
    screenshot("clip-dragged");

    // Far to the right: held at the type's limit.
    const ofVec2f again = windowPoint(clip.get(), clip->width / 2, clip->height / 2);
    // Three seconds more would put the start near 4.1 s; it must stop exactly at limitB 2.0 with
    // its duration unchanged.
    drag(again, again + ofVec2f(3 * perSecond, 0));
    EXPECT_NEAR(clip->start, 2.0, 1e-6);
    EXPECT_DOUBLE_EQ(clip->duration, 2);
}

// Timing's Confirm ("Snap logo animation to current video position.") ends
// the Short Version's clip at the playhead; for any other type it does nothing.
TEST_F(Transport, ConfirmSnapsTheShortVersionClipToThePlayhead) {
    // The test depends on the Short Version being the type selected at start-up.
    ASSERT_EQ(app->previewRenderer.getType(), VelmarLogoRenderer::ShortClip);
    pauseFootage();
    seekByClick(4.0);
    std::shared_ptr<TimelineClip> clip = app->clip;
    const double playhead = timeline()->position;
    const double frameTime = 1.0 / 25;
    // The clip's end must start more than a second away from the playhead, so a snap shows as a
    // real change.
    ASSERT_GT(std::abs(clip->start + clip->duration - playhead), 1.0) << "the clip already ends at the playhead";

    openSection(app->sidePanel->timingDropdown);
    ASSERT_TRUE(app->sidePanel->confirmButton->visible);
    click(app->sidePanel->confirmButton);
    frame();
    // The clip's end now lies within one frame (0.04 s) of the playhead and its duration is still
    // 2, so only its start moved.
    EXPECT_NEAR(clip->start + clip->duration, playhead, frameTime);
    EXPECT_DOUBLE_EQ(clip->duration, 2);

    for (const char* type : {"Ending", "Opener"}) {
        SCOPED_TRACE(type);
        choose(app->sidePanel->animationDropdown, type);
        clip = app->clip;
        const double start = clip->start, duration = clip->duration;
        seekByClick(1.0);
        // For Ending and Opener, Confirm after a seek to 1 s must leave both start and duration
        // exactly as they were.
        app->sidePanel->confirmButton->clickAndNotify();
        frame();
        EXPECT_DOUBLE_EQ(clip->start, start);
        EXPECT_DOUBLE_EQ(clip->duration, duration);
    }
}

}  // namespace
}  // namespace core_test
