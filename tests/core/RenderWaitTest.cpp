// Renders asked for while the footage's end is still being read, through the
// whole application: the export dialog says what the request waits for and
// takes no second one, a request never starts on other footage loaded
// meanwhile, and a clip left past the footage by a guessed end is brought
// back within it when the end is read. The reading of the end is held back
// as a slow disk would; outputs are held to the pictures ffprobe counts.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "FootageProber.h"
#include "RenderJobFixture.h"
#include "TimelineFootage.h"

namespace core_test {
namespace {

namespace tf = transcoder_fixtures;
namespace tl = timeline_footage;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class RenderWaiting : public RenderJobFixture {
protected:
    void SetUp() override {
        RenderJobFixture::SetUp();
        writeSettings("showWelcomePanel=false\n");
        startApp();
        frame(2);
    }

    // Holds the reading of the footage's end back until release(), as a
    // slow disk or a larger file would.
    void holdTheEndsReading() {
        app->footage.onEndReading = [held = held] {
            const Clock::time_point since = Clock::now();
            while (!*held && Clock::now() - since < 60s) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
    }
    void release() { *held = true; }

    // The footage dropped, loaded, its end left to the held reading.
    void dropWithTheEndHeld(const std::string& footage) {
        holdTheEndsReading();
        drop({footage});
        ASSERT_TRUE(app->footage.isLoaded());
        ASSERT_TRUE(app->footage.isEndBeingRead());
        ASSERT_FALSE(app->footage.getTimeline().endExact);
    }

    // "Render" pressed with the MP4 format; no answer is readied for a save
    // dialog, since none may ask while the request waits.
    void askForMp4() {
        openExportDialog();
        click(app->renderPanel->mp4Button);
        click(app->renderPanel->startButton);
    }

    bool overlayUp() const { return app->renderPanel->overlay->parent != nullptr; }

    std::shared_ptr<std::atomic<bool>> held = std::make_shared<std::atomic<bool>>(false);
};

// A whole render asked for while the end is read waits for it: the dialog
// says so, with Cancel and without "Render", and neither a second press nor
// a second request queues another. Cancel gives the wait up; asked again and
// then another file dropped, the request is given up and the user told, and
// nothing is written: not the new footage into the path meant for the first.
TEST_F(RenderWaiting, ARequestWaitingForTheEndSaysSoAndIsGivenUpWhenOtherFootageLoads) {
    const std::string large = tl::largeRawH264();
    ASSERT_GT(int64_t(fs::file_size(large)), FootageProber::kReadBytes);
    dropWithTheEndHeld(large);
    ASSERT_TRUE(framesUntilClaimFilled());
    RenderPanel* dialog = app->renderPanel;

    askForMp4();
    frame(3);
    EXPECT_FALSE(app->transcoder.isLoaded());
    ASSERT_EQ(app->renderQueue.size(), 1u);
    EXPECT_TRUE(dialog->visible);
    EXPECT_TRUE(dialog->formatScreen->visible);
    EXPECT_EQ(dialog->screenTexts().title, "Reading the footage's end...");
    EXPECT_EQ(dialog->screenTexts().text,
              "The render starts as soon as the end of the footage is known: it is read from the whole file, which "
              "takes a while on a large file or a slow disk. ");
    EXPECT_FALSE(dialog->startButton->visible);
    EXPECT_FALSE(dialog->mp4Button->visible);
    EXPECT_FALSE(dialog->clipOnlyCheckbox->visible);
    EXPECT_FALSE(dialog->bitrateSlider->visible);
    EXPECT_TRUE(dialog->cancelButton->visible);
    EXPECT_TRUE(overlayUp()) << "the side panel could change the render while it waits";
    screenshot("render-waits-for-the-end");

    // A second press where "Render" was, and a second request by any other way.
    click(centreOf(dialog->startButton));
    RenderConfig again;
    again.format = "h264";
    ofNotifyEvent(dialog->onRender, again, dialog);
    frame(2);
    EXPECT_EQ(app->renderQueue.size(), 1u) << "a second request was queued behind the waiting one";

    // Cancel gives the wait up.
    click(dialog->cancelButton);
    EXPECT_FALSE(dialog->visible);
    EXPECT_TRUE(app->renderQueue.empty());
    EXPECT_FALSE(overlayUp());
    EXPECT_EQ(dialog->screenTexts().title, "Choose your output format");
    EXPECT_TRUE(dialog->startButton->visible);

    // Asked again; then another file is dropped while it waits.
    askForMp4();
    frame(2);
    ASSERT_EQ(app->renderQueue.size(), 1u);
    ASSERT_EQ(dialog->screenTexts().title, "Reading the footage's end...");
    const size_t promptsBefore = dialogs->prompts.size();
    // Let go of the reading so the new load's stop ends it at once.
    release();
    drop({shortFootage()});
    ASSERT_TRUE(app->footage.isLoaded());
    EXPECT_TRUE(app->renderQueue.empty());
    ASSERT_GT(dialogs->prompts.size(), promptsBefore) << "the request was given up without a word";
    EXPECT_EQ(dialogs->prompts[promptsBefore].kind, "alert");
    EXPECT_EQ(dialogs->prompts[promptsBefore].message,
              "The render asked for " + fs::path(large).filename().string() +
                  " was given up: other footage was loaded before it could start.");
    EXPECT_FALSE(dialog->visible);
    EXPECT_FALSE(overlayUp());
    frame(10);
    EXPECT_FALSE(app->transcoder.isLoaded()) << "a render started on the footage loaded since";
    EXPECT_TRUE(prompts("save").empty());
    EXPECT_TRUE(fs::is_empty(out.path())) << "the new footage was written for " << large;

    // The new footage renders when asked for.
    ASSERT_TRUE(framesUntilClaimFilled());
    const std::string next = out.file("short.mp4");
    requestRender(dialog->mp4Button, next);
    ASSERT_TRUE(renderEnds());
    EXPECT_TRUE(dialog->doneScreen->visible);
    EXPECT_EQ(tf::perItem(next, "v:0", "packet", "pts").size(), 25u);
}

// The load guesses 20 s for 14 s of footage. A Short Version clip slid to
// 16-18 s while the guess stands is brought back to end at the footage's end
// when the end is read, its trim range with it, and its render writes every
// picture of it.
TEST_F(RenderWaiting, AClipLeftPastTheFootageByAGuessedEndIsBroughtBackWithinIt) {
    const std::string footage = tl::rawH264GuessedPastItsEnd();
    ASSERT_GT(int64_t(fs::file_size(footage)), FootageProber::kReadBytes);
    const int pictures = tl::videoPackets(footage);
    ASSERT_EQ(pictures, 350);
    const double end = pictures / 25.0;

    dropWithTheEndHeld(footage);
    pauseFootage();
    ASSERT_EQ(app->previewRenderer.getType(), VelmarLogoRenderer::ShortClip);
    Timeline* timeline = app->bottomPanel->timeline;
    ASSERT_TRUE(framesUntil([&] { return timeline->duration > end + 3; }))
        << "the guessed end " << timeline->duration << " s lies within the " << end << " s of footage";
    const double guessed = timeline->duration;

    // Slide the whole clip (a press past its trim zone) to end at 18 s.
    std::shared_ptr<TimelineClip> clip = app->clip;
    ASSERT_TRUE(clip->trimMode);
    const double target = 18 - clip->duration;
    const ofVec2f grab = windowPoint(clip.get(), clip->width / 2, clip->height / 2);
    const float perSecond = timeline->width / float(guessed) * kui::KuiConfig::scaleFactor;
    drag(grab, grab + ofVec2f(float(target - clip->start) * perSecond, 0));
    frame();
    ASSERT_GT(clip->start, end) << "the clip was not slid past the footage";
    const double duration = clip->duration;

    release();
    ASSERT_TRUE(framesUntil([&] { return app->footage.getTimeline().endExact; }, 60s));
    frame();
    EXPECT_NEAR(app->footage.getTimeline().duration, end, 0.02);
    EXPECT_NEAR(clip->start + clip->duration, end, 1.0 / 25) << "the clip was left at " << clip->start << " s";
    EXPECT_NEAR(clip->duration, duration, 1.0 / 25);
    // The trim range lies before the clip's end, as after a drag there.
    EXPECT_NEAR(clip->limitB, clip->start + clip->duration - 2, 1e-6);
    EXPECT_NEAR(clip->limitA, clip->start + clip->duration - 3, 1e-6);

    ASSERT_TRUE(framesUntilClaimFilled());
    const std::string output = out.file("clip.mp4");
    requestRender(app->renderPanel->mp4Button, output, true);
    ASSERT_TRUE(renderEnds(120s));
    ASSERT_TRUE(prompts("alert").empty()) << prompts("alert").front().message;
    EXPECT_TRUE(app->renderPanel->doneScreen->visible);
    const double windowStart = clip->start - 1.01 / 25;
    int inWindow = 0;
    for (int i = 0; i < pictures; ++i) inWindow += i / 25.0 >= windowStart - 1e-6;
    EXPECT_EQ(int(tf::perItem(output, "v:0", "packet", "pts").size()), inWindow)
        << "the clip from " << clip->start << " s; the footage ends at " << end << " s";
}

}  // namespace
}  // namespace core_test
