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

const PlayerCase playerCases[] = {
    {"Mp4", tl::mp4, true},
    {"TsFromTenSeconds", tl::tsFromTen, true},
    {"ProgramStream", tl::programStream, true},
    {"MatroskaWith10sMoreSound", [] { return tl::longerSound(".mkv", 10); }, true},
    {"MatroskaWith1sMoreSound", [] { return tl::longerSound(".mkv", 1); }, false},
    {"WebmWith1sMoreSound", [] { return tl::longerSound(".webm", 1); }, false},
    {"TsWith1sMoreSound", [] { return tl::longerSound(".ts", 1); }, false},
    {"SubtitleTo9s", tl::subtitleTo9s, false},
    {"MatroskaToAPipe", tl::matroskaPiped, true},
    {"WebmToAPipe", tl::webmPiped, false},
    {"RawH264", tl::rawH264, true},
    {"RawMpeg2", tl::rawMpeg2, false},
    {"MatroskaFromTsWithItsTimestamps", tl::matroskaFromTs, true},
    {"WmvPicturesAfterSound", tl::wmvLatePictures, true},
};

class VideoPlayerTimeline : public testing::TestWithParam<PlayerCase> {};

TEST_P(VideoPlayerTimeline, DurationRunsFromTheFirstPictureToTheEndOfTheLast) {
    const PlayerCase& c = GetParam();
    const std::string path = c.make();
    const tl::DecodedPictures decoded = tl::decodedPictures(path);
    ManualPlayer m;
    ASSERT_TRUE(m.load(path));
    EXPECT_NEAR(double(m.player.getDurationMs()), (decoded.end - decoded.first) * 1000, 1.0)
        << "ffprobe: " << decoded.count << " pictures from " << decoded.first << " to " << decoded.end << " s";
    EXPECT_NEAR(m.player.getTimeline().start, decoded.first, 1e-3);
    if (!c.seeks) return;
    m.player.setPaused(true);
    m.player.setPositionMS(2000);
    m.step();
    EXPECT_NEAR(m.player.getShownTime(), 2.0, 0.021);
    EXPECT_NEAR(double(m.player.getPositionMS()), 2000, 21);
}

INSTANTIATE_TEST_SUITE_P(Files, VideoPlayerTimeline, testing::ValuesIn(playerCases),
                         [](const testing::TestParamInfo<PlayerCase>& info) { return std::string(info.param.name); });

}  // namespace
