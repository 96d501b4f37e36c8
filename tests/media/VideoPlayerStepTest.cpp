#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "VideoPlayerSupport.h"

using player_support::ManualPlayer;
using player_support::pump;
using player_support::shownPicture;

namespace {

constexpr int rate = 48000;
constexpr int blockFrames = 512;

// Paused 5 s past the only key picture of footage with sound, the clock
// running on the sound as in the application; counts the decoders' flushes,
// which every seek makes.
struct PausedPastTheKey {
    ManualPlayer m;
    int flushes = 0;
    std::vector<float> block = std::vector<float>(blockFrames * 2);

    PausedPastTheKey() {
        m.player.onDecodersFlushed = [this] { ++flushes; };
        m.player.setupAudioOut(2, rate);
        EXPECT_TRUE(m.load(footage_fixtures::sparseKeys(7)));
        m.player.setPaused(true);
        m.step();
        m.player.setPositionMS(5000);
        m.step();
        EXPECT_EQ(shownPicture(m.player).index, 125);
        flushes = 0;
    }
    // One picture away from the position in whole milliseconds, as the arrow keys step.
    void stepBy(int direction) {
        m.player.setPositionMS(m.player.getPositionMS() + direction * 40);
        m.step();
    }
    ofxFlimVideoPlayer::AudioClock pull() { return m.player.audioOut(block.data(), blockFrames, 2); }
};

// Each step forward shows exactly the next picture from the ring the decoder
// keeps filling ahead, without a seek, also past the pictures decoded ahead
// when the step came; playing then, the sound starts at the new position.
TEST(VideoPlayerStep, ForwardShowsEachNextPictureWithoutASeek) {
    PausedPastTheKey p;
    for (int i = 1; i <= 12; ++i) {
        p.stepBy(1);
        SCOPED_TRACE(testing::Message() << "step " << i);
        EXPECT_EQ(shownPicture(p.m.player).index, 125 + i);
        EXPECT_NEAR(p.m.player.getClockTime(), 5 + 0.04 * i, 1e-6);
    }
    EXPECT_EQ(p.flushes, 0);

    p.m.player.setPaused(false);
    pump(p.m.player);
    const auto clock = p.pull();
    EXPECT_EQ(clock.frames, blockFrames);
    EXPECT_NEAR(clock.time, 5.48, 1.0 / rate);
    EXPECT_NEAR(static_cast<double>(clock.samplePosition), 5.48 * rate, 1);
    EXPECT_FLOAT_EQ(p.block[0], 0.5f);
    EXPECT_FLOAT_EQ(p.block[1], -0.25f);
    EXPECT_EQ(p.flushes, 0);
}

// Each step back shows exactly the previous picture, kept in the ring from
// the decoding that led up to the position, without a seek. The sound before
// the position was never queued: when playing resumes nothing sounds until a
// seek has read it again, and then it starts at the picture shown.
TEST(VideoPlayerStep, BackShowsEachPreviousPictureAndTheSoundFollowsOnPlay) {
    PausedPastTheKey p;
    for (int i = 1; i <= 5; ++i) {
        p.stepBy(-1);
        SCOPED_TRACE(testing::Message() << "step " << i);
        EXPECT_EQ(shownPicture(p.m.player).index, 125 - i);
        EXPECT_NEAR(p.m.player.getClockTime(), 5 - 0.04 * i, 1e-6);
    }
    EXPECT_EQ(p.flushes, 0);

    p.m.player.setPaused(false);
    EXPECT_EQ(p.pull().frames, 0) << "sound from after the picture shown";
    pump(p.m.player);
    EXPECT_GE(p.flushes, 1);
    const auto clock = p.pull();
    EXPECT_EQ(clock.frames, blockFrames);
    EXPECT_NEAR(clock.time, 4.8, 1.0 / rate);
    EXPECT_NEAR(static_cast<double>(clock.samplePosition), 4.8 * rate, 1);
    p.m.player.update();
    EXPECT_EQ(shownPicture(p.m.player).index, 120);
}

// A step made while a far seek decodes cuts it short; the sound that seek
// passed over is read again before playing resumes, which starts at the
// step's picture.
TEST(VideoPlayerStep, AStepThatCutsASeekShortPlaysOnFromItsPicture) {
    PausedPastTheKey p;
    int videoPackets = 0;
    p.m.player.onSeekDecode = [&] {
        if (++videoPackets == 130) p.m.player.setPositionMS(5040);
    };
    p.m.player.setPositionMS(6800);
    p.m.step();
    // The seek to 6.8 s would decode 170; the step's own picture lies at
    // most the decoder's threads (a picture each, at most eight) past where
    // the seek stopped.
    ASSERT_GE(videoPackets, 130);
    ASSERT_LE(videoPackets, 130 + 8) << "the seek was not cut short";
    EXPECT_EQ(shownPicture(p.m.player).index, 126);
    EXPECT_NEAR(p.m.player.getClockTime(), 5.04, 1e-6);

    p.m.player.setPaused(false);
    pump(p.m.player);
    const auto clock = p.pull();
    EXPECT_EQ(clock.frames, blockFrames);
    EXPECT_NEAR(clock.time, 5.04, 1.0 / rate);
    p.m.player.update();
    EXPECT_EQ(shownPicture(p.m.player).index, 126);
}

// Which new positions are reached without a seek: only while paused, and only
// in the ring or a short way past its newest picture; every one shows the
// exact picture.
TEST(VideoPlayerStep, OnlyPositionsNearTheRingAvoidASeek) {
    struct Row {
        const char* what;
        int64_t targetMs;
        bool playing;
        bool seek;
    };
    const Row rows[] = {
        {"the next picture", 5040, false, false},
        {"ten pictures back", 4600, false, false},
        {"past the pictures decoded ahead", 5600, false, false},
        {"farther than a ring's span", 6800, false, true},
        {"before the ring", 2000, false, true},
        {"the next picture, playing", 5040, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PausedPastTheKey p;
        if (row.playing) p.m.player.setPaused(false);
        p.m.player.setPositionMS(row.targetMs);
        p.m.step();
        EXPECT_EQ(p.flushes > 0, row.seek) << p.flushes << " flushes";
        EXPECT_EQ(shownPicture(p.m.player).index, static_cast<int>(row.targetMs / 40));
        EXPECT_NEAR(p.m.player.getClockTime(), row.targetMs / 1000.0, 1e-6);
    }
}

// Stopped at the end of a file that doesn't loop, a step back comes from the
// ring: playing again runs to the end and stops there once more.
TEST(VideoPlayerStep, BackFromTheEndStopsAgainAtTheEnd) {
    ManualPlayer m(0.04);  // the frame clock
    int flushes = 0;
    m.player.onDecodersFlushed = [&] { ++flushes; };
    ASSERT_TRUE(m.load(footage_fixtures::silent(25, 1)));
    for (int i = 0; i < 200 && m.player.getIsPlaying(); ++i) m.step();
    ASSERT_FALSE(m.player.getIsPlaying());

    flushes = 0;
    m.player.setPositionMS(800);
    m.step();
    EXPECT_EQ(flushes, 0);
    EXPECT_EQ(shownPicture(m.player).index, 20);
    m.player.setPaused(false);
    for (int i = 0; i < 50 && m.player.getIsPlaying(); ++i) m.step();
    EXPECT_FALSE(m.player.getIsPlaying()) << "clock at " << m.player.getClockTime() << " s";
    EXPECT_EQ(shownPicture(m.player).index, 24);
}


// Fifty index-coded pictures at 25 fps (2 s) with sound, as a MOV.
std::string fiftyPictures() {
    return footage_fixtures::make(
        "fifty-pictures.mov", {"-f", "lavfi", "-i", footage_fixtures::indexSource(25, 2, "160x120"), "-f", "lavfi",
                               "-i", footage_fixtures::steadySound(48000, 2), "-c:v", "libx264", "-preset",
                               "ultrafast", "-pix_fmt", "yuv420p", "-g", "25", "-c:a", "pcm_s16le", "-shortest"});
}

// Twenty-five pictures (1 s) with two seconds of sound, as Matroska: the
// file lasts as long as its sound.
std::string picturesEndBeforeTheSound() {
    return footage_fixtures::make(
        "pictures-end-first.mkv", {"-f", "lavfi", "-i", footage_fixtures::indexSource(25, 1, "160x120"), "-f",
                                   "lavfi", "-i", footage_fixtures::steadySound(48000, 2), "-c:v", "libx264",
                                   "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-g", "25", "-c:a", "pcm_s16le"});
}

// Where the last picture starts, which the steps forward stop at: one
// picture before the duration until the decoder has reached the end (exact
// for footage at a constant rate), the last picture decoded from then on.
// Paused at the end, it and the picture before are each one step apart.
TEST(VideoPlayerStep, KnowsWhereTheLastPictureStarts) {
    struct Row {
        const char* what;
        std::string path;
        size_t pictures;
        bool durationTells;  // the duration ends with the last picture
    };
    for (const Row& row : {Row{"fifty pictures", fiftyPictures(), 50, true},
                           Row{"pictures end before the sound", picturesEndBeforeTheSound(), 25, false}}) {
        SCOPED_TRACE(row.what);
        const std::vector<int64_t> times = footage_fixtures::pictureTimesMs(row.path);
        ASSERT_EQ(times.size(), row.pictures);
        const int64_t last = times.back(), lastButOne = times[times.size() - 2];
        const int lastIndex = static_cast<int>(row.pictures) - 1;
        ManualPlayer m;
        m.player.setupAudioOut(2, rate);
        ASSERT_TRUE(m.load(row.path));
        m.player.setPaused(true);
        m.step();
        if (row.durationTells) {
            EXPECT_EQ(m.player.getLastPictureMs(), last) << "from the duration";
        }

        m.player.setPositionMS(m.player.getDurationMs());
        m.step();
        EXPECT_EQ(shownPicture(m.player).index, lastIndex);
        EXPECT_EQ(m.player.getLastPictureMs(), last) << "from the pictures decoded";
        m.player.setPositionMS(last);
        m.step();
        EXPECT_EQ(shownPicture(m.player).index, lastIndex);
        m.player.setPositionMS(lastButOne);
        m.step();
        EXPECT_EQ(shownPicture(m.player).index, lastIndex - 1);
        EXPECT_EQ(m.player.getPositionMS(), lastButOne);
    }
}

}  // namespace

namespace {

// Steps forward, one decoder pass each, up to the end of footage with
// B-pictures: near the end each step's decoding stops at its own picture
// while the decoder, drained at the end of the file, still holds the ones
// after it. The last picture stays the one ffprobe decodes last, and each
// step shows its picture.
TEST(VideoPlayerStep, AStepThatStopsTheDrainShortKeepsTheLastPicture) {
    const std::string path = footage_fixtures::longGop();
    const std::vector<int64_t> times = footage_fixtures::pictureTimesMs(path);
    ASSERT_EQ(times.size(), 75u);
    const int last = static_cast<int>(times.size()) - 1;
    ManualPlayer m;
    ASSERT_TRUE(m.load(path));
    m.player.setPaused(true);
    m.step();
    m.player.setPositionMS(times[last - 12]);
    ASSERT_TRUE(m.player.run_decoder_pass());
    m.player.update();
    ASSERT_EQ(shownPicture(m.player).index, last - 12);
    for (int index = last - 11; index <= last; ++index) {
        SCOPED_TRACE(testing::Message() << "step to picture " << index);
        m.player.setPositionMS(times[index]);
        ASSERT_TRUE(m.player.run_decoder_pass());
        m.player.update();
        EXPECT_EQ(shownPicture(m.player).index, index);
        EXPECT_EQ(m.player.getLastPictureMs(), times[last]);
    }
}

}  // namespace

namespace {

// B-pictures in a pyramid, three in a row: at the end of the file the
// decoder, drained, still holds several pictures (more with its threads).
std::string pyramidEnding() {
    return footage_fixtures::make(
        "pyramid-ending.mp4", {"-f", "lavfi", "-i", footage_fixtures::indexSource(25, 3, "160x120"), "-c:v",
                               "libx264", "-preset", "veryfast", "-bf", "3", "-b_strategy", "0", "-x264-params",
                               "b-pyramid=normal", "-g", "250", "-pix_fmt", "yuv420p", "-an"});
}

// Paused 14 pictures before the end of the footage at path, after one
// decoder pass: the decoder stands at the target, nothing decoded ahead.
void pauseBeforeTheEnd(ManualPlayer& m, const std::string& path, const std::vector<int64_t>& times) {
    const int last = static_cast<int>(times.size()) - 1;
    ASSERT_TRUE(m.load(path));
    m.player.setPaused(true);
    m.step();
    m.player.setPositionMS(times[last - 14] - times[0]);
    ASSERT_TRUE(m.player.run_decoder_pass());
    m.player.update();
    ASSERT_EQ(shownPicture(m.player).index, last - 14);
}

// For footage with B-pictures in a pyramid and MPEG-2, each paused 14
// pictures before its end (see pauseBeforeTheEnd): check gets the player,
// the pictures' times as ffprobe decodes them and the last one's index.
void forEachPausedBeforeTheEnd(
    const std::function<void(ManualPlayer&, const std::vector<int64_t>&, int)>& check) {
    for (const auto& make : {pyramidEnding, footage_fixtures::mpeg2}) {
        const std::string path = make();
        SCOPED_TRACE(path);
        const std::vector<int64_t> times = footage_fixtures::decodedPictureTimesMs(path, 25);
        ASSERT_GE(times.size(), 75u);
        ManualPlayer m;
        pauseBeforeTheEnd(m, path, times);
        if (testing::Test::HasFatalFailure()) return;
        check(m, times, static_cast<int>(times.size()) - 1);
    }
}

// Steps forward by positions (one picture on, never past
// where the player says the last picture starts), one decoder pass each,
// from 14 pictures before the end: every step shows its picture and the
// steps reach the last picture ffprobe decodes, not one where a drain cut
// short by its own target ended.
TEST(VideoPlayerStep, StepsForwardReachTheLastPicture) {
    forEachPausedBeforeTheEnd([](ManualPlayer& m, const std::vector<int64_t>& times, int last) {
        int reached = last - 14;
        for (int step = 0; step < 30; ++step) {
            const int64_t position = m.player.getPositionMS();
            const int64_t next = std::min<int64_t>(position + 40, m.player.getLastPictureMs());
            if (next <= position) break;
            m.player.setPositionMS(next);
            ASSERT_TRUE(m.player.run_decoder_pass());
            m.player.update();
            reached = shownPicture(m.player).index;
            EXPECT_NEAR(m.player.getShownTime() * 1000, static_cast<double>(times[reached] - times[0]), 1)
                << "picture " << reached;
        }
        EXPECT_EQ(reached, last) << "the steps stopped at picture " << reached;
        EXPECT_EQ(m.player.getLastPictureMs(), times[last] - times[0]);
    });
}

}  // namespace

namespace {

// The arrow keys' steps, one decoder pass each, from 14 pictures before the
// end of footage whose decoder still holds several pictures when the file
// ends: each step's decoding stops at its own picture, cutting the drain
// short, and only the drain that runs dry marks the last picture. Every
// press shows the next picture, the last one ffprobe decodes is reached,
// and the player never takes one before it for the last.
TEST(VideoPlayerStep, ArrowStepsThroughADrainCutShortReachTheLastPicture) {
    forEachPausedBeforeTheEnd([](ManualPlayer& m, const std::vector<int64_t>& times, int last) {
        const int64_t estimate = m.player.getLastPictureMs();
        for (int due = last - 13; due <= last + 2; ++due) {
            SCOPED_TRACE(testing::Message() << "press to picture " << std::min(due, last));
            m.player.stepPicture(1);
            m.player.run_decoder_pass();
            m.player.update();
            EXPECT_EQ(shownPicture(m.player).index, std::min(due, last));
            const int64_t lastMs = m.player.getLastPictureMs();
            EXPECT_TRUE(lastMs == times[last] - times[0] || lastMs == estimate)
                << "the last picture taken to start at " << lastMs << " ms";
        }
        EXPECT_EQ(m.player.getLastPictureMs(), times[last] - times[0]);
    });
}

}  // namespace
