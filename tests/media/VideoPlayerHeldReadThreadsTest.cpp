// A disk that stops answering while the player reads the footage (a network
// share gone, a drive spinning up): the read() the decoder thread sits in
// does not return, and no interrupt helps. Unload, the load of another file
// and the end of the program still return at once; the thread left in the
// read ends when the read returns, touching nothing of the player.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "FootageFixtures.h"
#include "SystemCallFaults.h"
#include "VideoPlayerSupport.h"
#include "WaitUntil.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// 10 s of noise at 160x120 in Matroska, about 20 kB a picture (5 MB): far
// more than the decoder reads ahead, so the second half is read only when
// playing or a seek gets there.
std::string noisyMatroska() {
    return footage_fixtures::make("noise-10s.mkv",
                                  {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=10,noise=alls=40:allf=t",
                                   "-c:v", "libx264", "-qp", "0", "-g", "25", "-pix_fmt", "yuv420p"});
}

// Where the reads are held, and how playback gets there.
struct HoldCase {
    const char* name;
    bool seek;        // a seek to 8 s while paused, or playing on from the start
    double fraction;  // of the file's size, where the held reads begin
};

void PrintTo(const HoldCase& c, std::ostream* os) { *os << c.name; }

const HoldCase holdCases[] = {
    {"PlayingOnIntoIt", false, 0.2},
    {"SeekingIntoIt", true, 0.5},
};

// Loads the footage and has the decoder thread sit in a read held from the
// case's offset on; false when no read was held.
bool intoAHeldRead(ofxFlimVideoPlayer& player, const HoldCase& how, system_call_faults::HeldReads& disk) {
    if (how.seek) player.setPositionMS(8000);
    return waitUntil([&] { return disk.holding() > 0; }, 30s, [&] { player.update(); });
}

class VideoPlayerHeldReadThreads : public testing::TestWithParam<HoldCase> {};

TEST_P(VideoPlayerHeldReadThreads, UnloadAndAnotherLoadLetGoOfTheThreadInTheReadAndItEndsWhenTheReadReturns) {
    player_support::glWindow();
    const std::string held = noisyMatroska();
    // 321 x 241, index-coded pictures.
    const std::string next = footage_fixtures::silent(25, 4);
    ASSERT_TRUE(waitUntil([] { return ofxFlimVideoPlayer::decoderThreadsRunning() == 0; }, 30s))
        << "decoder threads of earlier tests still run";

    ofxFlimVideoPlayer player;
    // Each update moves the frame clock a picture on.
    player.frameTime = [] { return 0.04; };
    ASSERT_TRUE(player.load(held));
    if (GetParam().seek) player.setPaused(true);
    ASSERT_TRUE(waitUntil([&] { return player.getShownTime() >= 0; }, 20s, [&] { player.update(); }));
    // Held for 20 s at most: an unload that waits for the read shows as 20 s.
    const auto size = off_t(std::filesystem::file_size(held));
    system_call_faults::HeldReads disk(held, off_t(double(size) * GetParam().fraction), 0ms, 20s);
    ASSERT_TRUE(intoAHeldRead(player, GetParam(), disk)) << "no read was held";

    const Clock::time_point unloading = Clock::now();
    player.unload();
    const double unloadSeconds = secondsSince(unloading);
    EXPECT_LT(unloadSeconds, 1.0) << "the unload waited for the held read";
    EXPECT_EQ(ofxFlimVideoPlayer::decoderThreadsRunning(), 1) << "the thread in the read was not let go";

    // Another file loads and plays while the old thread still sits in its read.
    const Clock::time_point loading = Clock::now();
    ASSERT_TRUE(player.load(next));
    const double loadSeconds = secondsSince(loading);
    // Opening and probing it too, slowly under a sanitizer.
    EXPECT_LT(loadSeconds, 3.0) << "the load waited for the held read";
    EXPECT_TRUE(waitUntil([&] { return player.getShownTime() >= 1.0; }, 30s, [&] { player.update(); }))
        << "the next file stands at " << player.getShownTime() << " s";
    EXPECT_GT(disk.holding(), 0) << "the held read returned before the next file played";

    disk.release();
    const Clock::time_point released = Clock::now();
    EXPECT_TRUE(waitUntil([] { return ofxFlimVideoPlayer::decoderThreadsRunning() == 1; }, 20s, {}, 1ms))
        << "the thread let go of never ended";
    const double endSeconds = secondsSince(released);
    // The next file's pictures keep coming, its own.
    const double shownAtRelease = player.getShownTime();
    EXPECT_TRUE(waitUntil([&] { return player.getShownTime() >= shownAtRelease + 0.5; }, 30s,
                          [&] { player.update(); }))
        << "the next file stopped at " << player.getShownTime() << " s";
    EXPECT_EQ(player.getWidth(), 321.0f);
    EXPECT_EQ(player_support::shownPicture(player).index, int(std::lround(player.getShownTime() * 25)));
    std::printf("%s: unload %.3f s, load of another %.3f s, the thread let go of ended %.3f s after its read "
                "returned\n",
                GetParam().name, unloadSeconds, loadSeconds, endSeconds);

    // An unload with no read held joins its thread.
    player.unload();
    EXPECT_EQ(ofxFlimVideoPlayer::decoderThreadsRunning(), 0) << "a normal unload left its thread running";
}

INSTANTIATE_TEST_SUITE_P(Footage, VideoPlayerHeldReadThreads, testing::ValuesIn(holdCases),
                         [](const testing::TestParamInfo<HoldCase>& info) { return std::string(info.param.name); });

// The program's end while a read is held. Exit codes of the child tell what
// went wrong: 2 the end waited for the held read, 3 the thread never ended
// after its read returned, 4 no read was held, 5 and 6 no load or no picture.
Clock::time_point quitting;
system_call_faults::HeldReads* quitDisk = nullptr;

// Runs after the player's static destruction: the read returns then, while
// the rest of the program is torn down.
void afterThePlayerIsGone() {
    const double quitSeconds = secondsSince(quitting);
    std::fprintf(stderr, "quit with a held read: the player was gone after %.3f s\n", quitSeconds);
    if (quitSeconds > 1.0) _exit(2);
    quitDisk->release();
    if (!waitUntil([] { return ofxFlimVideoPlayer::decoderThreadsRunning() == 0; }, 20s, {}, 1ms)) _exit(3);
}

[[noreturn]] void quitWhileAReadIsHeld(const std::string& path) {
    // Registered before the player is made, so it runs after the player's end.
    std::atexit(afterThePlayerIsGone);
    // On the heap, so a touch of it after its end shows under the address checker.
    static const auto owned = std::make_unique<ofxFlimVideoPlayer>();
    ofxFlimVideoPlayer& player = *owned;
    player.frameTime = [] { return 0.04; };
    if (!player.load(path)) _exit(5);
    player.setPaused(true);
    if (!waitUntil([&] { return player.getShownTime() >= 0; }, 20s, [&] { player.update(); })) _exit(6);
    // Lives on past the end of main: the hold outlasts the player.
    quitDisk = new system_call_faults::HeldReads(path, off_t(std::filesystem::file_size(path) / 2), 0ms, 20s);
    if (!intoAHeldRead(player, holdCases[1], *quitDisk)) _exit(4);
    quitting = Clock::now();
    std::exit(0);
}

TEST(VideoPlayerHeldReadThreadsAtQuit, TheProgramEndsAtOnceAndTheThreadInTheReadEndsWithoutHarm) {
    player_support::glWindow();
    const std::string path = noisyMatroska();
    // A fresh process: the player and the hold are the only ones.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(quitWhileAReadIsHeld(path), testing::ExitedWithCode(0), "quit with a held read");
}

}  // namespace
