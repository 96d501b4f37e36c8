// One preview sound block mixed from fake sources: what each source is asked
// for, in which case, and what reaches the timeline.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "AudioMix.h"

namespace {

// Scripted sources that write recognisable values and record every call.
struct FakeSources : AudioMixSources {
    // Scripted.
    bool rendering = false;
    bool sound = true;
    bool playing = true;
    double duration = 10;
    int frame = 75;
    double fps = 25;
    double start = 3;
    ofxFlimVideoPlayer::AudioClock clock{512, 144000 + 100, 3.0 + 100.0 / 48000};

    // Record.
    std::vector<std::string> calls;
    float volume = -1;
    int64_t logoPosition = -1;
    double timelineDuration = -1, timelinePosition = -1;
    bool timelinePlaying = false;

    void renderDoneSoundOut(float* buffer, int, int) override {
        calls.push_back("done");
        buffer[0] += 0.25f;
    }
    bool renderRunning() override { return rendering; }
    bool soundOn() override { return sound; }
    double footageDuration() override { return duration; }
    void setFootageVolume(float v) override { volume = v; }
    ofxFlimVideoPlayer::AudioClock footageOut(float* buffer, int, int) override {
        calls.push_back("footage");
        if (playing && volume > 0) buffer[1] = 0.5f;
        return clock;
    }
    int footageFrame() override { return frame; }
    double footageFps() override { return fps; }
    bool footagePlaying() override { return playing; }
    double clipStart() override { return start; }
    void logoOut(float*, int, int, int64_t position) override {
        calls.push_back("logo");
        logoPosition = position;
    }
    void setTimeline(double d, double p, bool pl) override {
        calls.push_back("timeline");
        timelineDuration = d;
        timelinePosition = p;
        timelinePlaying = pl;
    }
};

std::vector<float> mix(FakeSources& sources, int rate = 48000) {
    std::vector<float> block(512 * 2, 0.f);
    mixAudioBlock(sources, block.data(), 512, 2, rate);
    return block;
}

using Calls = std::vector<std::string>;

}  // namespace

TEST(AudioMix, PlayingFootageWithSoundGetsTheLogoFromTheClipStart) {
    FakeSources sources;
    const std::vector<float> block = mix(sources);
    EXPECT_EQ(sources.calls, (Calls{"done", "footage", "timeline", "logo"}));
    EXPECT_EQ(sources.volume, 1.f);
    // A clip at 3 s and 48 kHz starts at sample 144000 of the footage clock.
    EXPECT_EQ(sources.logoPosition, 100);
    EXPECT_EQ(block[0], 0.25f);
    EXPECT_EQ(block[1], 0.5f);
}

// The clip start is truncated to a whole frame before it is subtracted.
TEST(AudioMix, ClipStartIsTruncatedToAWholeFrame) {
    struct Row {
        double start;
        int rate;
        int64_t clockPosition;
        int64_t expected;
    };
    const std::vector<Row> rows = {
        {3.0, 48000, 144000, 0},
        {1.0 / 3.0, 44100, 20000, 20000 - 14700},
        {0.00001, 48000, 10, 10},  // 0.48 frames truncate to 0
        {2.99999, 48000, 144000, 144000 - 143999},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.start);
        FakeSources sources;
        sources.start = row.start;
        sources.clock.samplePosition = row.clockPosition;
        sources.clock.time = row.start + 1;
        mix(sources, row.rate);
        EXPECT_EQ(sources.logoPosition, row.expected);
    }
}

// While a render runs only the render-done sound is written; the footage is
// not pulled and the timeline is left to the render.
TEST(AudioMix, RenderRunningLeavesOnlyTheRenderDoneSound) {
    FakeSources sources;
    sources.rendering = true;
    const std::vector<float> block = mix(sources);
    EXPECT_EQ(sources.calls, (Calls{"done"}));
    EXPECT_EQ(block[0], 0.25f);
    EXPECT_EQ(block[1], 0.f);
    EXPECT_EQ(sources.timelinePosition, -1);
}

// Muted: the footage plays at volume 0 (it copies nothing, so the render-done
// sound stays) and the logo is not added; the timeline still follows.
TEST(AudioMix, MuteSilencesFootageAndLogoButNotTheRenderDoneSound) {
    FakeSources sources;
    sources.sound = false;
    const std::vector<float> block = mix(sources);
    EXPECT_EQ(sources.volume, 0.f);
    EXPECT_EQ(sources.calls, (Calls{"done", "footage", "timeline"}));
    EXPECT_EQ(block[0], 0.25f);
    EXPECT_EQ(block[1], 0.f);
    EXPECT_EQ(sources.timelinePosition, 3.0);
}

// The logo waits until the clock is strictly past the clip start, and sounds
// only while the footage plays.
TEST(AudioMix, LogoOnlyWhilePlayingPastTheClipStart) {
    struct Row {
        const char* what;
        bool playing;
        double clockTime;
        bool logo;
    };
    const std::vector<Row> rows = {
        {"before the start", true, 2.5, false},
        {"exactly at the start", true, 3.0, false},
        {"past the start", true, 3.001, true},
        {"paused past the start", false, 4.0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        FakeSources sources;
        sources.playing = row.playing;
        sources.clock.time = row.clockTime;
        mix(sources);
        EXPECT_EQ(sources.logoPosition != -1, row.logo);
    }
}

// The playhead follows the footage, paused too (seeks while paused show), and
// a frame rate of 0 or not finite gives 0 instead of a division by it.
TEST(AudioMix, TimelineFollowsTheFootageWithoutDividingByABadFrameRate) {
    struct Row {
        double fps;
        bool playing;
        double position;
    };
    const std::vector<Row> rows = {
        {25, true, 3.0},
        {25, false, 3.0},
        {50, true, 1.5},
        {0, true, 0},
        {-25, true, 0},
        {std::numeric_limits<double>::quiet_NaN(), true, 0},
        {std::numeric_limits<double>::infinity(), true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fps);
        FakeSources sources;
        sources.fps = row.fps;
        sources.playing = row.playing;
        mix(sources);
        EXPECT_EQ(sources.timelineDuration, 10);
        EXPECT_EQ(sources.timelinePosition, row.position);
        EXPECT_EQ(sources.timelinePlaying, row.playing);
    }
}
