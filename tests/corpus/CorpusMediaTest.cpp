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

using corpus::Entry;
using corpus::Outcome;
using corpus::SteadyClock;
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

// ffprobe on a file that may well be broken: its output, empty on failure.
std::string probeQuietly(const std::string& path, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"ffprobe", "-v", "quiet"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(path);
    std::string out;
    if (testing_support::runCommand(argv, &out) != 0) return "";
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// The input's pictures: each one's "width,height,format" in decoding order.
std::vector<std::string> inputPictures(const std::string& path) {
    std::vector<std::string> pictures;
    for (const std::string& line : transcoder_fixtures::lines(probeQuietly(
             path, {"-select_streams", "v:0", "-show_entries", "frame=width,height,pix_fmt", "-of", "csv=p=0"}))) {
        // Side data may follow the three fields on some lines.
        size_t end = 0;
        for (int field = 0; field < 3 && end != std::string::npos; ++field) end = line.find(',', end ? end + 1 : 0);
        pictures.push_back(line.substr(0, end));
    }
    return pictures;
}

double durationOf(const std::string& path, const std::string& stream) {
    const std::string text =
        probeQuietly(path, {"-select_streams", stream, "-show_entries", "stream=duration", "-of", "csv=p=0"});
    return text.empty() || text == "N/A" ? -1 : std::atof(text.c_str());
}

int countedFrames(const std::string& path) {
    const std::string text = probeQuietly(
        path, {"-count_frames", "-select_streams", "v:0", "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0"});
    return text.empty() ? -1 : std::atoi(text.c_str());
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

enum class Kind { Mp4, Mov, Tiff };
const char* nameOf(Kind kind) { return kind == Kind::Mp4 ? "MP4" : kind == Kind::Mov ? "MOV" : "TIFF"; }

struct Rendered {
    bool loaded = false;
    bool finished = false;  // the render ended by itself within the deadline
    std::string error;
    int frames = 0;
    std::string output;
};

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

int evenAbove(int n) { return (n + 1) / 2 * 2; }

// What a finished render wrote matches what it said and what the footage holds.
void checkOutput(const Rendered& rendered, Kind kind, const std::vector<std::string>& pictures, const Entry& entry,
                 double inputSoundSeconds) {
    SCOPED_TRACE(nameOf(kind));
    ASSERT_FALSE(pictures.empty());
    int width = 0, height = 0;
    ASSERT_EQ(std::sscanf(pictures.front().c_str(), "%d,%d", &width, &height), 2) << pictures.front();
    if (entry.outcome == Outcome::Plays) {
        const int expected =
            entry.firstSizeOnly
                ? int(std::count(pictures.begin(), pictures.end(), pictures.front()))
                : int(pictures.size());
        EXPECT_EQ(rendered.frames, expected) << "pictures rendered against pictures in the footage";
    }
    EXPECT_GT(rendered.frames, 0);
    if (kind == Kind::Tiff) {
        int files = 0;
        for (const auto& item : std::filesystem::directory_iterator(rendered.output))
            files += item.path().extension() == ".tiff";
        EXPECT_EQ(files, rendered.frames);
        const std::string first = rendered.output + "/out_00000.tiff";
        const auto size = transcoder_fixtures::lines(probeQuietly(
            first, {"-select_streams", "v:0", "-show_entries", "stream=width,height", "-of", "csv=p=0"}));
        ASSERT_EQ(size.size(), 1u) << first;
        EXPECT_EQ(size[0], std::to_string(width) + "," + std::to_string(height));
        return;
    }
    EXPECT_EQ(countedFrames(rendered.output), rendered.frames);
    const auto size = transcoder_fixtures::lines(probeQuietly(
        rendered.output, {"-select_streams", "v:0", "-show_entries", "stream=width,height", "-of", "csv=p=0"}));
    ASSERT_EQ(size.size(), 1u);
    // H.264 in 4:2:0 takes even sizes: a picture is grown by its last column or row.
    const int outWidth = kind == Kind::Mp4 ? evenAbove(width) : width;
    const int outHeight = kind == Kind::Mp4 ? evenAbove(height) : height;
    EXPECT_EQ(size[0], std::to_string(outWidth) + "," + std::to_string(outHeight));
    const double videoSeconds = durationOf(rendered.output, "v:0");
    const double soundSeconds = durationOf(rendered.output, "a:0");
    ASSERT_GT(videoSeconds, 0);
    ASSERT_GT(soundSeconds, 0) << "a render always has a sound track";
    if (entry.outcome != Outcome::Plays) return;
    // The sound runs as long as the pictures, or as the footage's own sound
    // where that runs on: within one AAC frame and one picture.
    const double tolerance = 1024.0 / 44100 + videoSeconds / std::max(1, rendered.frames) + 1e-3;
    EXPECT_GT(soundSeconds, videoSeconds - tolerance);
    EXPECT_LT(soundSeconds, std::max(videoSeconds, inputSoundSeconds) + tolerance);
}

}  // namespace

// Test names carry the file's name; this prints it in messages too.
namespace corpus {
void PrintTo(const Entry& entry, std::ostream* out) { *out << entry.file; }
}  // namespace corpus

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
