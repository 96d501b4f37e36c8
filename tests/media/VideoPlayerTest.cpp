#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "VideoPlayerSupport.h"
#include "ofLog.h"

using player_support::ManualPlayer;
using player_support::pump;
using player_support::shownPicture;

namespace {

using testing_support::LogCapture;

TEST(VideoPlayer, RingHoldsOnePointFourSecondsBetween30And70Pictures) {
    for (auto [fps, ring] : std::vector<std::pair<int, int>>{{10, 30}, {25, 35}, {60, 70}}) {
        SCOPED_TRACE(fps);
        LogCapture log;
        ofxFlimVideoPlayer player;
        player.startDecoderThread = false;
        ASSERT_TRUE(player.load(footage_fixtures::silent(fps, 1)));
        EXPECT_EQ(player.getRingSize(), ring);
        EXPECT_DOUBLE_EQ(player.getFps(), fps);
        EXPECT_EQ(log.countExactly(OF_LOG_ERROR, "[ofxFlimVideoPlayer] Buffering " + std::to_string(ring)), 1) << log.text();
    }
}

TEST(VideoPlayer, InfoDescribesTheFileItsPicturesAndSound) {
    ofxFlimVideoPlayer player;
    player.startDecoderThread = false;
    EXPECT_EQ(player.getInfo(), "no video loaded");
    EXPECT_EQ(player.getVideoCodec(), AV_CODEC_ID_NONE);
    EXPECT_DOUBLE_EQ(player.getFps(), 1);

    ASSERT_TRUE(player.load(footage_fixtures::fullHd()));
    EXPECT_EQ(player.getInfo(),
              "File: full-hd.mp4\nVideo: mpeg4, 1920 x 1080 (16:9) @ 25fps\nAudio: aac, 2 channels, 48 kHz\n");
    EXPECT_EQ(player.getVideoCodec(), AV_CODEC_ID_MPEG4);
    EXPECT_TRUE(player.hasAudioTrack());
    EXPECT_EQ(player.getFile(), footage_fixtures::fullHd());

    ASSERT_TRUE(player.load(footage_fixtures::silent(60, 1)));
    EXPECT_EQ(player.getInfo(), "File: silent-60-10.mkv\nVideo: h264, 321 x 241 @ 60fps\nAudio: -\n");
    EXPECT_FALSE(player.hasAudioTrack());
    EXPECT_EQ(player.getDurationMs(), 1000);

    player.unload();
    EXPECT_EQ(player.getInfo(), "no video loaded");
    EXPECT_FALSE(player.isLoaded());
    EXPECT_FALSE(player.getIsPlaying());
}

TEST(VideoPlayer, BrokenFilesFailToLoadWithTheirMessage) {
    testing_support::TempDir dir;
    const std::string whole = footage_fixtures::fullHd();
    std::ifstream in(whole, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(dir.file("truncated.mp4"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    std::ofstream(dir.file("empty.mov"), std::ios::binary);
    std::ofstream(dir.file("notes.mp4")) << "this is not a video, just some words\n";

    const std::vector<std::pair<std::string, std::string>> cases = {
        {dir.file("missing.mp4"), "Could not open file"},
        {dir.file("empty.mov"), "Could not open file"},
        {dir.file("notes.mp4"), "Could not open file"},
        {dir.file("truncated.mp4"), "Could not open file"},
        {media_fixtures::stereo48k(), "Could not find a video stream"},
        {footage_fixtures::tooWide(), "Could not allocate raw video buffer"},
    };
    player_support::glWindow();
    for (const auto& [path, message] : cases) {
        SCOPED_TRACE(path);
        ofxFlimVideoPlayer player;
        LogCapture log;
        EXPECT_FALSE(player.load(path));
        EXPECT_EQ(log.countExactly(OF_LOG_ERROR, message), 1) << log.text();
        EXPECT_FALSE(player.isLoaded());
        EXPECT_FALSE(player.getIsPlaying());
        float out[8] = {7, 7, 7, 7, 7, 7, 7, 7};
        player.setupAudioOut(2, 48000);
        EXPECT_EQ(player.audioOut(out, 4, 2).frames, 0);
        EXPECT_EQ(out[0], 7);
        player.update();
        EXPECT_EQ(player.getPositionMS(), 0);
    }
}

TEST(VideoPlayer, TruncatedMatroskaPlaysWhatIsThereAndEnds) {
    testing_support::TempDir dir;
    const std::string whole = footage_fixtures::silent(25, 2);
    std::ifstream in(whole, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string path = dir.file("cut.mkv");
    std::ofstream(path, std::ios::binary) << bytes.substr(0, bytes.size() / 2);

    ManualPlayer m(0.04);
    LogCapture quiet;  // FFmpeg's own complaints about the cut go to its log, the player's here
    const bool loaded = m.load(path);
    if (loaded) {
        for (int i = 0; i < 200 && m.player.getIsPlaying(); ++i) m.step();
        EXPECT_FALSE(m.player.getIsPlaying());
        EXPECT_GE(shownPicture(m.player).index, 1);
    }
}

// A picture of another size or pixel format is dropped with the message; the
// last picture of the first kind stays shown.
TEST(VideoPlayer, PicturesThatChangeSizeOrFormatAreDropped) {
    for (const std::string& path : {footage_fixtures::sizeChange(), footage_fixtures::formatChange()}) {
        SCOPED_TRACE(path);
        ManualPlayer m(0.04);
        ASSERT_TRUE(m.load(path));
        LogCapture log;
        for (int i = 0; i < 200 && m.player.getIsPlaying(); ++i) m.step();
        EXPECT_FALSE(m.player.getIsPlaying());
        const std::string dropped =
            "Error: Width, height and pixel format have to be constant in a rawvideo file, but the width, height or "
            "pixel format of the input video changed:\nold: width = 320, height = 240, format = rgb24\nnew: width = ";
        size_t count = 0;
        for (const auto& line : log.messages(OF_LOG_ERROR)) count += line.rfind(dropped, 0) == 0;
        EXPECT_EQ(count, 25u) << log.text();
        const auto shown = shownPicture(m.player);
        EXPECT_EQ(shown.index, 24);
        EXPECT_TRUE(shown.greenTop);
        EXPECT_EQ(m.player.getTexture().getWidth(), 320);
    }
}

// Pictures narrower than FFmpeg's scaler handles without spilling over are
// shown whole, and no buffer around the conversion is overrun (the sanitizer
// build checks the last part).
TEST(VideoPlayer, TinyPicturesShowTheirColour) {
    for (const std::string size : {"1:1", "2:2", "3:1"}) {
        SCOPED_TRACE(size);
        ManualPlayer m(0.04);
        ASSERT_TRUE(m.load(footage_fixtures::tiny(size)));
        for (int i = 0; i < 4; ++i) m.step();
        ofPixels pixels;
        ASSERT_TRUE(m.player.getTexture().readToPixels(pixels));
        EXPECT_EQ(pixels.getWidth(), static_cast<size_t>(m.player.getWidth()));
        EXPECT_EQ(pixels.getHeight(), static_cast<size_t>(m.player.getHeight()));
        for (size_t y = 0; y < pixels.getHeight(); ++y) {
            for (size_t x = 0; x < pixels.getWidth(); ++x) {
                const ofColor c = pixels.getColor(x, y);
                EXPECT_NEAR(c.r, 128, 6) << x << "," << y;
                EXPECT_NEAR(c.g, 64, 6) << x << "," << y;
                EXPECT_NEAR(c.b, 32, 6) << x << "," << y;
            }
        }
        m.player.unload();
    }
}

TEST(VideoPlayer, ControlsFollowTheLoadedState) {
    ofxFlimVideoPlayer player;
    player.startDecoderThread = false;
    player.play();
    EXPECT_FALSE(player.getIsPlaying());
    player.setPaused(false);
    EXPECT_FALSE(player.getIsPlaying());
    player.setPositionMS(500);
    EXPECT_EQ(player.getPosition(), 0);
    EXPECT_EQ(player.getCurrentFrame(), 0);

    ASSERT_TRUE(player.load(footage_fixtures::silent(25, 2)));
    EXPECT_TRUE(player.getIsPlaying());
    player.setPaused(true);
    EXPECT_FALSE(player.getIsPlaying());
    player.play();
    EXPECT_TRUE(player.getIsPlaying());
    player.stop();
    EXPECT_FALSE(player.getIsPlaying());
}

// The help viewer's player: no audio output, the clock adds the frame time.
TEST(VideoPlayerClocks, FrameClockShowsPicturesAtTheirOwnPace) {
    ManualPlayer m(0.04);
    ASSERT_TRUE(m.load(footage_fixtures::silent(25, 2)));
    m.step();
    EXPECT_EQ(shownPicture(m.player).index, 0);
    for (int i = 1; i <= 20; ++i) {
        m.step();
        EXPECT_EQ(shownPicture(m.player).index, i);
    }
    EXPECT_EQ(m.player.getCurrentFrame(), 21);
    EXPECT_NEAR(m.player.getPosition(), 21 * 0.04 / 2, 0.001);

    // Paused, it decodes only until eight pictures ahead of the clock.
    m.player.setPaused(true);
    const double clock = m.player.getClockTime();
    m.step();
    m.step();
    EXPECT_DOUBLE_EQ(m.player.getClockTime(), clock);
    EXPECT_FALSE(m.player.run_decoder_pass());
}

// End of file for each clock, without and with loop: playback ends when the
// clock reaches the last picture (not eight pictures early), or starts over.
TEST(VideoPlayerClocks, EndOfFileStopsOrLoopsForEachClock) {
    enum Clock { Frame, Silent, Audio };
    for (Clock clock : {Frame, Silent, Audio}) {
        for (bool loop : {false, true}) {
            SCOPED_TRACE(testing::Message() << "clock " << clock << " loop " << loop);
            ManualPlayer m(clock == Frame ? 0.04 : 0);
            if (clock != Frame) m.player.setupAudioOut(2, 48000);
            ASSERT_TRUE(m.load(clock == Audio ? footage_fixtures::withSound(25, 2) : footage_fixtures::silent(25, 2)));
            m.player.setLoop(loop);
            std::vector<float> block(1920 * 2);
            double lastClock = 0;
            int lastIndex = -1;
            bool wrapped = false;
            for (int i = 0; i < 160 && m.player.getIsPlaying() && !wrapped; ++i) {
                pump(m.player);
                if (clock != Frame) m.player.audioOut(block.data(), 1920, 2);
                m.player.update();
                const double now = m.player.getClockTime();
                if (now + 0.5 < lastClock) wrapped = true;
                if (!wrapped) {
                    lastClock = now;
                    lastIndex = shownPicture(m.player).index;
                }
            }
            EXPECT_EQ(lastIndex, 49);
            EXPECT_GE(lastClock, 1.96 - 0.001);
            if (loop) {
                EXPECT_TRUE(wrapped);
                EXPECT_TRUE(m.player.getIsPlaying());
                for (int i = 0; i < 3; ++i) {
                    pump(m.player);
                    if (clock != Frame) m.player.audioOut(block.data(), 1920, 2);
                    m.player.update();
                }
                EXPECT_LT(shownPicture(m.player).index, 6);
            } else {
                EXPECT_FALSE(wrapped);
                EXPECT_FALSE(m.player.getIsPlaying());
            }
        }
    }
}

TEST(VideoPlayerClocks, SilentClockHoldsBackOnlyWhilePicturesLag) {
    ManualPlayer m;
    m.player.setupAudioOut(2, 44100);
    ASSERT_TRUE(m.load(footage_fixtures::silent(25, 2)));
    std::vector<float> out(512 * 2, 3.0f);
    pump(m.player);
    // Just after the seek, before update has measured the lag.
    auto clock = m.player.audioOut(out.data(), 512, 2);
    EXPECT_EQ(clock.frames, 64);
    EXPECT_EQ(clock.samplePosition, 64);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1023], 0.0f);
    m.player.update();
    for (int i = 0; i < 3; ++i) {
        pump(m.player);
        m.player.update();
        const auto before = clock.samplePosition;
        clock = m.player.audioOut(out.data(), 512, 2);
        EXPECT_EQ(clock.frames, 512);
        EXPECT_EQ(clock.samplePosition, before + 512);
        EXPECT_DOUBLE_EQ(clock.time, clock.samplePosition / 44100.0);
    }

    // Pictures fall behind: the clock runs at an eighth.
    for (int i = 0; i < 40; ++i) m.player.audioOut(out.data(), 512, 2);
    m.player.update();
    EXPECT_EQ(m.player.audioOut(out.data(), 512, 2).frames, 64);
    pump(m.player);
    m.player.update();
    EXPECT_EQ(m.player.audioOut(out.data(), 512, 2).frames, 512);

    // A seek made while paused doesn't leave the clock crawling after play resumes.
    m.player.setPaused(true);
    m.player.setPositionMS(1000);
    pump(m.player);
    m.player.update();
    EXPECT_EQ(shownPicture(m.player).index, 25);
    EXPECT_EQ(m.player.audioOut(out.data(), 512, 2).frames, 0);
    m.player.play();
    m.player.update();
    clock = m.player.audioOut(out.data(), 512, 2);
    EXPECT_EQ(clock.frames, 512);
    EXPECT_EQ(clock.samplePosition, 44100 + 512);
}

TEST(VideoPlayerClocks, SilentClockStopsAtTheDuration) {
    ManualPlayer m;
    m.player.setupAudioOut(2, 44100);
    ASSERT_TRUE(m.load(footage_fixtures::silent(25, 1)));
    m.step();
    m.player.setPaused(true);
    m.player.setPositionMS(980);
    m.step();
    m.player.play();
    m.step();
    std::vector<float> out(512 * 2);
    int total = 0;
    for (int i = 0; i < 10; ++i) total += m.player.audioOut(out.data(), 512, 2).frames;
    const auto clock = m.player.audioOut(out.data(), 512, 2);
    EXPECT_EQ(clock.frames, 0);
    EXPECT_EQ(clock.samplePosition, 44100);
    EXPECT_EQ(total, 44100 - static_cast<int>(44100 * 0.98));
}

// Audio Setup applied with another rate while footage plays: the clock goes
// on from the time it had reached, counting in the new rate, on the sound
// clock and on the silent clock alike. What is due is the test's own sum of
// the sound handed out: about 3 s in 512-frame blocks at 44.1 kHz, then about
// 2 s at 48 kHz.
TEST(VideoPlayerClocks, ClockKeepsItsTimeWhenTheOutputRateChanges) {
    for (const bool withSound : {true, false}) {
        SCOPED_TRACE(withSound ? "sound clock" : "silent clock");
        ManualPlayer m;
        m.player.setupAudioOut(2, 44100);
        ASSERT_TRUE(m.load(withSound ? footage_fixtures::withSound(25, 6) : footage_fixtures::silent(25, 6)));
        constexpr int block = 512;
        std::vector<float> out(block * 2);
        const auto pull = [&] {
            m.step();
            return m.player.audioOut(out.data(), block, 2);
        };
        int64_t handedOutAt44k = 0, handedOutAt48k = 0;
        for (int i = 0; i < 258; ++i) handedOutAt44k += pull().frames;
        m.player.setupAudioOut(2, 48000);
        for (int i = 0; i < 188; ++i) handedOutAt48k += pull().frames;
        // Nearly every block was handed out whole.
        ASSERT_GE(handedOutAt44k, 250 * block);
        ASSERT_GE(handedOutAt48k, 180 * block);

        const double due = handedOutAt44k / 44100.0 + handedOutAt48k / 48000.0;
        const auto next = pull();
        // The sound clock gives the position where the block starts, the
        // silent clock the one after its advance.
        const int64_t position = next.samplePosition - (withSound ? 0 : next.frames);
        EXPECT_NEAR(static_cast<double>(position), due * 48000, block)
            << "position " << position << " where " << std::llround(due * 48000) << " was due";
        EXPECT_NEAR(next.time, static_cast<double>(next.samplePosition) / 48000, 1e-3);
        EXPECT_NEAR(m.player.getClockTime(), due, static_cast<double>(block) / 48000);
    }
}

// Audio Setup applied while the footage is paused: playing resumes where the
// sound had reached when it was paused, at the new rate, whatever the two
// rates are. The footage plays from 7.5 s for about half a second (so the
// decoder holds half a second of sound ahead, made at the old rate); what is
// due is the test's own sum of the sound handed out.
TEST(VideoPlayerClocks, PausedRateChangeResumesWhereTheSoundStood) {
    struct Row {
        int from;
        int to;
    };
    for (const Row row : {Row{48000, 96000}, Row{44100, 48000}, Row{48000, 44100}, Row{48000, 48000}}) {
        SCOPED_TRACE(testing::Message() << row.from << " -> " << row.to << " Hz");
        ManualPlayer m;
        m.player.setupAudioOut(2, row.from);
        ASSERT_TRUE(m.load(footage_fixtures::withSound(25, 9)));
        m.step();
        m.player.setPositionMS(7500);
        constexpr int block = 1024;
        std::vector<float> out(block * 2);
        int64_t handedOut = 0;
        while (handedOut < row.from / 2) {
            m.step();
            const auto clock = m.player.audioOut(out.data(), block, 2);
            if (handedOut == 0) {
                ASSERT_NEAR(clock.time, 7.5, 1e-3) << "the seek's sound starts at its target";
            }
            ASSERT_EQ(clock.frames, block);
            handedOut += clock.frames;
        }
        const double due = 7.5 + static_cast<double>(handedOut) / row.from;
        m.player.setPaused(true);
        m.step();
        const int shownBefore = shownPicture(m.player).index;
        EXPECT_NEAR(shownBefore, due * 25, 1.01);

        m.player.setupAudioOut(2, row.to);
        m.step();
        EXPECT_EQ(shownPicture(m.player).index, shownBefore) << "Apply alone moves nothing";
        m.player.setPaused(false);
        pump(m.player);
        std::vector<float> resumed(block * 2, 7.0f);
        const auto clock = m.player.audioOut(resumed.data(), block, 2);
        ASSERT_EQ(clock.frames, block);
        EXPECT_NEAR(clock.time, due, static_cast<double>(block) / row.from)
            << "resumed at " << clock.time << " s where " << due << " s was due";
        EXPECT_NEAR(static_cast<double>(clock.samplePosition), clock.time * row.to, 1);
        // The steady sound, resampled.
        EXPECT_NEAR(resumed[0], 0.5f, 1e-3);
        EXPECT_NEAR(resumed[1], -0.25f, 1e-3);
        m.player.update();
        EXPECT_NEAR(shownPicture(m.player).index, due * 25, 1.01);
    }
}

// A seek that lands while update moves the frame clock on, between its
// reading of the clock and its publishing of the new time, stays: the
// advance is dropped rather than put back over the seek's target.
TEST(VideoPlayerClocks, FrameClockAdvanceNeverUndoesASeek) {
    ManualPlayer m(0.04);
    ASSERT_TRUE(m.load(footage_fixtures::silent(25, 3)));
    for (int i = 0; i < 51; ++i) m.step();
    ASSERT_GT(m.player.getClockTime(), 1.9);
    ASSERT_GT(shownPicture(m.player).index, 45);

    // The frame time is read between the two: the seek runs to its end there.
    bool seekLanded = false;
    m.player.frameTime = [&] {
        if (!seekLanded) {
            m.player.setPositionMS(0);
            pump(m.player);
            seekLanded = true;
        }
        return 0.04;
    };
    m.player.update();
    ASSERT_TRUE(seekLanded);
    EXPECT_NEAR(m.player.getClockTime(), 0.0, 1e-9) << "the seek's target, not the old time moved on";
    m.step();
    m.step();
    EXPECT_LE(shownPicture(m.player).index, 2);
    EXPECT_NEAR(m.player.getClockTime(), 0.08, 1e-9);
}

// Fixed-size pulls of the steady sound (0.5 left, -0.25 right) at three volumes.
TEST(VideoPlayerSound, VolumeScalesTheSamplesAndZeroLeavesTheBuffer) {
    for (float volume : {1.0f, 0.5f, 0.0f}) {
        SCOPED_TRACE(volume);
        ManualPlayer m;
        m.player.setupAudioOut(2, 48000);
        ASSERT_TRUE(m.load(footage_fixtures::withSound(25, 2)));
        m.player.setVolume(volume);
        pump(m.player);
        int64_t position = 0;
        for (int call = 0; call < 20; ++call) {
            std::vector<float> out(512 * 2, 7.0f);
            const auto clock = m.player.audioOut(out.data(), 512, 2);
            ASSERT_EQ(clock.frames, 512);
            EXPECT_EQ(clock.samplePosition, position);
            position += 512;
            for (int i = 0; i < 512; ++i) {
                ASSERT_EQ(out[2 * i], volume == 0 ? 7.0f : 0.5f * volume);
                ASSERT_EQ(out[2 * i + 1], volume == 0 ? 7.0f : -0.25f * volume);
            }
            pump(m.player);
        }
    }
}

TEST(VideoPlayerSound, SamplePositionAfterASeekComesFromTheBlocksTimestamp) {
    for (const std::string& path : {footage_fixtures::withSound(25, 2), footage_fixtures::transportStream()}) {
        SCOPED_TRACE(path);
        ManualPlayer m;
        m.player.setupAudioOut(2, 48000);
        ASSERT_TRUE(m.load(path));
        m.step();
        m.player.setPositionMS(1000);
        pump(m.player);
        std::vector<float> out(512 * 2);
        auto clock = m.player.audioOut(out.data(), 512, 2);
        EXPECT_EQ(clock.frames, 512);
        // Sound before the target is dropped; a transport stream may carry
        // its first sound after the target somewhat later.
        EXPECT_GE(clock.samplePosition, 48000 - 1);
        EXPECT_LE(clock.samplePosition, path == footage_fixtures::transportStream() ? 48000 * 1.1 : 48000 + 1);
        EXPECT_NEAR(clock.time, clock.samplePosition / 48000.0, 1e-3);
        EXPECT_NEAR(static_cast<double>(m.player.getPositionMS()), clock.time * 1000, 1.5);
        const int64_t first = clock.samplePosition;
        pump(m.player);
        clock = m.player.audioOut(out.data(), 512, 2);
        EXPECT_EQ(clock.samplePosition, first + 512);
        m.player.update();
        EXPECT_NEAR(shownPicture(m.player).index, clock.time * 25, 1.01);
    }
}

// One decoder pass at a time from the load, the sound pulled after each: the
// sound is decoded first while the threaded video decoder is still taking in
// packets, but it plays only once a picture is there to show, from the start.
TEST(VideoPlayerSound, SoundStartsOnlyOnceThereIsAPictureToShow) {
    for (const std::string& path : {footage_fixtures::withSound(25, 2), footage_fixtures::transportStream()}) {
        SCOPED_TRACE(path);
        ManualPlayer m;
        m.player.setupAudioOut(2, 48000);
        ASSERT_TRUE(m.load(path));
        std::vector<float> out(512 * 2, 7.0f);
        ofxFlimVideoPlayer::AudioClock clock;
        for (int pass = 0; pass < 2000 && clock.frames == 0; ++pass) {
            if (!m.player.run_decoder_pass()) break;
            clock = m.player.audioOut(out.data(), 512, 2);
            if (clock.frames == 0) {
                EXPECT_EQ(out[0], 7.0f);
            }
        }
        ASSERT_EQ(clock.frames, 512);
        EXPECT_LE(clock.samplePosition, 1);
        m.player.update();
        EXPECT_GE(m.player.getShownTime(), 0);
        EXPECT_GE(shownPicture(m.player).index, 0);
    }
}

// Audio Setup applied while the decoder resamples a sound frame at the old
// rate (the frame is taken with the old format, the rate changes before it
// is handed over): that block never plays at the new rate. The sound is
// pulled after every decoder pass; every block it plays from the change on
// counts in the new rate's frames and goes on from where the sound had
// reached, which is the test's own sum of the sound handed out.
TEST(VideoPlayerSound, ABlockMadeAtTheOldRateNeverPlaysAfterTheRateChanges) {
    ManualPlayer m;
    m.player.setupAudioOut(2, 48000);
    ASSERT_TRUE(m.load(footage_fixtures::withSound(25, 2)));
    constexpr int block = 512;
    std::vector<float> out(block * 2);
    int64_t handedOut = 0;
    for (int i = 0; i < 40; ++i) {
        m.step();
        const auto clock = m.player.audioOut(out.data(), block, 2);
        ASSERT_EQ(clock.frames, block);
        handedOut += clock.frames;
    }
    bool changed = false;
    m.player.onSoundDecode = [&] {
        if (changed) return;
        changed = true;
        m.player.setupAudioOut(2, 96000);
    };
    int delivered = 0;
    bool first = true;
    for (int pass = 0; pass < 2000 && delivered < 20; ++pass) {
        if (!m.player.run_decoder_pass()) m.player.update();
        const auto clock = m.player.audioOut(out.data(), block, 2);
        if (!changed) handedOut += clock.frames;
        if (!changed || clock.frames == 0) continue;
        ++delivered;
        SCOPED_TRACE(testing::Message() << "block " << delivered << " after the change");
        // The time comes from the file's timestamps, in whole milliseconds.
        ASSERT_NEAR(static_cast<double>(clock.samplePosition), clock.time * 96000, 96 + 1)
            << "a block counted at another rate: " << clock.samplePosition << " frames at " << clock.time << " s";
        if (first) {
            const double due = static_cast<double>(handedOut) / 48000;
            EXPECT_NEAR(clock.time, due, 1e-3) << "the sound goes on from where it had reached";
            first = false;
        }
    }
    EXPECT_TRUE(changed);
    EXPECT_EQ(delivered, 20);
    m.player.onSoundDecode = nullptr;
}

TEST(VideoPlayerSound, AudioOutBeforeSetUpWarnsAndWritesNothing) {
    ManualPlayer m;
    ASSERT_TRUE(m.load(footage_fixtures::withSound(25, 2)));
    LogCapture log;
    float out[4] = {7, 7, 7, 7};
    EXPECT_EQ(m.player.audioOut(out, 2, 2).frames, 0);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(log.lines().size(), 1u) << log.text();
    EXPECT_TRUE(log.has(OF_LOG_WARNING,
                        "[ofxFlimVideoPlayer] audioOut() called, but audio was not set up. you must call either "
                        "player.setupAudioOut() or, if you know what you are doing, set player.forceNativeAudioFormat=true"))
        << log.text();
}

TEST(VideoPlayerSound, NativeFormatTakesTheStreamsRateAndLayout) {
    ManualPlayer m;
    m.player.forceNativeAudioFormat = true;
    ASSERT_TRUE(m.load(footage_fixtures::withSound(25, 2)));
    pump(m.player);
    std::vector<float> out(480 * 2);
    const auto clock = m.player.audioOut(out.data(), 480, 2);
    EXPECT_EQ(clock.frames, 480);
    EXPECT_EQ(out[0], 0.5f);
    EXPECT_EQ(out[1], -0.25f);
}

}  // namespace
