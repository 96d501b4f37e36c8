#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "SystemCallFaults.h"
#include "TimelineFootage.h"
#include "VideoPlayerSupport.h"
#include "WaitUntil.h"

namespace {

using namespace std::chrono_literals;

// A minute of index-coded footage at 25 fps: a raw H.264 stream (its
// pictures counted from the start), and MPEG-TS and MP4 whose only key
// picture is the first.
std::string longFootage(const std::string& extension, const std::string& format) {
    std::vector<std::string> args = {"-f",      "lavfi",     "-i",       footage_fixtures::indexSource(25, 60, "64x48"),
                                     "-c:v",    "libx264",   "-preset",  "ultrafast",
                                     "-g",      "1500",      "-pix_fmt", "yuv420p"};
    if (!format.empty()) args.insert(args.end(), {"-f", format});
    return footage_fixtures::make("minute" + extension, args);
}

struct LongCase {
    const char* name;
    std::string (*make)();
};

void PrintTo(const LongCase& c, std::ostream* os) { *os << c.name; }

// A minute of raw H.264 with a key picture each second: a far seek counts
// the key pictures on from the second one, reading packet after packet.
std::string longRawWithKeys() {
    return footage_fixtures::make("minute-keys.h264",
                                  {"-f", "lavfi", "-i", footage_fixtures::indexSource(25, 60, "64x48"), "-c:v",
                                   "libx264", "-preset", "ultrafast", "-g", "25", "-pix_fmt", "yuv420p", "-f", "h264"});
}

const LongCase longCases[] = {
    {"RawH264", [] { return longFootage(".h264", "h264"); }},
    {"RawH264CountingKeyPictures", longRawWithKeys},
    {"TsWithOneKeyPicture", [] { return longFootage(".ts", ""); }},
    {"Mp4WithOneKeyPicture", [] { return longFootage(".mp4", ""); }},
};

class VideoPlayerSeekThreads : public testing::TestWithParam<LongCase> {};

// A seek to the end that reads or decodes slowly (5 ms a packet, as a
// long stream on a slow disk or large pictures take) is given up at once when
// the footage is unloaded or another is loaded: the window never waits for it.
TEST_P(VideoPlayerSeekThreads, UnloadAndLoadDuringASeekReturnAtOnce) {
    player_support::glWindow();
    const std::string path = GetParam().make();
    const std::string other = footage_fixtures::silent(25, 2);
    for (const bool loadAnother : {false, true}) {
        SCOPED_TRACE(loadAnother ? "load another" : "unload");
        ofxFlimVideoPlayer player;
        std::atomic<bool> seeking{false};
        std::atomic<int> packets{0};
        player.onSeekDecode = [&] {
            if (!seeking) return;
            ++packets;
            std::this_thread::sleep_for(5ms);
        };
        ASSERT_TRUE(player.load(path));
        player.setPaused(true);
        ASSERT_TRUE(waitUntil([&] { return player.getShownTime() >= 0; }, 20s, [&] { player.update(); }));
        seeking = true;
        player.setPositionMS(59000);
        // Well into the seek (about 0.1 s of it), which would take seconds.
        ASSERT_TRUE(waitUntil([&] { return packets >= 30; }, 20s)) << "the seek never started";

        const int packetsBefore = packets;
        const auto start = std::chrono::steady_clock::now();
        if (loadAnother)
            EXPECT_TRUE(player.load(other));
        else
            player.unload();
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const int packetsAfter = packets - packetsBefore;
        std::printf("%s of %s during a seek: %.3f s, %d packets after the call\n", loadAnother ? "load" : "unload",
                    GetParam().name, took, packetsAfter);
        // The seek stops at the packet it is on, not after the 1400 or more
        // still to come (7 s at 5 ms each).
        EXPECT_LE(packetsAfter, 2) << "the seek went on after it was given up";
        // Loading another also opens and probes it, slowly on a busy machine
        // or under a sanitizer.
        EXPECT_LT(took, 6.0) << "the seek held the caller";
        seeking = false;
    }
}

INSTANTIATE_TEST_SUITE_P(Footage, VideoPlayerSeekThreads, testing::ValuesIn(longCases),
                         [](const testing::TestParamInfo<LongCase>& info) { return std::string(info.param.name); });

// 20 s of noise at 160x120 (about 20 kB a picture) in Matroska written to a
// pipe, as a recorder leaves it: no index, so a seek reads its way through
// the file inside FFmpeg's one seek call.
std::string matroskaWithoutIndex() {
    return timeline_footage::make(
        "noise-no-index.mkv",
        {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=20,noise=alls=40:allf=t", "-c:v", "libx264",
         "-qp", "0", "-g", "25", "-pix_fmt", "yuv420p", "-f", "matroska"},
        true);
}

// An unload during such a seek on a slow disk (20 ms a read: seconds for
// the file) returns at once: the seek's reads ask whether to stop.
TEST(VideoPlayerSeekWithoutIndexThreads, UnloadDuringASeekInsideOneReadingCallReturnsAtOnce) {
    player_support::glWindow();
    const std::string path = matroskaWithoutIndex();
    ofxFlimVideoPlayer player;
    ASSERT_TRUE(player.load(path));
    player.setPaused(true);
    ASSERT_TRUE(waitUntil([&] { return player.getShownTime() >= 0; }, 20s, [&] { player.update(); }));
    // Every read held 20 ms.
    system_call_faults::HeldReads slowDisk(path, 0, 0ms, 20ms);
    player.setPositionMS(19000);
    // Well into the seek: 20 reads (0.4 s) of the file's 300 or more.
    ASSERT_TRUE(waitUntil([&] { return slowDisk.held() >= 20; }, 60s)) << "the seek never read";
    const int readsBefore = slowDisk.held();
    const auto start = std::chrono::steady_clock::now();
    player.unload();
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int readsAfter = slowDisk.held() - readsBefore;
    std::printf("unload during a seek without an index: %.3f s, %d reads after the call\n", took, readsAfter);
    EXPECT_LE(readsAfter, 2) << "the seek read on after the unload";
    EXPECT_LT(took, 1.0) << "the seek held the unload";
}

}  // namespace
