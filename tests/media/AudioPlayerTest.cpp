#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "MediaFixtures.h"
#include "ofFileUtils.h"
#include "ofxFlimAudioPlayer.h"

namespace {

using media_fixtures::emptyWav;
using media_fixtures::floatWav;
using media_fixtures::monoWav;
using media_fixtures::stereo44k;
using media_fixtures::stereo48k;
using media_fixtures::twoSeconds;
using media_fixtures::videoOnly;

constexpr float kS16Step = 1.0f / 32768.0f;

// The player is large; keep it off the test's stack.
std::unique_ptr<ofxFlimAudioPlayer> playerFor(const std::string& path, int channels = 2, int rate = 48000) {
    auto player = std::make_unique<ofxFlimAudioPlayer>();
    player->setupAudioOut(channels, rate);
    EXPECT_TRUE(player->load(path, true)) << path;
    return player;
}

// Pulls blocks until the player returns 0 (or a limit); returns every sample.
std::vector<float> pullAll(ofxFlimAudioPlayer& player, int block = 512, int channels = 2, int maxBlocks = 1000) {
    std::vector<float> all;
    std::vector<float> buffer(size_t(block * channels));
    for (int i = 0; i < maxBlocks; ++i) {
        const int got = player.audioOut(buffer.data(), block, channels);
        if (got == 0) break;
        all.insert(all.end(), buffer.begin(), buffer.begin() + got * channels);
    }
    return all;
}

TEST(AudioPlayer, PullsAFileInBlocksToItsExactEnd) {
    auto player = playerFor(stereo48k());
    EXPECT_EQ(player->getDurationMs(), 1000);
    std::vector<int> counts;
    std::vector<float> all;
    std::vector<float> block(1024, 0.0f);
    for (int i = 0; i < 96; ++i) {
        const int got = player->audioOut(block.data(), 512, 2);
        counts.push_back(got);
        all.insert(all.end(), block.begin(), block.begin() + got * 2);
    }
    for (int i = 0; i < 93; ++i) ASSERT_EQ(counts[size_t(i)], 512) << "block " << i;
    EXPECT_EQ(counts[93], 384);
    EXPECT_EQ(counts[94], 0);
    EXPECT_EQ(counts[95], 0);
    EXPECT_FALSE(player->isPlaying());

    // Samples arrive in order, left and right in place.
    ASSERT_EQ(all.size(), 96000u);
    for (size_t frame : {size_t(0), size_t(1000), size_t(24000), size_t(47999)}) {
        EXPECT_NEAR(all[frame * 2], float(frame) / 48000.0f, kS16Step) << frame;
        EXPECT_NEAR(all[frame * 2 + 1], -0.25f, kS16Step) << frame;
    }
}

TEST(AudioPlayer, LoopingContinuesFromTheStartWithoutAGap) {
    auto player = std::make_unique<ofxFlimAudioPlayer>();
    player->setupAudioOut(2, 48000);
    player->setLoop(true);
    ASSERT_TRUE(player->load(stereo48k()));
    std::vector<float> all;
    std::vector<float> block(1024);
    for (int i = 0; i < 300; ++i) {  // a little over three passes
        ASSERT_EQ(player->audioOut(block.data(), 512, 2), 512) << "block " << i;
        all.insert(all.end(), block.begin(), block.end());
    }
    EXPECT_TRUE(player->isPlaying());
    for (size_t pass = 0; pass < 3; ++pass) {
        const size_t start = pass * 48000;
        EXPECT_NEAR(all[(start + 47999) * 2], 47999.0f / 48000.0f, kS16Step) << pass;
        EXPECT_NEAR(all[(start + 48000) * 2], 0.0f, kS16Step) << pass;
        EXPECT_NEAR(all[(start + 48100) * 2], 100.0f / 48000.0f, kS16Step) << pass;
    }
}

TEST(AudioPlayer, SetPositionStartsTheNextBlockThere) {
    auto player = playerFor(twoSeconds());
    EXPECT_EQ(player->getDurationMs(), 2000);
    std::vector<float> block(1024);
    // Part of a packet is still buffered when the seek is asked for.
    ASSERT_EQ(player->audioOut(block.data(), 100, 2), 100);
    player->setPosition(0.5f);
    ASSERT_EQ(player->audioOut(block.data(), 512, 2), 512);
    // Left rises by 1/96000 per frame, so its value tells the frame within the 16-bit step.
    EXPECT_NEAR(block[0] * 96000.0f, 48000.0f, 3.0f);
    EXPECT_NEAR(block[511 * 2] * 96000.0f, 48511.0f, 3.0f);
    EXPECT_NEAR(block[1], 0.5f, kS16Step);

    // The rest of the file follows: one second at 48 kHz.
    const std::vector<float> rest = pullAll(*player);
    EXPECT_EQ(rest.size() / 2 + 512, 48000u);
}

TEST(AudioPlayer, SeekDropsWhatTheResamplerStillHolds) {
    // 44.1 kHz in, 48 kHz out: the resampler keeps samples between blocks.
    auto player = playerFor(stereo44k());
    std::vector<float> block(1024);
    ASSERT_EQ(player->audioOut(block.data(), 512, 2), 512);
    player->setPosition(0.5f);
    ASSERT_EQ(player->audioOut(block.data(), 512, 2), 512);
    // Nothing from before the seek comes out first: the ramp runs on from half a second.
    for (int frame : {0, 8, 16, 64, 256, 511}) {
        const float expected = 0.5f + float(frame) / 48000.0f;
        EXPECT_NEAR(block[size_t(frame) * 2], expected, 0.002f) << frame;
    }
}

TEST(AudioPlayer, ResamplesToTheOutputRate) {
    auto player = playerFor(stereo44k(), 2, 48000);
    const std::vector<float> all = pullAll(*player);
    // One second in is one second out, give or take the resampler's delay.
    EXPECT_NEAR(double(all.size() / 2), 48000.0, 64.0);
    // The ramp keeps its pace at the new rate.
    EXPECT_NEAR(all[24000 * 2], 0.5f, 0.002f);
    EXPECT_NEAR(all[24000 * 2 + 1], -0.25f, 0.002f);
}

TEST(AudioPlayer, NativeFormatTakesTheFilesRateAndChannels) {
    auto player = std::make_unique<ofxFlimAudioPlayer>();
    player->setupAudioOut(1, 48000);
    player->forceNativeAudioFormat = true;
    testing_support::LogCapture log;
    ASSERT_TRUE(player->load(stereo44k()));
    EXPECT_EQ(log.countExactly(OF_LOG_NOTICE, "native audio thing: 44100Hz / 2 channels"), 1) << log.text();
    EXPECT_EQ(player->getOutSampleRate(), 44100);
    EXPECT_EQ(player->getOutChannels(), 2);
    EXPECT_EQ(pullAll(*player).size(), 2u * 44100u);
}

TEST(AudioPlayer, FloatAndMonoFilesKeepTheirValues) {
    {
        auto player = playerFor(floatWav());
        const std::vector<float> all = pullAll(*player);
        ASSERT_EQ(all.size(), 2u * 24000u);
        // Float samples pass through exactly, beyond full scale too.
        EXPECT_EQ(all[0], 0.123456789f);
        EXPECT_EQ(all[1], -1.5f);
        EXPECT_EQ(all[2 * 23999], 0.123456789f);
        EXPECT_EQ(all[2 * 23999 + 1], -1.5f);
    }
    {
        auto player = playerFor(monoWav());
        const std::vector<float> all = pullAll(*player);
        ASSERT_EQ(all.size(), 2u * 24000u);
        // One channel reaches both sides equally and audibly.
        for (size_t frame : {size_t(0), size_t(12000), size_t(23999)}) {
            EXPECT_EQ(all[frame * 2], all[frame * 2 + 1]) << frame;
            EXPECT_GT(all[frame * 2], 0.3f) << frame;
            EXPECT_LE(all[frame * 2], 0.5f + kS16Step) << frame;
        }
    }
}

TEST(AudioPlayer, OutputChannelCountFollowsSetup) {
    auto player = playerFor(stereo48k(), 1, 48000);
    const std::vector<float> all = pullAll(*player, 512, 1);
    ASSERT_EQ(all.size(), 48000u);
    // Both sides are in the mix, each at -3 dB.
    EXPECT_NEAR(all[24000], float(M_SQRT1_2) * (0.5f - 0.25f), 0.001f);
}

TEST(AudioPlayer, VolumeScalesAndVolumeZeroLeavesTheCallersSamples) {
    auto reference = playerFor(stereo48k());
    auto half = playerFor(stereo48k());
    auto muted = playerFor(stereo48k());
    half->setVolume(0.5f);
    muted->setVolume(0.0f);
    std::vector<float> a(1024), b(1024), c(1024, 7.0f);
    for (int i = 0; i < 50; ++i) {
        const int full = reference->audioOut(a.data(), 512, 2);
        ASSERT_EQ(half->audioOut(b.data(), 512, 2), full);
        ASSERT_EQ(muted->audioOut(c.data(), 512, 2), full);
    }
    for (size_t i = 0; i < a.size(); ++i) ASSERT_FLOAT_EQ(b[i], a[i] * 0.5f) << i;
    for (float v : c) ASSERT_EQ(v, 7.0f);
}

TEST(AudioPlayer, PlaysOnLoadAndPausesAndResumes) {
    auto player = playerFor(stereo48k());
    EXPECT_TRUE(player->isPlaying());
    std::vector<float> block(1024);
    player->setPaused(true);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->audioOut(block.data(), 512, 2), 0);
    player->setPaused(false);
    EXPECT_EQ(player->audioOut(block.data(), 512, 2), 512);
    // Nothing was lost while paused.
    EXPECT_NEAR(block[0], 0.0f, kS16Step);

    // After the end, rewinding and playing again starts over (the render-done sound's road).
    pullAll(*player);
    EXPECT_FALSE(player->isPlaying());
    player->setPosition(0);
    player->play();
    EXPECT_EQ(player->audioOut(block.data(), 512, 2), 512);
    EXPECT_NEAR(block[0], 0.0f, kS16Step);
    EXPECT_EQ(pullAll(*player).size() / 2 + 512, 48000u);

    ofxFlimAudioPlayer* unloaded = new ofxFlimAudioPlayer();
    unloaded->setPaused(false);
    unloaded->play();
    EXPECT_FALSE(unloaded->isPlaying());
    EXPECT_EQ(unloaded->audioOut(block.data(), 512, 2), 0);
    delete unloaded;
}

TEST(AudioPlayer, FailedLoadsReportAndDeliverNothing) {
    testing_support::TempDir dir;
    std::ofstream(dir.file("notes.txt")) << "plain text, not sound\n";
    struct Case {
        std::string path;
        std::string message;
    };
    const std::vector<Case> cases = {
        {dir.file("missing.wav"), "Could not open file"},
        {dir.file("notes.txt"), "Could not open file"},
        {videoOnly(), "Could not find an audio stream"},
    };
    auto player = std::make_unique<ofxFlimAudioPlayer>();
    for (const Case& c : cases) {
        // A good file first, so a failure has something to close.
        ASSERT_TRUE(player->load(stereo48k()));
        testing_support::LogCapture log;
        EXPECT_FALSE(player->load(c.path)) << c.path;
        EXPECT_EQ(log.countExactly(OF_LOG_ERROR, c.message), 1) << c.path << ": " << log.text();
        EXPECT_FALSE(player->isLoaded());
        EXPECT_FALSE(player->isPlaying());
        std::vector<float> block(1024, 3.0f);
        EXPECT_EQ(player->audioOut(block.data(), 512, 2), 0);
        EXPECT_EQ(block[0], 3.0f);
        player->setPosition(0.5f);
        player->play();
        EXPECT_FALSE(player->isPlaying());
    }
}

TEST(AudioPlayer, RelativePathsResolveInTheDataFolder) {
    const std::string previous = ofGetDataPathRoot();
    ofSetDataPathRoot(ofFilePath::getEnclosingDirectory(stereo48k()));
    auto player = std::make_unique<ofxFlimAudioPlayer>();
    player->setupAudioOut(2, 48000);
    EXPECT_TRUE(player->load(ofFilePath::getFileName(stereo48k())));
    ofSetDataPathRoot(previous);
    EXPECT_EQ(pullAll(*player).size(), 96000u);
}

TEST(AudioPlayer, LoopingFileWithoutSamplesDoesNotSpin) {
    auto player = std::make_unique<ofxFlimAudioPlayer>();
    player->setupAudioOut(2, 48000);
    player->setLoop(true);
    player->load(emptyWav());
    std::vector<float> block(1024);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(player->audioOut(block.data(), 512, 2), 0);
}

TEST(AudioPlayer, OutputFormatCanChangeBetweenBlocks) {
    auto player = playerFor(stereo48k());
    std::vector<float> block(2048);
    ASSERT_EQ(player->audioOut(block.data(), 512, 2), 512);
    // Stepping down to mono mid-file rebuilds the conversion for the next packet.
    EXPECT_TRUE(player->setupAudioOut(1, 48000));
    std::vector<float> rest = pullAll(*player, 512, 1);
    ASSERT_GT(rest.size(), 40000u);
    ASSERT_LT(rest.size(), 48000u - 512u);
    // Whatever was left of the stereo packet is dropped; every mono sample
    // that follows belongs to its own frame.
    const size_t first = 48000 - rest.size();
    for (size_t k = 0; k < rest.size(); k += 997) {
        const float left = float(first + k) / 48000.0f;
        ASSERT_NEAR(rest[k], float(M_SQRT1_2) * (left - 0.25f), 0.001f) << k;
    }
    // Nonsense formats are refused rather than dividing by zero later.
    EXPECT_FALSE(player->setupAudioOut(0, 48000));
    EXPECT_FALSE(player->setupAudioOut(2, 0));
    EXPECT_EQ(player->getOutChannels(), 1);
}

TEST(AudioPlayer, SeveralPlayersLiveSideBySide) {
    std::vector<std::unique_ptr<ofxFlimAudioPlayer>> players;
    for (int i = 0; i < 4; ++i) players.push_back(playerFor(i % 2 ? stereo44k() : stereo48k()));
    for (auto& p : players) EXPECT_NEAR(double(pullAll(*p).size()), 96000.0, 128.0);
}

}  // namespace
