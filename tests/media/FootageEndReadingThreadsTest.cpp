// Raw streams larger than a load reads: the load returns with a guessed
// end, the end is read to the file's end on a thread of its own once the
// first picture shows, and the player's timeline and duration take it; an
// unload stops the reading at once. Held to the pictures ffprobe counts.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "FootageEndReading.h"
#include "FootageProber.h"
#include "SystemCallFaults.h"
#include "ThreadStartFault.h"
#include "TimelineFootage.h"
#include "VideoPlayerSupport.h"
#include "WaitUntil.h"
#include "ofxFlimUtils.h"

namespace {

namespace tl = timeline_footage;
using Clock = std::chrono::steady_clock;

struct LargeRaw {
    const char* name;
    std::string (*make)();
};

const LargeRaw largeRaws[] = {
    {"RawH264", tl::largeRawH264},
    {"RawMpeg2", tl::largeRawMpeg2},
};

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// What the load finds of the file's video stream, as the player opens it.
FootagePictureStream pictureStreamOf(const std::string& path) {
    AVFormatContext* input = nullptr;
    EXPECT_EQ(ofxFlimUtils::openAndProbeInput(&input, path), 0);
    if (!input) return {};
    FootagePictureStream stream;
    const int video = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video >= 0) stream = FootageProber::pictureStream(input, video, path, FootageProber::probe(input, video, path));
    avformat_close_input(&input);
    return stream;
}

class FootageEndReadingThreads : public testing::TestWithParam<LargeRaw> {};

TEST_P(FootageEndReadingThreads, ThePlayersTimelineTakesTheEndReadAfterTheLoad) {
    const std::string path = GetParam().make();
    ASSERT_GT(int64_t(std::filesystem::file_size(path)), FootageProber::kReadBytes);
    const int pictures = tl::videoPackets(path);
    ASSERT_GT(pictures, 300);
    const double end = pictures / 25.0;

    player_support::glWindow();
    ofxFlimVideoPlayer player;
    const Clock::time_point loading = Clock::now();
    ASSERT_TRUE(player.load(path, true));
    const double loadSeconds = secondsSince(loading);
    // The load leaves the end to the reading: a guess, and short of the end.
    EXPECT_FALSE(player.getTimeline().endExact);
    EXPECT_TRUE(player.isEndBeingRead());
    std::cout << "load " << loadSeconds << " s, guessed end " << player.getTimeline().duration << " s of " << end
              << " s" << std::endl;

    const Clock::time_point reading = Clock::now();
    while (!player.getTimeline().endExact && secondsSince(reading) < 120) {
        player.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(player.getTimeline().endExact) << "the end was not read; the timeline says "
                                               << player.getTimeline().duration << " s";
    EXPECT_FALSE(player.isEndBeingRead());
    EXPECT_NEAR(player.getTimeline().duration, end, 0.5 / 25)
        << "ffprobe counts " << pictures << " pictures; read after " << secondsSince(reading) << " s";
    EXPECT_NEAR(double(player.getDurationMs()), end * 1000, 20.0);
    // A step to the end reaches past where the guess stopped.
    EXPECT_GT(player.getLastPictureMs(), int64_t((end - 1) * 1000));
    player.unload();
    EXPECT_FALSE(player.isEndBeingRead());
}

// Read whole, the reading finds the end ffprobe counts; cancelled while it
// reads, it stops within a packet's read and hands out nothing.
TEST_P(FootageEndReadingThreads, AReadingFindsTheEndAndStopsAtOnceWhenCancelled) {
    const std::string path = GetParam().make();
    const int pictures = tl::videoPackets(path);
    // Where ffprobe shows the first picture (a raw MPEG-2 stream's at one
    // picture's reorder delay).
    const double first = tl::decodedPictures(path).first;
    const FootagePictureStream stream = pictureStreamOf(path);

    FootageEndReading reading;
    EXPECT_EQ(reading.state(), FootageEndReading::State::Idle);
    reading.start(stream);
    const Clock::time_point started = Clock::now();
    while (reading.state() == FootageEndReading::State::Reading && secondsSince(started) < 120)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(reading.state(), FootageEndReading::State::Finished);
    const double readSeconds = secondsSince(started);
    const std::optional<double> end = reading.takeEnd();
    ASSERT_TRUE(end.has_value());
    EXPECT_NEAR(*end, first + pictures / 25.0, 0.5 / 25)
        << "ffprobe counts " << pictures << " pictures from " << first << " s";
    EXPECT_FALSE(reading.takeEnd().has_value()) << "handed out twice";

    reading.cancel();
    EXPECT_EQ(reading.state(), FootageEndReading::State::Idle);
    reading.start(stream);
    // Well into the reading (it took readSeconds whole).
    std::this_thread::sleep_for(std::chrono::duration<double>(std::min(0.05, readSeconds / 4)));
    const Clock::time_point cancelling = Clock::now();
    reading.cancel();
    const double cancelSeconds = secondsSince(cancelling);
    EXPECT_EQ(reading.state(), FootageEndReading::State::Idle);
    EXPECT_FALSE(reading.takeEnd().has_value());
    EXPECT_LT(cancelSeconds, 0.2) << "the whole reading took " << readSeconds << " s";
    // The reading let go of ends within a packet's read too.
    EXPECT_TRUE(testing_support::waitUntil([] { return FootageEndReading::threadsRunning() == 0; },
                                           std::chrono::seconds(60)));
    const double endSeconds = secondsSince(cancelling);
    // About 50 ms is the goal; the bound leaves room for a loaded machine.
    EXPECT_LT(endSeconds, 0.5) << "the whole reading took " << readSeconds << " s";
    std::cout << "whole reading " << readSeconds << " s, cancel " << cancelSeconds << " s, ended after "
              << endSeconds << " s" << std::endl;
}

// An unload while the end is read returns at once, and a new load starts afresh.
TEST_P(FootageEndReadingThreads, AnUnloadWhileTheEndIsReadReturnsAtOnce) {
    const std::string path = GetParam().make();
    player_support::glWindow();
    ofxFlimVideoPlayer player;
    ASSERT_TRUE(player.load(path, true));
    const Clock::time_point loaded = Clock::now();
    // The first picture shows and the reading starts.
    while (player.getShownTime() < 0 && secondsSince(loaded) < 30) {
        player.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_GE(player.getShownTime(), 0);
    // Still reading unless the first picture took longer than the reading.
    const bool reading = player.isEndBeingRead();
    const Clock::time_point unloading = Clock::now();
    player.unload();
    const double unloadSeconds = secondsSince(unloading);
    // The whole unload, the decoder thread's join included (the reading's
    // own stop is held to far less above); the thread checker's build runs
    // several times slower.
    EXPECT_LT(unloadSeconds, 2.0);
    EXPECT_FALSE(player.isEndBeingRead());
    std::cout << "unload " << unloadSeconds << " s" << (reading ? " while the end was read" : "") << std::endl;
    ASSERT_TRUE(player.load(path, true));
    EXPECT_FALSE(player.getTimeline().endExact);
    EXPECT_TRUE(player.isEndBeingRead());
}

// At the process limit no thread reads the end: the reading ends at once
// with no end, the guess stays, and nothing waits for a reading that never runs.
TEST_P(FootageEndReadingThreads, WithoutAThreadToReadOnTheGuessStaysAndNothingWaits) {
    const std::string path = GetParam().make();
    player_support::glWindow();
    testing_support::FailingThreadStarts noReading({"footage end reading"});
    ofxFlimVideoPlayer player;
    ASSERT_TRUE(player.load(path, true));
    const double guess = player.getTimeline().duration;
    const Clock::time_point start = Clock::now();
    while (noReading.count() == 0 && secondsSince(start) < 30) {
        player.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_GT(noReading.count(), 0) << "the end reading was never started";
    player.update();
    EXPECT_FALSE(player.isEndBeingRead());
    EXPECT_FALSE(player.getTimeline().endExact);
    EXPECT_DOUBLE_EQ(player.getTimeline().duration, guess);
    // Asked once: a failed start is not tried again every frame.
    for (int i = 0; i < 10; ++i) player.update();
    EXPECT_EQ(noReading.count(), 1);
    player.unload();
}

INSTANTIATE_TEST_SUITE_P(Files, FootageEndReadingThreads, testing::ValuesIn(largeRaws),
                         [](const testing::TestParamInfo<LargeRaw>& info) { return std::string(info.param.name); });

// The end of a file as ffprobe finds it: its first picture and the pictures counted.
double probedEnd(const std::string& path) {
    return tl::decodedPictures(path).first + tl::videoPackets(path) / 25.0;
}

// A disk that stops answering part way into the file (a network share gone,
// a drive spinning up): a cancel lets go of the reading sitting in the read
// at once, another file's reading runs meanwhile undisturbed, and once the
// read returns, the reading left in it asks whether to stop and ends,
// though the disk stays slow (10 ms a read, seconds for the rest of the file).
TEST(FootageEndReadingHeldThreads, ACancelLetsGoOfAReadingInAReadTheDiskHoldsAndItEndsWhenTheReadReturns) {
    using namespace std::chrono_literals;
    const std::string held = tl::largeRawMpeg2();
    const std::string next = tl::largeRawH264();
    const FootagePictureStream heldStream = pictureStreamOf(held);
    const FootagePictureStream nextStream = pictureStreamOf(next);
    const double nextEnd = probedEnd(next);
    ASSERT_TRUE(testing_support::waitUntil([] { return FootageEndReading::threadsRunning() == 0; }, 30s))
        << "readings of earlier tests still run";

    // Held for 5 s at most, so a cancel that waits for the read shows as 5 s.
    system_call_faults::HeldReads disk(held, off_t(1) << 20, 10ms, 5s);
    FootageEndReading reading;
    reading.start(heldStream);
    ASSERT_TRUE(testing_support::waitUntil([&] { return disk.holding() > 0; }, 60s)) << "no read was held";

    const Clock::time_point cancelling = Clock::now();
    reading.cancel();
    const double cancelSeconds = secondsSince(cancelling);
    EXPECT_LT(cancelSeconds, 0.2) << "the cancel waited for the held read";
    EXPECT_EQ(reading.state(), FootageEndReading::State::Idle);
    EXPECT_EQ(FootageEndReading::threadsRunning(), 1);

    // The next file's reading runs while the old one still sits in its read.
    reading.start(nextStream);
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return reading.state() == FootageEndReading::State::Finished; }, 120s));
    EXPECT_GT(disk.holding(), 0) << "the held read returned before the next reading was done";
    const std::optional<double> end = reading.takeEnd();
    ASSERT_TRUE(end.has_value());
    EXPECT_NEAR(*end, nextEnd, 0.5 / 25);

    disk.release();
    const Clock::time_point released = Clock::now();
    EXPECT_TRUE(testing_support::waitUntil([] { return FootageEndReading::threadsRunning() == 0; }, 60s));
    const double endSeconds = secondsSince(released);
    // A read or two at 10 ms; reading on to the end would take seconds.
    EXPECT_LT(endSeconds, 1.0) << "the reading went on after its read returned";
    std::cout << "cancel " << cancelSeconds << " s, the held reading ended " << endSeconds
              << " s after its read returned" << std::endl;
}

// Another load while the end of the first file is read: the first reading
// is given up, and the second file's timeline gets its own end.
TEST(FootageEndReadingHeldThreads, ALoadWhileTheEndIsReadGivesTheNewFileItsOwnEnd) {
    using namespace std::chrono_literals;
    const std::string first = tl::largeRawMpeg2();
    const std::string second = tl::largeRawH264();
    // Lengths from the first picture, as the timeline counts them.
    const double firstEnd = tl::videoPackets(first) / 25.0;
    const double secondEnd = tl::videoPackets(second) / 25.0;
    ASSERT_GT(std::abs(firstEnd - secondEnd), 1.0);

    player_support::glWindow();
    ofxFlimVideoPlayer player;
    // The first reading waits, as on a slow disk, until the second file is loaded.
    std::atomic<int> readings{0};
    std::atomic<bool> secondLoaded{false};
    player.onEndReading = [&] {
        if (readings++ == 0) testing_support::waitUntil([&] { return secondLoaded.load(); }, 20s);
    };
    ASSERT_TRUE(player.load(first, true));
    ASSERT_TRUE(testing_support::waitUntil([&] { return readings > 0; }, 30s, [&] { player.update(); }))
        << "the first file's end was never read";
    ASSERT_TRUE(player.load(second, true));
    secondLoaded = true;
    EXPECT_TRUE(testing_support::waitUntil([&] { return player.getTimeline().endExact; }, 120s,
                                           [&] { player.update(); }, 5ms))
        << "the second file's end was never read";
    EXPECT_NEAR(player.getTimeline().duration, secondEnd, 0.5 / 25)
        << "ffprobe: the first file ends at " << firstEnd << " s, the second at " << secondEnd << " s";
    EXPECT_NEAR(double(player.getDurationMs()), secondEnd * 1000, 20.0);
    EXPECT_EQ(readings, 2);
    player.unload();
}

}  // namespace
