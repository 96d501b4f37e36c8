// Every file of the bad-input corpus through the footage player (played to
// its end at real time, with its sound pulled as the sound card would) and
// through the transcoder in each render kind. A file either plays and renders
// correctly (frames, size and sound length checked with ffprobe) or is refused
// with a message; nothing crashes, hangs or reaches the network.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "AppConfig.h"
#include "CorpusSupport.h"
#include "LogCapture.h"
#include "ofxFlimVideoPlayer.h"

using namespace corpus;
using testing_support::LogCapture;

namespace {

// The program's identity (settings folder, data folder), as at its start.
class AppIdentity : public ::testing::Environment {
public:
    void SetUp() override { AppConfig::introduceToPlatform(); }
};
::testing::Environment* const appIdentity = ::testing::AddGlobalTestEnvironment(new AppIdentity);

double secondsSince(SteadyClock::time_point start) {
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

struct Played {
    bool loaded = false;
    bool ended = false;
    std::string messages;  // warnings and errors
};

// Loads the file into a player with its decoder thread and plays it once at
// real time: this thread pulls the sound in 512-frame blocks at 48 kHz and
// updates the picture between them, as the application's threads do.
Played playToTheEnd(const std::string& path) {
    Played result;
    LogCapture logs;
    {
        ofxFlimVideoPlayer player;
        player.setupAudioOut(2, 48000);
        result.loaded = player.load(path);
        if (result.loaded) {
            player.setLoop(false);
            player.play();
            std::vector<float> block(512 * 2);
            const auto start = SteadyClock::now();
            auto next = start;
            const double limit = std::max(0.0, player.getDurationMs() / 1000.0) + corpus::kDeadlineSeconds;
            while (player.getIsPlaying() && secondsSince(start) < limit) {
                player.audioOut(block.data(), 512, 2);
                player.update();
                // Paces the simulated sound card: one block every 10.7 ms.
                next += std::chrono::microseconds(512 * 1000000LL / 48000);
                std::this_thread::sleep_until(next);
            }
            result.ended = !player.getIsPlaying();
        }
    }
    for (const auto& message : logs.messagesAtLeast(OF_LOG_WARNING)) result.messages += message + "\n";
    return result;
}

Rendered render(const std::string& input, Kind kind, const testing_support::TempDir& out) {
    Rendered result;
    transcoder_fixtures::PassThroughRender pass;
    VideoTranscoder& transcoder = pass.transcoder;
    result.output = out.file(std::string("out.") + (kind == Kind::Mp4 ? "mp4" : kind == Kind::Mov ? "mov" : "tiff"));
    result.loaded = kind == Kind::Mp4   ? transcoder_fixtures::loadMp4(transcoder, input, result.output)
                    : kind == Kind::Mov ? transcoder_fixtures::loadMov(transcoder, input, result.output)
                                        : transcoder_fixtures::loadTiff(transcoder, input, result.output);
    if (!result.loaded) {
        result.error = transcoder.getError();
        return result;
    }
    const auto start = SteadyClock::now();
    while (transcoder.isLoaded() && secondsSince(start) < corpus::kDeadlineSeconds) transcoder.nextPacket();
    result.finished = !transcoder.isLoaded();
    if (!result.finished) transcoder.cancel();
    result.error = transcoder.getError();
    result.frames = transcoder.getFrameCount();
    return result;
}

}  // namespace

namespace {

class CorpusMedia : public ::testing::TestWithParam<Entry> {
protected:
    testing_support::TestWindow window{64, 48};
};

}  // namespace

TEST_P(CorpusMedia, PlaysAndRendersInEveryKindOrIsRefusedWithAMessage) {
    ASSERT_TRUE(window.ok());
    const Entry& entry = GetParam();
    const std::string path = corpus::pathOf(entry.file);
    ASSERT_TRUE(std::filesystem::exists(path)) << "make-corpus made no " << entry.file;
    const std::vector<std::string> pictures = inputPictures(path);
    const double inputSoundSeconds = durationOf(path, "a:0");

    const Played played = playToTheEnd(path);
    if (played.loaded) {
        EXPECT_TRUE(played.ended) << "playback did not end within the deadline";
    } else {
        EXPECT_FALSE(played.messages.empty()) << "the player refused the file without a message";
    }
    if (entry.outcome == Outcome::Plays) {
        EXPECT_TRUE(played.loaded) << played.messages;
    }
    if (entry.outcome == Outcome::Refused) {
        EXPECT_FALSE(played.loaded);
    }

    for (Kind kind : {Kind::Mp4, Kind::Mov, Kind::Tiff}) {
        SCOPED_TRACE(nameOf(kind));
        testing_support::TempDir out;
        const Rendered rendered = render(path, kind, out);
        if (!rendered.loaded) {
            EXPECT_FALSE(rendered.error.empty()) << "the transcoder refused the file without a reason";
            EXPECT_NE(entry.outcome, Outcome::Plays) << rendered.error;
            continue;
        }
        EXPECT_NE(entry.outcome, Outcome::Refused) << "the transcoder took a file the player must refuse";
        ASSERT_TRUE(rendered.finished) << "the render did not end within the deadline";
        if (!rendered.error.empty()) {
            // A render that failed part-way says so; only a damaged file may.
            EXPECT_NE(entry.outcome, Outcome::Plays) << rendered.error;
            continue;
        }
        checkOutput(rendered, kind, pictures, entry, inputSoundSeconds);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, CorpusMedia, ::testing::ValuesIn(corpus::entries()),
                         [](const ::testing::TestParamInfo<Entry>& info) { return corpus::testName(info.param.file); });

// Lists that name a network address: the player and the transcoder open
// inputs with the file protocol only, so the listener hears nothing.
TEST(CorpusNetwork, ListsNamingANetworkAddressNeverReachIt) {
    testing_support::TestWindow window(64, 48);
    ASSERT_TRUE(window.ok());
    corpus::SilentListener listener;
    ASSERT_TRUE(listener.ok());
    testing_support::TempDir lists;
    ASSERT_EQ(testing_support::runCommand(
                  {corpus::script(), "--network", lists.path(), std::to_string(listener.getPort())}),
              0);
    for (const std::string& file : corpus::networkFiles()) {
        SCOPED_TRACE(file);
        const std::string path = lists.path() + "/" + file;
        ASSERT_TRUE(std::filesystem::exists(path));
        const Played played = playToTheEnd(path);
        if (played.loaded) {
            EXPECT_TRUE(played.ended);
        } else {
            EXPECT_FALSE(played.messages.empty());
        }
        for (Kind kind : {Kind::Mp4, Kind::Mov, Kind::Tiff}) {
            testing_support::TempDir out;
            const Rendered rendered = render(path, kind, out);
            if (!rendered.loaded) {
                EXPECT_FALSE(rendered.error.empty());
            } else {
                EXPECT_TRUE(rendered.finished);
            }
        }
        EXPECT_FALSE(listener.wasCalled()) << file << " reached the network";
    }
}
