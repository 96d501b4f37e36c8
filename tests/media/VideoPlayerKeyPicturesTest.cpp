// The key pictures a player has met belong to the file it met them in: a
// seek in the next file loaded decodes as much as in a player that never
// saw the first.
#include <gtest/gtest.h>

#include <string>

#include "VideoPlayerSupport.h"

using player_support::ManualPlayer;
using player_support::shownPicture;

namespace {

// MPEG-TS, three seconds, a key picture every second.
std::string tsKeyEachSecond() {
    return footage_fixtures::make(
        "key-each-second.ts", {"-f", "lavfi", "-i", footage_fixtures::indexSource(25, 3, "160x120"), "-c:v",
                               "libx264", "-preset", "veryfast", "-bf", "2", "-g", "25", "-keyint_min", "25",
                               "-sc_threshold", "0", "-pix_fmt", "yuv420p"});
}

struct SeekCount {
    int packets = 0;
    int shown = -1;
};

// Paused, a seek to ms in path; counts the packets the seek decodes.
SeekCount seekIn(ManualPlayer& m, const std::string& path, int64_t ms) {
    SeekCount count;
    m.player.onSeekDecode = nullptr;
    EXPECT_TRUE(m.load(path));
    m.player.setPaused(true);
    m.step();
    m.player.onSeekDecode = [&count] { ++count.packets; };
    m.player.setPositionMS(ms);
    m.step();
    m.player.onSeekDecode = nullptr;
    count.shown = shownPicture(m.player).index;
    return count;
}

TEST(VideoPlayerKeyPictures, TheKeyPicturesOfOneFileAreNotSoughtInTheNext) {
    // Alone, a seek to 2.5 s in the second file starts from its key picture at 2 s.
    ManualPlayer fresh;
    const SeekCount alone = seekIn(fresh, tsKeyEachSecond(), 2500);
    ASSERT_EQ(alone.shown, 62);

    // The first file's only key picture is its first: a seek to 2.5 s there
    // learns that no other comes before 2.5 s.
    ManualPlayer m;
    const SeekCount first = seekIn(m, footage_fixtures::tsOneKeyPicture(), 2500);
    ASSERT_EQ(first.shown, 62);
    ASSERT_GT(first.packets, 60) << "the first file's seek decoded from its start";

    const SeekCount after = seekIn(m, tsKeyEachSecond(), 2500);
    EXPECT_EQ(after.shown, 62);
    EXPECT_EQ(after.packets, alone.packets) << "the seek decoded from where the first file's key picture lies";
}

}  // namespace
