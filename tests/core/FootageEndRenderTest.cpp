// Renders through the whole application of footage whose end the timeline
// showed: a raw stream larger than a load reads renders to its real end,
// whole and as the Ending, though the load could only guess that end; a
// recording that grew after it was loaded renders only what the timeline
// showed. Held to the pictures ffprobe counts.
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

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

class FootageEndRender : public RenderJobFixture {
protected:
    void startWithoutWelcome() {
        writeSettings("showWelcomePanel=false\n");
        startApp();
        frame(2);
    }

    // Renders as MP4 into a new file, clip only or whole, and waits for
    // "All done!"; the number of pictures written.
    int renderMp4(const std::string& name, bool clipOnly) {
        const std::string output = out.file(name);
        requestRender(app->renderPanel->mp4Button, output, clipOnly);
        EXPECT_TRUE(renderEnds(240s)) << "progress " << app->renderPanel->progress;
        EXPECT_TRUE(app->renderPanel->doneScreen->visible) << name << ": no \"All done!\"";
        EXPECT_TRUE(prompts("alert").empty()) << name << ": " << prompts("alert").front().text;
        frame();
        click(app->renderPanel->doneButton);
        frame();
        return int(tf::perItem(output, "v:0", "packet", "pts").size());
    }
};

// 400 pictures (16 s) in 45.6 MB of raw H.264: the load reads 32 MiB and
// guesses the end; the end is read after the load without holding the
// window, the Ending moves to it, and both renders write every picture.
TEST_F(FootageEndRender, ARawStreamLargerThanTheLoadReadsRendersEveryPictureWholeAndAsTheEnding) {
    const std::string footage = tl::largeRawH264();
    ASSERT_GT(int64_t(fs::file_size(footage)), FootageProber::kReadBytes);
    const int pictures = tl::videoPackets(footage);
    ASSERT_EQ(pictures, 400);
    const double end = pictures / 25.0;

    startWithoutWelcome();
    // The reading of the end is held back until the render has been asked
    // for, as on a slow disk or a larger file.
    auto renderAsked = std::make_shared<std::atomic<bool>>(false);
    app->footage.onEndReading = [renderAsked] {
        const Clock::time_point held = Clock::now();
        while (!*renderAsked && secondsSince(held) < 60) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    const Clock::time_point dropped = Clock::now();
    drop({footage});
    const double loadSeconds = secondsSince(dropped);
    ASSERT_TRUE(app->footage.isLoaded());
    // The load leaves the end to a reading of its own.
    EXPECT_FALSE(app->footage.getTimeline().endExact);
    EXPECT_TRUE(app->footage.isEndBeingRead());
    const double guessed = app->footage.getTimeline().duration;

    // The Ending, pinned to the footage's end as the timeline shows it, and
    // its render asked for at once: it waits for the end being read.
    ASSERT_TRUE(framesUntilClaimFilled());
    choose(app->sidePanel->animationDropdown, "Ending");
    const std::string ending = out.file("ending.mp4");
    requestRender(app->renderPanel->mp4Button, ending, true);
    frame(3);
    EXPECT_FALSE(app->transcoder.isLoaded()) << "the render started on the guessed end " << guessed << " s";
    *renderAsked = true;
    double longestFrame = 0;
    ASSERT_TRUE(framesUntil([&] {
        longestFrame = std::max(longestFrame, ofGetLastFrameTime());
        return app->transcoder.isLoaded() || app->renderQueue.empty();
    }, 120s));
    EXPECT_TRUE(app->footage.getTimeline().endExact) << "the render started on the guessed end " << guessed << " s";
    EXPECT_NEAR(app->footage.getTimeline().duration, end, 0.02);
    EXPECT_NEAR(app->clip->start + app->clip->duration, end, 0.02) << "the Ending stayed at the guess " << guessed;
    std::cout << "load " << loadSeconds << " s, longest frame while the end was read " << longestFrame
              << " s, guessed end " << guessed << " s of " << end << " s" << std::endl;

    ASSERT_TRUE(renderEnds(240s));
    EXPECT_TRUE(app->renderPanel->doneScreen->visible);
    // Every picture from 1.01 pictures before the clip to the end.
    const double windowStart = app->clip->start - 1.01 / 25;
    int inWindow = 0;
    for (int i = 0; i < pictures; ++i) inWindow += i / 25.0 >= windowStart - 1e-6;
    EXPECT_EQ(int(tf::perItem(ending, "v:0", "packet", "pts").size()), inWindow)
        << "the Ending from " << app->clip->start << " s; the footage ends at " << end << " s";
    click(app->renderPanel->doneButton);
    frame();

    EXPECT_EQ(renderMp4("whole.mp4", false), pictures);
}

// The recording held 2 s when it was dropped and 5 s by the time the render
// starts: the render takes the 2 s the timeline showed, not what the file
// gained since.
TEST_F(FootageEndRender, ARecordingThatGrewAfterTheLoadRendersWhatTheTimelineShowed) {
    const tf::Recording live{"Matroska", ".mkv", {"-live", "1"}};
    const std::string atLoad = tf::recording(live, 2);
    const size_t shownPictures = tf::perItem(atLoad, "v:0", "frame", "best_effort_timestamp_time").size();
    ASSERT_EQ(shownPictures, 50u);
    const std::string footage = out.file("growing.mkv");
    fs::copy_file(atLoad, footage);

    startWithoutWelcome();
    dropFootage(footage);
    ASSERT_TRUE(app->footage.isLoaded());
    pauseFootage();
    ASSERT_TRUE(app->footage.getTimeline().endExact);
    const double shown = app->footage.getTimeline().duration;
    ASSERT_NEAR(shown, 2.0, 0.05);

    // The recorder went on.
    fs::copy_file(tf::recording(live, 5), footage, fs::copy_options::overwrite_existing);
    ASSERT_GT(tf::perItem(footage, "v:0", "frame", "best_effort_timestamp_time").size(), 120u);

    ASSERT_TRUE(framesUntilClaimFilled());
    EXPECT_EQ(renderMp4("grown.mp4", false), int(shownPictures)) << "the timeline showed " << shown << " s";
}

}  // namespace
}  // namespace core_test
