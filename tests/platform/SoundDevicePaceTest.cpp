// When a device that has just started asks for blocks at its own pace, from
// the times its blocks are asked for (10 ms blocks), and that a stream a
// device comes back to judges it so.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "ReturningSoundDevice.h"
#include "ofSoundDevicePace.h"

TEST(SoundDevicePace, TellsTheRunThatFillsTheBuffersFromTheDevicesOwnPace) {
    struct Case {
        const char* what;
        std::vector<double> times;  // s
        int firstAtPace;            // the block (from 0) first at its pace; -1: none
    };
    const Case cases[] = {
        {"a block every 10 ms from the start", {0, .01, .02, .03, .04, .05}, 4},
        {"four blocks at once, then none for a second (a sound server just up)",
         {0, 0, 0, 0, 1.0, 1.01, 1.02}, 4},
        {"two blocks at each wake-up", {0, 0, .02, .02, .04, .04, .06, .06}, 4},
        {"eight blocks at once, one of them late, then a second's pause",
         {0, 0, 0, .025, .025, .025, .025, .025, 1.0, 1.01}, 8},
        {"buffers filled three blocks at a time, 6 ms apart, then a second's pause",
         {0, 0, 0, .006, .006, .006, .012, .012, .012, 1.0, 1.01}, 9},
        {"blocks as fast as they can be made (a lost server's client)", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, -1},
        {"blocks at four times the rate", {0, .0025, .005, .0075, .01, .0125, .015, .0175}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ofSoundDevicePace pace(0.01);
        int first = -1;
        for (int i = 0; i < int(c.times.size()); ++i) {
            if (pace.onBlock(c.times[size_t(i)]) && first < 0) first = i;
        }
        EXPECT_EQ(first, c.firstAtPace);
    }
}

namespace {

using Clock = std::chrono::steady_clock;

// A returning device's run of blocks asked for at once, as it fills its
// buffers: the block (from 0) after which the null output no longer fed the
// listener (-1: none), and how long the run took, as the test's thread saw it.
struct FillingRun {
    int tookOverAt = -1;
    double seconds = 0;
};

FillingRun fillTheBuffers(returning_device::ReturningDevice& stream, int blocks) {
    FillingRun run;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < blocks; ++i) {
        stream.sound->renderBlock(returning_device::kBlock);
        if (run.tookOverAt < 0 && !stream.failover.isStandingIn()) run.tookOverAt = i;
    }
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return run;
}

}  // namespace

// The stream judges a device that comes back by its own block time (10 ms):
// the eight blocks it asks for at once as it fills its buffers (a sound
// server that just came up, which then asks for none for a second) do not
// take the listener over, or everything clocked by the blocks would stop
// through that pause. The null output feeds on until the device asks at its
// pace. A run counts only when it came at once, within half a block: a
// machine that paused the test's thread longer mid-run made a block that
// came late, which may take over; such a run is made again on a new stream.
TEST(SoundDevicePaceThreads, AReturningDeviceFillingItsBuffersDoesNotTakeTheListenerOver) {
    constexpr double halfABlock = 0.005;
    std::string runs;
    for (int attempt = 0; attempt < 5; ++attempt) {
        returning_device::ReturningDevice stream;
        ASSERT_TRUE(stream.standInThenListTheDevice()) << stream.log.text();
        const FillingRun run = fillTheBuffers(stream, 8);
        runs += "a run of " + std::to_string(run.seconds * 1000) + " ms, taken over after block " +
                std::to_string(run.tookOverAt) + "\n";
        if (run.tookOverAt >= 0 && run.seconds >= halfABlock) continue;
        EXPECT_EQ(run.tookOverAt, -1) << "the run came at once, yet one of its blocks took over:\n" << runs;
        EXPECT_EQ(stream.callsFromTheDevice.load(), run.tookOverAt < 0 ? 0 : 8 - run.tookOverAt);
        ASSERT_TRUE(stream.deviceTakesOverAtItsPace()) << "the device never took the listener over";
        EXPECT_GT(stream.callsFromTheDevice.load(), 0);
        return;
    }
    FAIL() << "no run came at once on this machine:\n" << runs;
}

namespace {

// One second's blocks, asked for 10 ms apart: a hundred times faster than
// they play. By the pace's rule (the four blocks before one span at least two
// blocks' time, the one before it at least half a block's) none of them comes
// at the device's pace unless a machine held the test's thread for a second
// or more; `atPaceMaybe` says whether it might have, from each block's call
// timed from before to after.
constexpr size_t kSecondsBlock = 48000;

struct FastRun {
    bool tookOver = false;
    bool atPaceMaybe = false;
    double seconds = 0;
};

FastRun askFasterThanItPlays(returning_device::ReturningDevice& stream, std::chrono::milliseconds deadline) {
    constexpr double block = double(kSecondsBlock) / returning_device::kRate;
    std::vector<Clock::time_point> before, after;
    FastRun run;
    const Clock::time_point start = Clock::now();
    while (Clock::now() - start < deadline && !run.tookOver) {
        before.push_back(Clock::now());
        stream.sound->renderBlock(kSecondsBlock);
        after.push_back(Clock::now());
        const size_t n = after.size();
        const auto longest = [&](size_t back) {
            return std::chrono::duration<double>(after[n - 1] - before[n - 1 - back]).count();
        };
        if (n > 4 && longest(4) >= 2 * block && longest(1) >= 0.5 * block) run.atPaceMaybe = true;
        run.tookOver = !stream.failover.isStandingIn();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return run;
}

}  // namespace

// A device that comes back but never asks at its pace (its one-second blocks
// 10 ms apart; its buffers are large enough that it does not count as lost):
// the null output plays on for the longest hand-over at most, then the
// device is handed the listener all the same, and its blocks carry the sound
// from then on. A run in which the machine held the test's thread so long
// that a block may have come at the pace proves nothing of that and is made
// again on a new stream.
TEST(SoundDevicePaceThreads, ADeviceBackThatNeverAsksAtItsPaceGetsTheSoundAfterTheLongestHandOver) {
    // 2000 s of blocks ahead of real time before it counts as lost; the
    // blocks put it 100 s ahead each second.
    constexpr int kLargeBuffers = 1000;
    const auto deadline = ofSoundStreamFailover::longestHandOver + std::chrono::seconds(4);
    std::string runs;
    for (int attempt = 0; attempt < 3; ++attempt) {
        returning_device::ReturningDevice stream;
        ASSERT_TRUE(stream.standInThenListTheDevice(kLargeBuffers, kSecondsBlock)) << stream.log.text();
        const FastRun run = askFasterThanItPlays(stream, deadline);
        const std::string line = std::string(run.tookOver ? "taken over" : "still standing in") + " after " +
                                 std::to_string(run.seconds) + " s" +
                                 (run.atPaceMaybe ? ", a block may have come at its pace" : "") + "\n";
        std::printf("%s", line.c_str());
        runs += line;
        if (run.tookOver && run.atPaceMaybe) continue;
        ASSERT_TRUE(run.tookOver) << "the null output still plays:\n" << runs << stream.log.text();
        EXPECT_EQ(stream.log.count("the audio device failed"), 0) << stream.log.text();
        const int before = stream.callsFromTheDevice.load();
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(returning_device::describeBlock(stream.sound->renderBlock(kSecondsBlock)),
                      "the listener's sound");
        }
        EXPECT_EQ(stream.callsFromTheDevice.load(), before + 4);
        return;
    }
    FAIL() << "in no run did the machine let every block come off the device's pace:\n" << runs;
}
