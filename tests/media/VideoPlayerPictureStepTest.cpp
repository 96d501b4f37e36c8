// Steps of one picture forward and back, as the arrow keys make them, in the
// kinds of footage where a step by a rounded duration from a rounded clock
// repeated or skipped pictures: every step shows the next or the previous
// picture, the first and the last are reached, and the clock stands at the
// picture's own time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VideoPlayerSupport.h"

using player_support::ManualPlayer;
using player_support::shownPicture;

namespace {

constexpr int pictures = 201;

std::vector<std::string> withSteadySound(std::vector<std::string> args, double seconds) {
    args.insert(args.begin() + 4, {"-f", "lavfi", "-i", footage_fixtures::steadySound(48000, seconds)});
    return args;
}

std::string h264Mp4(const std::string& name, const std::string& rate, double seconds) {
    return footage_fixtures::make(
        name, withSteadySound({"-f", "lavfi", "-i", footage_fixtures::indexPictures(rate, seconds, "160x120"), "-c:v", "libx264", "-preset",
                               "ultrafast", "-pix_fmt", "yuv420p", "-bf", "2", "-g", "50", "-c:a", "aac",
                               "-frames:v", std::to_string(pictures)},
                              seconds + 0.2));
}

// Pictures of 20, 40 and 60 ms in turn (as a phone records), with AAC sound.
std::string variableRate() {
    const std::string times =
        ",setpts=(120*floor(N/3)+if(eq(mod(N\\,3)\\,1)\\,20\\,if(eq(mod(N\\,3)\\,2)\\,60\\,0)))/1000/TB";
    return footage_fixtures::make(
        "variable-rate.mp4",
        withSteadySound({"-f", "lavfi", "-i", footage_fixtures::indexPictures("50", 4.1, "160x120") + times, "-c:v", "libx264", "-preset",
                         "ultrafast", "-pix_fmt", "yuv420p", "-bf", "2", "-fps_mode", "passthrough",
                         "-video_track_timescale", "1000", "-c:a", "aac", "-frames:v", std::to_string(pictures)},
                        8.2));
}

struct Kind {
    const char* what;
    std::string (*make)();
};

std::string ntsc() { return h264Mp4("ntsc-29.97.mp4", "30000/1001", 6.8); }
std::string ntscDouble() { return h264Mp4("ntsc-59.94.mp4", "60000/1001", 3.4); }
std::string pal() { return h264Mp4("pal-25.mp4", "25", 8.1); }

// The player as the application drives it: the clock on the sound, paused,
// each press one step and the frames that follow it.
TEST(VideoPlayerPictureStep, EachStepShowsTheNextOrThePreviousPicture) {
    const Kind kinds[] = {{"AVI, Xvid with MP3 sound", footage_fixtures::xvidWithMp3},
                          {"MP4 at 29.97 fps", ntsc},
                          {"MP4 at 59.94 fps", ntscDouble},
                          {"MP4 at a variable frame rate", variableRate},
                          {"MP4 at 25 fps", pal}};
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        const std::string path = kind.make();
        const std::vector<int64_t> times = footage_fixtures::decodedPictureTimesMs(path, 25);
        const std::vector<int> indices = footage_fixtures::decodedIndices(path);
        ASSERT_GE(indices.size(), static_cast<size_t>(pictures - 1)) << path;
        ASSERT_EQ(times.size(), indices.size()) << path;
        const int count = static_cast<int>(indices.size());
        ManualPlayer m;
        m.player.setupAudioOut(2, 48000);
        ASSERT_TRUE(m.load(path));
        m.player.setPaused(true);
        m.step();
        ASSERT_EQ(shownPicture(m.player).index, indices[0]);
        // Each picture's position lies as far from the first's as ffprobe's times do.
        const double first = static_cast<double>(m.player.getShownTime()) * 1000;

        std::vector<int> wrong;  // presses that showed another picture than due
        const auto press = [&](int direction, int due) {
            m.player.stepPicture(direction);
            m.step();
            m.step();
            const int shown = shownPicture(m.player).index;
            if (shown != indices[due]) {
                wrong.push_back(due);
                ADD_FAILURE() << (direction > 0 ? "Right" : "Left") << " to picture " << indices[due] << " showed " << shown
                              << " (clock " << m.player.getPositionMS() << " ms)";
            }
            EXPECT_NEAR(static_cast<double>(m.player.getPositionMS()) - first, static_cast<double>(times[due] - times[0]),
                        1.5)
                << "picture " << due;
        };
        for (int due = 1; due < count && wrong.size() < 5; ++due) press(1, due);
        press(1, count - 1);  // the last picture stays
        for (int due = count - 2; due >= 0 && wrong.size() < 10; --due) press(-1, due);
        press(-1, 0);  // the first picture stays
        EXPECT_TRUE(wrong.empty()) << wrong.size() << " presses showed another picture";
        EXPECT_FALSE(m.player.getIsPlaying());
    }
}

}  // namespace
