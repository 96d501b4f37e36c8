// The sound stream's thread mixing the preview while the main thread changes
// the animation type, places the clip, toggles the sound, starts and cancels
// a render, applies new audio settings and loads footage. Run under ThreadSanitizer, every access shared with the
// audio thread must be ordered.
#include <gtest/gtest.h>

#include <chrono>

#include "AppPanelsFixture.h"
#include "RecordingSoundBackend.h"
#include "WaitUntil.h"

namespace {

class AppAudioThreads : public app_test::AppPanelsFixture {
protected:
    // No output device: the null output's thread calls the application at the block rate.
    testing_support::ScopedRecordingSound sound;
};

}  // namespace

TEST_F(AppAudioThreads, TypeChangesAndApplyWhileTheStreamRuns) {
    const std::string footage = app_test::makeFootage(scratch, "silent.mp4", 320, 180, 10);
    ASSERT_TRUE(app->footage.load(footage, true));
    ASSERT_TRUE(app->renderDoneSound.load(ofToDataPath("audio/render-done.wav", true)));
    ASSERT_TRUE(app->restartAudioStream());
    app->bottomPanel->soundButton->setSelectedQuietly(true);
    app->footage.play();

    const auto clockAdvances = [&] {
        const double from = app->footage.getClockTime();
        return testing_support::waitUntil([&] { return app->footage.getClockTime() > from + 0.03; },
                                          std::chrono::seconds(20), [&] { app->footage.update(); });
    };
    ASSERT_TRUE(clockAdvances());
    for (int round = 0; round < 2; ++round) {
        for (int t = 0; t < 6; ++t) {
            chooseType(t);  // new audio logo, new clip placement
            app->clip->start = 0.01 * t;
            app->bottomPanel->soundButton->setSelectedQuietly(t % 2 == 0);
            if (t == 3) {
                ASSERT_TRUE(startRender(footage));
            }
            if (t == 4) {
                app->transcoder.cancel();
                app->renderDoneSound.play();
            }
            EXPECT_GE(app->bottomPanel->timeline->position.load(), 0.0);
            if (app->transcoder.isLoaded()) continue;  // the render drives the clock meanwhile
            ASSERT_TRUE(clockAdvances()) << "type " << t;
        }
        app->gotMessage(ofMessage("audiostream-restart"));
        ASSERT_TRUE(app->soundStream.isRunning());
        ASSERT_TRUE(clockAdvances());

        // Other footage while the stream runs, loaded as a drop loads it:
        // holding the audio sources, so the audio thread skips those blocks.
        {
            auto hold = app->holdAudioSources();
            ASSERT_TRUE(app->footage.load(footage, true));
        }
        app->footage.play();
        ASSERT_TRUE(clockAdvances());
    }
    app->soundStream.close();
}
