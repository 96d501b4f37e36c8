#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "VideoPlayerSupport.h"

using player_support::ManualPlayer;
using player_support::shownPicture;

namespace {

struct SeekCase {
    const char* fixture;
    std::string (*make)();
    double fps;
};

std::string silent25() { return footage_fixtures::silent(25, 3); }

class VideoPlayerSeek : public testing::TestWithParam<SeekCase> {};

// Each target shows the picture at round(target * fps) and sets the clock to
// the target, also where the decoder has to start from a key picture seconds
// earlier and reorder B-pictures.
TEST_P(VideoPlayerSeek, ShowsThePictureAtTheTarget) {
    const SeekCase& c = GetParam();
    ManualPlayer m;
    ASSERT_TRUE(m.load(c.make()));
    m.player.setPaused(true);
    m.step();
    EXPECT_EQ(shownPicture(m.player).index, 0);

    for (double target : {1.0, 0.52, 2.48, 1.96, 0.04, 2.0, 0.0}) {
        SCOPED_TRACE(testing::Message() << c.fixture << " target " << target);
        m.player.setPositionMS(static_cast<int64_t>(std::lround(target * 1000)));
        m.step();
        const auto shown = shownPicture(m.player);
        EXPECT_EQ(shown.index, static_cast<int>(std::lround(target * c.fps)));
        EXPECT_TRUE(shown.greenTop);
        EXPECT_TRUE(shown.greenBottom);
        EXPECT_NEAR(m.player.getClockTime(), target, 0.5 / c.fps);
        EXPECT_NEAR(static_cast<double>(m.player.getPositionMS()), target * 1000, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, VideoPlayerSeek,
                         testing::Values(SeekCase{"h264 key picture each second", silent25, 25},
                                         SeekCase{"h264 long GOP with B-pictures", footage_fixtures::longGop, 25},
                                         SeekCase{"MPEG-2", footage_fixtures::mpeg2, 25},
                                         SeekCase{"MPEG-TS with a start offset", footage_fixtures::transportStream,
                                                  25}),
                         [](const testing::TestParamInfo<SeekCase>& info) { return std::to_string(info.index); });

}  // namespace
