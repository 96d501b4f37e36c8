// The application's sound output as a user meets it: the stream opened once
// the first frame is up (on the null output device the fixture provides), every
// sound source at the stream's rate, the playhead moved by the audio thread,
// and Apply in the Audio Setup menu reopening the stream with new choices.
#include "AppFixture.h"

namespace core_test {
namespace {

class AudioOutput : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        writeSettings("showWelcomePanel=false\n");
        startApp();
        frame(2);
    }

    // Every source produces samples at the stream's rate.
    void expectSourcesAtTheStreamRate() {
        const int rate = app->soundStream.getSampleRate();
        EXPECT_EQ(app->sampleRate, rate);
        EXPECT_EQ(app->footage.getOutSampleRate(), rate);
        EXPECT_EQ(app->renderDoneSound.getOutSampleRate(), rate);
        EXPECT_EQ(app->previewRenderer.sampleRate, rate);
        const auto logo = std::atomic_load(&app->previewRenderer.audioLogo);
        ASSERT_NE(logo, nullptr);
        EXPECT_EQ(int(logo->getSampleRate()), rate);
    }
};

}  // namespace

// Decoding sound takes FFmpeg, which the program loads on first use: setup
// leaves the stream and the render-done sound to the update after the first
// frame, so the window's first picture never waits for them.
class AudioStartUp : public AppFixture {};

TEST_F(AudioStartUp, TheStreamAndTheRenderDoneSoundStartOnceTheFirstFrameIsUp) {
    writeSettings("showWelcomePanel=false\n");
    startApp();
    EXPECT_FALSE(app->soundStream.isRunning());
    EXPECT_FALSE(app->renderDoneSound.isLoaded());
    frame(2);
    EXPECT_TRUE(app->soundStream.isRunning());
    EXPECT_TRUE(app->renderDoneSound.isLoaded());
}

TEST_F(AudioOutput, StartUpOpensTheStreamAndTheAudioThreadMovesThePlayhead) {
    ASSERT_TRUE(app->soundStream.isRunning());
    EXPECT_EQ(app->sampleRate, 44100);  // the panel's default on a fresh settings file
    expectSourcesAtTheStreamRate();

    dropFootage(stripedFootage(6));
    Timeline& timeline = *app->bottomPanel->timeline;
    ASSERT_TRUE(framesUntil([&] { return timeline.position > 0.5; })) << timeline.position;
    EXPECT_EQ(timeline.duration, app->footage.getDurationMs() / 1000.0);
    EXPECT_TRUE(timeline.playing);

    // A type with an audio logo decodes it at the stream's rate.
    choose(app->sidePanel->animationDropdown, "Ending");
    expectSourcesAtTheStreamRate();
    EXPECT_GT(std::atomic_load(&app->previewRenderer.audioLogo)->getNumFrames(), 44100u);
}

TEST_F(AudioOutput, ApplyReopensTheStreamWithTheChosenRateAndClosesTheMenu) {
    // Long enough that a slow run is still playing before its end when the
    // stream has been reopened.
    dropFootage(stripedFootage(30));
    choose(app->sidePanel->animationDropdown, "Ending");
    click(app->sidePanel->audioSetupDropdown);
    frame();
    AudioConfig* panel = app->audioConfig;
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(app->root->popupMenu, app->sidePanel->audioSetupDropdown->menu);

    if (panel->systemDefaultCheckbox->selected) click(panel->systemDefaultCheckbox);
    ASSERT_FALSE(panel->systemDefaultCheckbox->selected);
    panel->sampleRateSelect->setSelectedAndNotify(48000);
    click(panel->applyButton);

    EXPECT_TRUE(app->soundStream.isRunning());
    EXPECT_EQ(app->sampleRate, 48000);
    expectSourcesAtTheStreamRate();
    EXPECT_EQ(app->root->popupMenu, nullptr);
    EXPECT_NE(settingsText().find("sampleRate=48000"), std::string::npos) << settingsText();

    // The footage goes on playing through the new stream.
    Timeline& timeline = *app->bottomPanel->timeline;
    const double before = timeline.position;
    ASSERT_TRUE(framesUntil([&] { return timeline.position > before + 0.3; })) << timeline.position;
}

}  // namespace core_test
