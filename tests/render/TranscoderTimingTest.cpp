// How long pictures and sound last in a render: variable frame rates,
// timestamps that start again, window ends on a frame's time, and the
// progress the owner shows meanwhile.
#include <gtest/gtest.h>

#include <cstdlib>

#include "TranscoderFixtures.h"

using namespace transcoder_fixtures;

namespace {

double toDouble(const std::string& text) { return std::atof(text.c_str()); }

// 1 s of pictures with 0.3 s of sound.
std::string shortSound() {
    return make("short-sound.mov", {"-f", "lavfi", "-i", "testsrc=size=32x24:rate=25:duration=1", "-f", "lavfi", "-i",
                                    "sine=f=440:d=0.3:sample_rate=48000", "-c:v", "ffv1", "-c:a", "pcm_f32le"});
}

}  // namespace

TEST(TranscoderTiming, SoundlessVariableFrameRateGetsSilenceAsLongAsItsPictures) {
    testing_support::TestWindow window(64, 48);
    ASSERT_TRUE(window.ok());
    testing_support::TempDir out;
    const std::string input = vfrSilent();
    for (const char* kind : {"mov", "mp4"}) {
        SCOPED_TRACE(kind);
        const bool mov = std::string(kind) == "mov";
        const std::string path = out.file(std::string("vfr.") + kind);
        PassThroughRender render;
        VideoTranscoder& transcoder = render.transcoder;
        RenderLog& log = render.log;
        ASSERT_TRUE(mov ? loadMov(transcoder, input, path) : loadMp4(transcoder, input, path))
            << transcoder.getError();
        runRender(transcoder, log);
        ASSERT_EQ(log.frames.size(), 31u);
        EXPECT_NEAR(log.frames.back().time, 1.96, 1e-6);

        const double videoDuration = toDouble(streamInfo(path, "v:0")["duration"]);
        EXPECT_NEAR(videoDuration, 2.0, 1e-3);
        const auto times = perItem(path, "v:0", "packet", "pts_time");
        ASSERT_EQ(times.size(), 31u);
        EXPECT_NEAR(toDouble(times[25]), 1.0, 1e-3);
        EXPECT_NEAR(toDouble(times[30]), 1.96, 1e-3);
        if (mov) {
            // Raw sound: exactly the pictures' two seconds.
            EXPECT_EQ(decodeFloats(path).size(), size_t(2 * 48000 * 2));
        } else {
            EXPECT_NEAR(toDouble(streamInfo(path, "a:0")["duration"]), videoDuration, 1024.0 / 48000.0);
        }
    }
}

TEST(TranscoderTiming, JoinedFootageKeepsEveryPictureDurationWithRisingTimestamps) {
    testing_support::TestWindow window(64, 48);
    ASSERT_TRUE(window.ok());
    testing_support::TempDir out;
    const std::string path = out.file("joined.mov");
    PassThroughRender render;
    VideoTranscoder& transcoder = render.transcoder;
    RenderLog& log = render.log;
    ASSERT_TRUE(loadMov(transcoder, joinedTs(), path)) << transcoder.getError();
    runRender(transcoder, log);
    ASSERT_EQ(log.frames.size(), 50u);
    for (size_t i = 1; i < log.frames.size(); ++i) EXPECT_NEAR(log.frames[i].time - log.frames[i - 1].time, 0.04, 1e-6);

    const auto times = perItem(path, "v:0", "packet", "pts_time");
    ASSERT_EQ(times.size(), 50u);
    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_NEAR(toDouble(times[i]) - toDouble(times[i - 1]), 0.04, 1e-4) << "picture " << i;
    const double videoDuration = toDouble(streamInfo(path, "v:0")["duration"]);
    EXPECT_NEAR(videoDuration, 2.0, 1e-3);
    EXPECT_EQ(decodeFloats(path).size(), size_t(2 * 48000 * 2));
}

TEST(TranscoderTiming, ProgressNeverFallsBackAndIsFullAtTheEnd) {
    testing_support::TestWindow window(64, 48);
    ASSERT_TRUE(window.ok());
    testing_support::TempDir out;
    struct Case {
        const char* name;
        std::string input;
        double start, end;
    };
    const Case cases[] = {
        {"whole footage", indexed(), -1, -1},
        {"sound ends first", shortSound(), -1, -1},
        {"window past the end", indexed(), 1.5, 5.0},
        {"timestamps start again", joinedTs(), -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PassThroughRender render;
        VideoTranscoder& transcoder = render.transcoder;
        RenderLog& log = render.log;
        transcoder.startTime = c.start;
        transcoder.endTime = c.end;
        ASSERT_TRUE(loadMov(transcoder, c.input, out.file("progress.mov"))) << transcoder.getError();
        runRender(transcoder, log);
        EXPECT_TRUE(transcoder.getError().empty()) << transcoder.getError();
        ASSERT_FALSE(log.progress.empty());
        for (size_t i = 1; i < log.progress.size(); ++i)
            ASSERT_GE(log.progress[i], log.progress[i - 1]) << "step " << i;
        EXPECT_EQ(log.progress.back(), 1.0f);
    }
}

TEST(TranscoderTiming, WindowEndOnAFrameTimeKeepsThatFrame) {
    testing_support::TestWindow window(64, 48);
    ASSERT_TRUE(window.ok());
    testing_support::TempDir out;
    struct Case {
        double start, end;
        size_t frames;
        double firstTime, lastTime;
    };
    const Case cases[] = {
        {0.5, 1.0, 13, 0.52, 1.0},
        {0.0, 0.52, 14, 0.0, 0.52},
        {1.0, 1.96, 25, 1.0, 1.96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("window " + std::to_string(c.start) + " to " + std::to_string(c.end));
        PassThroughRender render;
        VideoTranscoder& transcoder = render.transcoder;
        RenderLog& log = render.log;
        transcoder.startTime = c.start;
        transcoder.endTime = c.end;
        const std::string path = out.file("window.mov");
        ASSERT_TRUE(loadMov(transcoder, indexed(), path)) << transcoder.getError();
        runRender(transcoder, log);
        ASSERT_EQ(log.frames.size(), c.frames);
        EXPECT_NEAR(log.frames.front().time, c.firstTime, 1e-6);
        EXPECT_NEAR(log.frames.back().time, c.lastTime, 1e-6);
        // The sound runs to the end of the last picture.
        EXPECT_EQ(decodeFloats(path).size(), size_t(std::llround((c.lastTime + 0.04 - c.start) * 48000)) * 2);
    }
}
