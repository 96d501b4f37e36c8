#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "BottomPanel.h"
#include "TimelineClip.h"
#include "DrawnWidgetFixture.h"

namespace {

// The audio callback moves the playhead and reads the sound toggle and the
// clip's start while the main thread updates, reads the clip's time, moves
// the clip and toggles the sound.
TEST(TimelineThreads, TheAudioThreadAndTheViewsShareThePlayheadAndTheSoundToggle) {
    ui_test::ResourceFolder resources;
    BottomPanel bar;
    bar.width = 1000;
    bar.handleLayout();
    Timeline& timeline = *bar.timeline;
    auto clip = timeline.createClip("Ending");
    clip->duration = 2;
    constexpr int kBlocks = 20000;

    std::atomic<bool> go{false};
    std::atomic<int> soundOnBlocks{0};
    double lastStartSeen = -1;
    std::thread audio([&] {
        while (!go.load()) std::this_thread::yield();
        for (int block = 0; block < kBlocks; ++block) {
            timeline.duration = 20;
            timeline.position = (block % 2000) * 0.01;  // 0 to 19.99 s
            timeline.playing = block % 3 != 0;
            if (bar.soundButton->sharedSelected()) soundOnBlocks.fetch_add(1);
            lastStartSeen = clip->start;
        }
    });
    go = true;
    for (int frame = 0; frame < 2000; ++frame) {
        clip->start = frame % 10;
        bar.handleUpdate();
        const double t = clip->clipTime();
        // Each call reads one playhead: 0 before, within the clip, or just past it.
        ASSERT_TRUE(t == 0 || (t > 0 && t <= 2) || t == std::nextafter(2.0, 3.0)) << t;
        if (frame % 100 == 0) bar.soundButton->setSelectedQuietly(!bar.soundButton->selected);
    }
    audio.join();
    EXPECT_GE(lastStartSeen, 0);
    EXPECT_LE(lastStartSeen, 9);
    EXPECT_EQ(timeline.position, 1999 * 0.01);
    EXPECT_EQ(bar.soundButton->sharedSelected(), bar.soundButton->selected);
}

}  // namespace
