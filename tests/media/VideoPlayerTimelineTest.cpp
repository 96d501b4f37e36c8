// The player counts footage time from the first picture and ends it with the
// last, whatever the file's timestamps, its longer sound or subtitles, or a
// missing stated duration: files it used to refuse load, and a position
// shows the picture at that time of the footage.
#include <gtest/gtest.h>

#include "TimelineFootage.h"
#include "VideoPlayerSupport.h"

namespace {

namespace tl = timeline_footage;
using player_support::ManualPlayer;

struct PlayerCase {
    const char* name;
    std::string (*make)();
    bool seeks;  // a paused position is checked too
};

TEST(VideoPlayerTimeline, DurationRunsFromTheFirstPictureToTheEndOfTheLast) {
    const PlayerCase cases[] = {
        {"mp4", tl::mp4, true},
        {"ts from 10 s", tl::tsFromTen, true},
        {"program stream", tl::programStream, true},
        {"mkv with 10 s more sound", [] { return tl::longerSound(".mkv", 10); }, true},
        {"mkv with 1 s more sound", [] { return tl::longerSound(".mkv", 1); }, false},
        {"webm with 1 s more sound", [] { return tl::longerSound(".webm", 1); }, false},
        {"ts with 1 s more sound", [] { return tl::longerSound(".ts", 1); }, false},
        {"subtitle to 9 s", tl::subtitleTo9s, false},
        {"mkv to a pipe", tl::matroskaPiped, true},
        {"webm to a pipe", tl::webmPiped, false},
        {"raw h264", tl::rawH264, false},
        {"raw mpeg-2", tl::rawMpeg2, false},
        {"mkv with a TS's timestamps", tl::matroskaFromTs, true},
        {"wmv with late pictures", tl::wmvLatePictures, true},
    };
    for (const PlayerCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.make();
        const tl::DecodedPictures decoded = tl::decodedPictures(path);
        ManualPlayer m;
        ASSERT_TRUE(m.load(path));
        EXPECT_NEAR(double(m.player.getDurationMs()), (decoded.end - decoded.first) * 1000, 1.0)
            << "ffprobe: " << decoded.count << " pictures from " << decoded.first << " to " << decoded.end << " s";
        EXPECT_NEAR(m.player.getTimeline().start, decoded.first, 1e-3);
        if (!c.seeks) continue;
        m.player.setPaused(true);
        m.player.setPositionMS(2000);
        m.step();
        EXPECT_NEAR(m.player.getShownTime(), 2.0, 0.021);
        EXPECT_NEAR(double(m.player.getPositionMS()), 2000, 21);
    }
}

}  // namespace
