#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "LogCapture.h"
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
    testing_support::LogCapture log;
    m.player.setPositionMS(2480);
    m.step();
    EXPECT_EQ(log.countExactly(OF_LOG_NOTICE, "went too far!"), 1) << log.text();
    EXPECT_EQ(log.countExactly(OF_LOG_NOTICE, "p2 tried decoding to 2.48, got 2.48"), 1) << log.text();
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

// A seek made just as the clock reaches the last picture, before the decoder
// has taken it: the end of file from before the seek doesn't stop playback,
// which goes on from the target (with the sound clock and with the frame clock).
TEST(VideoPlayerSeekAtTheEnd, PlaysOnFromTheTarget) {
    for (const bool soundClock : {true, false}) {
        SCOPED_TRACE(soundClock ? "sound clock" : "frame clock");
        ManualPlayer m(soundClock ? 0.0 : 0.04);
        std::vector<float> block(1920 * 2);
        int pulled = 0;
        // One step: the decoder's work, a block of sound (40 ms), a frame.
        const auto step = [&] {
            player_support::pump(m.player);
            if (soundClock) pulled += m.player.audioOut(block.data(), 1920, 2).frames;
            m.player.update();
        };
        if (soundClock) m.player.setupAudioOut(2, 48000);
        ASSERT_TRUE(m.load(soundClock ? footage_fixtures::withSound(25, 1) : footage_fixtures::silent(25, 1)));
        // Up to the last picture: all the sound played, or the clock at 0.96 s.
        for (int i = 0; i < 100 && m.player.getIsPlaying(); ++i) {
            if (soundClock ? pulled >= 48000 : m.player.getClockTime() >= 0.96 - 1e-9) break;
            step();
        }
        ASSERT_TRUE(m.player.getIsPlaying());

        m.player.setPositionMS(200);
        // The sound thread and the frame come before the decoder takes the seek.
        if (soundClock) m.player.audioOut(block.data(), 1920, 2);
        m.player.update();
        EXPECT_TRUE(m.player.getIsPlaying());
        for (int i = 0; i < 6; ++i) step();
        EXPECT_TRUE(m.player.getIsPlaying());
        EXPECT_GT(m.player.getClockTime(), 0.3);
        EXPECT_LT(m.player.getClockTime(), 0.6);
        EXPECT_GT(shownPicture(m.player).index, 5);
        EXPECT_LT(shownPicture(m.player).index, 15);
    }
}

// A seek decodes from the key picture all the way to its target, also where
// the key picture lies five seconds or more before it (the only key picture of
// footage made with the ffmpeg command line's defaults, at 0 s), and shows the
// target's own picture at once.
TEST(VideoPlayerSeekSearch, DecodesFromTheKeyPictureToTheTarget) {
    struct Row {
        int64_t targetMs;
        int fewestPackets, mostPackets;  // decoded by the seek's search
    };
    for (const Row& row : {Row{4800, 100, 400}, Row{6520, 160, 400}}) {
        SCOPED_TRACE(row.targetMs);
        ManualPlayer m;
        int packets = 0;
        m.player.onSeekDecode = [&] { ++packets; };
        ASSERT_TRUE(m.load(footage_fixtures::sparseKeys(7)));
        m.player.setPaused(true);
        m.step();
        packets = 0;
        m.player.setPositionMS(row.targetMs);
        m.step();
        EXPECT_GE(packets, row.fewestPackets);
        EXPECT_LE(packets, row.mostPackets);
        EXPECT_NEAR(m.player.getClockTime(), row.targetMs / 1000.0, 1e-6);
        EXPECT_NEAR(m.player.getShownTime(), row.targetMs / 1000.0, 1e-6);
        EXPECT_EQ(shownPicture(m.player).index, static_cast<int>(row.targetMs / 40));
    }
}

}  // namespace

namespace {

struct FootageCase {
    const char* name;
    std::string (*make)();
};

void PrintTo(const FootageCase& c, std::ostream* os) { *os << c.name; }

const FootageCase footageCases[] = {
    {"RawH264", [] { return footage_fixtures::rawH264(); }},
    {"RawH264As264", [] { return footage_fixtures::rawH264(".264"); }},
    {"TsWithOneKeyPicture", footage_fixtures::tsOneKeyPicture},
    {"Flv", footage_fixtures::flv},
    {"AviMpeg4WithBPictures", footage_fixtures::aviWithBPictures},
};

class VideoPlayerFootageTimes : public testing::TestWithParam<FootageCase> {};

// Every paused position, from the first thing done after loading on, shows
// the picture ffprobe decodes at that time, at that time: the footage starts
// with the first picture ffprobe puts out and ends with its last.
TEST_P(VideoPlayerFootageTimes, EachPausedPositionShowsThePictureFfprobeDecodesThere) {
    const std::string path = GetParam().make();
    const std::vector<int64_t> times = footage_fixtures::decodedPictureTimesMs(path, 25);
    ASSERT_GE(times.size(), 75u);
    const int last = static_cast<int>(times.size()) - 1;
    ManualPlayer m;
    ASSERT_TRUE(m.load(path));
    EXPECT_NEAR(m.player.getTimeline().start * 1000, static_cast<double>(times[0]), 1) << "the first picture";
    EXPECT_GT(m.player.getDurationMs(), times[last] - times[0]) << "the last picture lies in the footage";
    EXPECT_LE(m.player.getDurationMs(), times[last] + 40 - times[0]) << "the footage ends with its last picture";
    m.player.setPaused(true);
    for (int index : {12, 0, 1, 30, 24, 25, 2, last, last - 1, 49, 0}) {
        const int64_t position = times[index] - times[0];
        SCOPED_TRACE(testing::Message() << "picture " << index << " at " << position << " ms");
        m.player.setPositionMS(position);
        m.step();
        EXPECT_EQ(shownPicture(m.player).index, index);
        EXPECT_NEAR(m.player.getShownTime() * 1000, static_cast<double>(position), 1);
        EXPECT_EQ(m.player.getPositionMS(), position);
    }
}

// Playing from the start on the frame clock (one picture a frame) shows each
// picture in turn, the frame counter with it, up to the last; each step from
// a paused position then shows the next or the previous picture.
TEST_P(VideoPlayerFootageTimes, PlaysEveryPictureAndStepsOneByOne) {
    const std::string path = GetParam().make();
    const std::vector<int64_t> times = footage_fixtures::decodedPictureTimesMs(path, 25);
    ASSERT_GE(times.size(), 75u);
    const int last = static_cast<int>(times.size()) - 1;
    ManualPlayer m(0.04);
    ASSERT_TRUE(m.load(path));
    std::vector<int> shown;
    for (int i = 0; i < 400 && m.player.getIsPlaying(); ++i) {
        m.step();
        const int index = shownPicture(m.player).index;
        if (index >= 0 && m.player.getShownTime() >= 0 && (shown.empty() || shown.back() != index)) {
            shown.push_back(index);
            // The frame clock has moved on by this frame's time once the picture is shown.
            const int counter = m.player.getCurrentFrame();
            EXPECT_TRUE(counter == index || counter == index + 1) << "frame counter " << counter << " at picture " << index;
        }
    }
    EXPECT_FALSE(m.player.getIsPlaying());
    std::vector<int> everyPicture(times.size());
    for (int i = 0; i <= last; ++i) everyPicture[i] = i;
    EXPECT_EQ(shown, everyPicture);

    m.player.setPaused(true);
    m.player.setPositionMS(times[40] - times[0]);
    m.step();
    EXPECT_EQ(shownPicture(m.player).index, 40);
    for (int direction : {1, 1, -1, -1, -1}) {
        const int expected = shownPicture(m.player).index + direction;
        m.player.setPositionMS(m.player.getPositionMS() + direction * 40);
        m.step();
        EXPECT_EQ(shownPicture(m.player).index, expected);
        EXPECT_NEAR(m.player.getShownTime() * 1000, static_cast<double>(times[expected] - times[0]), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, VideoPlayerFootageTimes, testing::ValuesIn(footageCases),
                         [](const testing::TestParamInfo<FootageCase>& info) { return std::string(info.param.name); });

}  // namespace
