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

void PrintTo(const SeekCase& c, std::ostream* os) { *os << c.fixture; }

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
                         testing::Values(SeekCase{"h264-key-picture-each-second", silent25, 25},
                                         SeekCase{"h264-long-GOP-with-B-pictures", footage_fixtures::longGop, 25},
                                         SeekCase{"MPEG-2", footage_fixtures::mpeg2, 25},
                                         SeekCase{"MPEG-TS-with-a-start-offset", footage_fixtures::transportStream,
                                                  25}),
                         [](const testing::TestParamInfo<SeekCase>& info) { return std::to_string(info.index); });

}  // namespace

namespace {

// MPEG program streams seek imprecisely: landing past the target retries from
// 2.5 s earlier.
TEST(VideoPlayerSeekRetry, LandingPastTheTargetRetriesEarlier) {
    ManualPlayer m;
    ASSERT_TRUE(m.load(footage_fixtures::mpeg2()));
    m.player.setPaused(true);
    m.step();
    testing::internal::CaptureStdout();
    m.player.setPositionMS(2480);
    m.step();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("went too far!\n"), std::string::npos);
    EXPECT_NE(out.find("p2 tried decoding to 2.48, got 2.48\n"), std::string::npos);
    EXPECT_EQ(shownPicture(m.player).index, 62);
}

TEST(VideoPlayerSeekRetry, RequestsBetweenPassesMergeIntoTheLast) {
    ManualPlayer m;
    m.player.setupAudioOut(2, 48000);
    ASSERT_TRUE(m.load(footage_fixtures::withSound(25, 2)));
    m.player.setPaused(true);
    m.step();
    for (int64_t ms : {500, 1500, 1200}) m.player.setPositionMS(ms);
    EXPECT_TRUE(m.player.run_decoder_pass());
    EXPECT_NEAR(m.player.getClockTime(), 1.2, 0.02);
    EXPECT_EQ(m.player.getPositionMS(), 1200);
    m.step();
    EXPECT_EQ(shownPicture(m.player).index, 30);
    EXPECT_NEAR(m.player.getClockTime(), 1.2, 0.02);

    // Past the end: the last picture.
    m.player.setPositionMS(60000);
    m.step();
    EXPECT_EQ(shownPicture(m.player).index, 49);
    EXPECT_EQ(m.player.getPositionMS(), 2000);
}

}  // namespace
