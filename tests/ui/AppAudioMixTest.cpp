// The application's sound blocks with real sources: silent footage, the
// types' audio logos and the render-done sound, pulled block by block on the
// test's thread from a scripted audio system, as the audio thread would.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "AppPanelsFixture.h"
#include "RecordingSoundBackend.h"
#include "WaitUntil.h"

namespace {

using Type = VelmarLogoRenderer::Type;

class AppAudioMix : public app_test::AppPanelsFixture {
protected:
    void SetUp() override {
        AppPanelsFixture::SetUp();
        sound->devices = {testing_support::makeSoundDevice(1, "Speakers", 2, 0, true)};
        footage = app_test::makeFootage(scratch, "silent.mp4", 320, 180, 10);
        ASSERT_FALSE(footage.empty());
        ASSERT_TRUE(app->footage.load(footage, true));
        ASSERT_TRUE(app->restartAudioStream());
        ASSERT_EQ(app->sampleRate, 44100);
        app->bottomPanel->soundButton->setSelectedQuietly(true);
    }

    // Plays from the start with the clip at `start` until the footage clock
    // passes `until`; the loudest sample of the blocks after the clip start,
    // and whether the clock got there.
    bool playUntil(double start, double until, float& loudest) {
        app->clip->start = start;
        app->footage.setPositionMS(0);
        app->footage.play();
        loudest = 0;
        const bool reached = testing_support::waitUntil(
            [&] {
                const std::vector<float> block = sound->renderBlock(512);
                for (float s : block) loudest = std::max(loudest, std::fabs(s));
                return app->footage.getClockTime() > until;
            },
            std::chrono::seconds(20), [&] { app->footage.update(); });
        app->footage.setPaused(true);
        return reached;
    }

    testing_support::ScopedRecordingSound sound;
    std::string footage;
};

}  // namespace

// Over silent footage, only the types with an audio logo sound once the clock
// passes the clip start; before the clip start they stay silent too.
TEST_F(AppAudioMix, OnlyTypesWithAnAudioLogoAddItPastTheClipStart) {
    for (int t = 0; t < 6; ++t) {
        const auto type = Type(t);
        SCOPED_TRACE(VelmarLogoRenderer::config(type).name);
        chooseType(t);
        float loudest = 0;
        ASSERT_TRUE(playUntil(5.0, 0.6, loudest));
        EXPECT_EQ(loudest, 0.f) << "sound before the clip start";
        ASSERT_TRUE(playUntil(0.1, 0.6, loudest));
        const bool hasLogo = !VelmarLogoRenderer::config(type).audioLogoFile.empty();
        if (hasLogo) EXPECT_GT(loudest, 0.01f);
        else EXPECT_EQ(loudest, 0.f);
    }
}

// The timeline follows the footage's clock from the audio blocks: duration,
// the current frame's time and whether it plays, while paused too.
TEST_F(AppAudioMix, TimelineFollowsTheFootage) {
    chooseType(Type::Opener);
    float loudest = 0;
    ASSERT_TRUE(playUntil(0.1, 0.5, loudest));
    sound->renderBlock(512);
    Timeline& timeline = *app->bottomPanel->timeline;
    EXPECT_EQ(timeline.duration.load(), 10.0);
    EXPECT_FALSE(timeline.playing.load());
    EXPECT_DOUBLE_EQ(timeline.position.load(), app->footage.getCurrentFrame() / 25.0);
    EXPECT_GT(timeline.position.load(), 0.4);

    app->footage.setPositionMS(2000);
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            sound->renderBlock(512);
            return std::fabs(timeline.position.load() - 2.0) < 1e-9;
        },
        std::chrono::seconds(10), [&] { app->footage.update(); }));
}

// Muted, neither footage nor logo sounds; the render-done sound still does.
// While a render runs only the render-done sound is heard and the timeline is
// left to the render.
TEST_F(AppAudioMix, MuteAndRenderLeaveOnlyTheRenderDoneSound) {
    chooseType(Type::Ending);
    app->bottomPanel->soundButton->setSelectedQuietly(false);
    float loudest = 0;
    ASSERT_TRUE(playUntil(0.1, 0.6, loudest));
    EXPECT_EQ(loudest, 0.f);

    ASSERT_TRUE(app->renderDoneSound.load(ofToDataPath("audio/render-done.wav", true)));
    ASSERT_TRUE(app->restartAudioStream());  // sets the sound up at the stream's rate
    app->bottomPanel->soundButton->setSelectedQuietly(true);
    ASSERT_TRUE(startRender(footage));
    Timeline& timeline = *app->bottomPanel->timeline;
    timeline.position = -1;
    app->footage.play();
    app->renderDoneSound.play();
    const double clockBefore = app->footage.getClockTime();
    float done = 0;
    for (int i = 0; i < 40; ++i) {
        for (float s : sound->renderBlock(512)) done = std::max(done, std::fabs(s));
    }
    EXPECT_GT(done, 0.01f);
    EXPECT_EQ(timeline.position.load(), -1);
    EXPECT_EQ(app->footage.getClockTime(), clockBefore) << "the footage was pulled during a render";
    app->transcoder.cancel();
}
