// The application's audio restart on the machine's real audio system. The
// test run (scripts/test) starts a sound server with a null sink, as a user's
// session has one, and says so in VELMAR_SOUND_SERVER; RtAudio must then list
// the sink, the stream must open on it at a rate of the chain, and the
// application's audioOut must be called at the block rate. Without a server
// (and without a sound card) the platform's null output takes over.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "AudioStreamPlan.h"
#include "LogCapture.h"
#include "TestWindow.h"
#include "UiFixture.h"
#include "WaitUntil.h"
#include "ofApp.h"
#include "ofNullSoundOutput.h"
#include "ofRtAudioSoundBackend.h"

namespace {

// The application, counting the blocks the stream asks it for.
class CountingApp : public ofApp {
public:
    void audioOut(float* output, int frames, int channels) override {
        if (calls.fetch_add(1) == 0) firstCall = std::chrono::steady_clock::now().time_since_epoch().count();
        totalFrames += frames;
        int seen = largestBlock.load();
        while (frames > seen && !largestBlock.compare_exchange_weak(seen, frames)) {
        }
        channelsSeen = channels;
        ofApp::audioOut(output, frames, channels);
    }
    std::atomic<int> calls{0};
    std::atomic<int64_t> totalFrames{0};
    std::atomic<int> largestBlock{0};
    std::atomic<int> channelsSeen{0};
    std::atomic<int64_t> firstCall{0};
};

// Blocks for about a second of sound keep coming, within a generous
// deadline, and no faster than real time.
void expectBlocksAtTheStreamsRate(CountingApp& app, const char* when) {
    SCOPED_TRACE(when);
    const int rate = app.soundStream.getSampleRate();
    const int block = app.soundStream.getBufferSize();
    ASSERT_GT(block, 0);
    const int blocks = rate / block;
    // From a block on: a stream that just (re)started may take a while to connect.
    const int first = app.calls.load();
    ASSERT_TRUE(testing_support::waitUntil([&] { return app.calls.load() > first; }, std::chrono::seconds(10)));
    const auto begin = std::chrono::steady_clock::now();
    const int before = app.calls.load();
    ASSERT_TRUE(testing_support::waitUntil([&] { return app.calls.load() >= before + blocks; },
                                           std::chrono::seconds(10)));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const double played = double(app.calls.load() - before) * block / rate;
    // The server may ask for its buffers ahead once; beyond that, real time.
    EXPECT_GE(seconds, played - 0.3) << "blocks came faster than they play";
}

// Blocks for about one second of sound arrive at the block rate within a
// generous deadline, each as large as the stream opened it.
void expectBlocksAtTheBlockRate(CountingApp& app) {
    ASSERT_TRUE(testing_support::waitUntil([&] { return app.calls.load() >= 1; }, std::chrono::seconds(10)));
    expectBlocksAtTheStreamsRate(app, "the first blocks");
    EXPECT_EQ(app.largestBlock.load(), app.soundStream.getBufferSize());
    EXPECT_EQ(app.channelsSeen.load(), 2);
    app.soundStream.close();
}

bool machineHasSoundCard() { return std::filesystem::exists("/dev/snd"); }

bool onPath(const std::string& program) {
    std::istringstream path(std::getenv("PATH") ? std::getenv("PATH") : "");
    for (std::string dir; std::getline(path, dir, ':');) {
        if (!dir.empty() && std::filesystem::exists(dir + "/" + program)) return true;
    }
    return false;
}

// A sound server of the test's own, started as the test run starts its
// shared one, with its socket, pid file and cookie in a temporary folder: it
// can be killed without disturbing the other tests of the run. This process
// talks to it alone while the object lives; it is killed with the object,
// however the test ends.
class PrivateSoundServer {
public:
    static constexpr const char* sinkName = "velmar_private_sink";

    PrivateSoundServer() { setenv("PULSE_SERVER", ("unix:" + dir.file("socket")).c_str(), 1); }
    ~PrivateSoundServer() {
        kill();
        unsetenv("PULSE_SERVER");
    }
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    // True once the server answers.
    bool start() {
        pulseaudio(std::string("--daemonize=yes -n --exit-idle-time=-1 --use-pid-file=yes") +
                   " --load='module-null-sink sink_name=" + sinkName + "'" +
                   " --load='module-native-protocol-unix auth-anonymous=1 socket=" + dir.file("socket") + "'" +
                   " --log-target=file:'" + dir.file("pulseaudio.log") + "'");
        return testing_support::waitUntil([&] { return running(); }, std::chrono::seconds(10), {},
                                          std::chrono::milliseconds(50));
    }
    // True once the server is gone.
    bool kill() {
        pulseaudio("--kill");
        return testing_support::waitUntil([&] { return !running(); }, std::chrono::seconds(10), {},
                                          std::chrono::milliseconds(50));
    }
    bool running() { return pulseaudio("--check") == 0; }
    // How many streams play into the server (-1 when it cannot be asked).
    int streamsPlaying() {
        std::string listed;
        if (testing_support::runCommand({"pactl", "list", "short", "sink-inputs"}, &listed) != 0) return -1;
        return int(std::count(listed.begin(), listed.end(), '\n'));
    }

private:
    int pulseaudio(const std::string& arguments) {
        const std::string runtime = dir.path();
        return testing_support::runCommand(
            {"sh", "-c",
             "XDG_RUNTIME_DIR='" + runtime + "' PULSE_RUNTIME_PATH='" + runtime + "/pulse' XDG_CONFIG_HOME='" +
                 runtime + "/config' exec pulseaudio " + arguments + " >/dev/null 2>&1"});
    }

    testing_support::TempDir dir;
};

class RealAudioPath : public ui_test::UiFixture {};

}  // namespace

TEST_F(RealAudioPath, SoundServerSinkIsListedAndPlaysAtTheBlockRate) {
    if (!std::getenv("VELMAR_SOUND_SERVER")) GTEST_SKIP() << "no sound server started for this run";

    const std::vector<ofSoundDevice> devices = ofRtAudioSoundBackend().listDevices(ofSoundDevice::Api::DEFAULT);
    const ofSoundDevice* sink = nullptr;
    for (const ofSoundDevice& d : devices) {
        if (d.outputChannels > 0 && d.isDefaultOutput) sink = &d;
    }
    ASSERT_NE(sink, nullptr) << "RtAudio lists no default output on the sound server";
    EXPECT_EQ(sink->api, ofSoundDevice::Api::PULSE);

    // The default output with the fixed chain, and the sink chosen by name
    // with its own rates.
    for (const std::string& name : {std::string(), sink->name}) {
        SCOPED_TRACE("device name: '" + name + "'");
        CountingApp app;
        // The panel as the machine's device list fills it, at its defaults
        // (44100 Hz, 512 frames, 4 buffers).
        AudioConfig* panel = make<AudioConfig>(0.f, 0.f, 1024.f, 768.f);
        panel->deviceName = name;
        app.audioConfig = panel;
        ASSERT_TRUE(app.restartAudioStream());
        const std::vector<int> chain = candidateSampleRates(44100, name.empty() ? std::vector<unsigned int>{}
                                                                                : sink->sampleRates);
        EXPECT_NE(std::find(chain.begin(), chain.end(), app.sampleRate), chain.end()) << app.sampleRate;
        EXPECT_EQ(app.sampleRate, app.soundStream.getSampleRate());
        expectBlocksAtTheBlockRate(app);
    }
}

TEST_F(RealAudioPath, WithoutASoundServerTheNullOutputPlays) {
    // A server address that leads nowhere: the client neither finds a server
    // nor starts one of its own.
    testing_support::TempDir nowhere;
    setenv("PULSE_SERVER", ("unix:" + nowhere.file("no-server")).c_str(), 1);

    const std::vector<ofSoundDevice> listed = ofSoundStream().getDeviceList();
    CountingApp app;
    ASSERT_TRUE(app.restartAudioStream());
    if (!machineHasSoundCard()) {
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(listed[0].name, ofNullSoundOutput::device().name);
        EXPECT_EQ(app.sampleRate, 44100);
    }
    expectBlocksAtTheBlockRate(app);
    unsetenv("PULSE_SERVER");
}

// The sound server goes away while the stream plays, and comes back. Writes
// to the lost server fail at once, so its client would ask for blocks as fast
// as they can be made and the footage clocked by them would run away: the
// loss must be logged once, the null output must go on at the stream's rate,
// and the stream must be back on the server's sink on its own once it returns.
TEST_F(RealAudioPath, LosingTheSoundServerKeepsRealTimeAndTheStreamComesBack) {
    if (!onPath("pulseaudio")) GTEST_SKIP() << "no pulseaudio to run a sound server of the test's own";
    PrivateSoundServer server;
    ASSERT_TRUE(server.start());

    const std::vector<ofSoundDevice> devices = ofRtAudioSoundBackend().listDevices(ofSoundDevice::Api::PULSE);
    const ofSoundDevice* sink = nullptr;
    for (const ofSoundDevice& d : devices) {
        if (d.outputChannels > 0 && d.isDefaultOutput) sink = &d;
    }
    ASSERT_NE(sink, nullptr) << "RtAudio lists no default output on the test's sound server";

    testing_support::LogCapture log;
    CountingApp app;
    AudioConfig* panel = make<AudioConfig>(0.f, 0.f, 1024.f, 768.f);
    panel->deviceName = sink->name;
    app.audioConfig = panel;
    ASSERT_TRUE(app.restartAudioStream());
    const int rate = app.soundStream.getSampleRate();
    const double blockSeconds = double(app.soundStream.getBufferSize()) / rate;
    EXPECT_FALSE(app.soundStream.isStandingIn());
    expectBlocksAtTheStreamsRate(app, "on the sink");

    const auto killed = std::chrono::steady_clock::now();
    const int callsAtKill = app.calls.load();
    ASSERT_TRUE(server.kill());
    ASSERT_TRUE(testing_support::waitUntil([&] { return app.soundStream.isStandingIn(); }, std::chrono::seconds(5)));
    expectBlocksAtTheStreamsRate(app, "without the server");
    // Over the whole outage the blocks ran at most a second ahead of real
    // time (the most a device's buffers may hold), however fast the lost
    // server's client asked.
    const double outage = std::chrono::duration<double>(std::chrono::steady_clock::now() - killed).count();
    EXPECT_LE((app.calls.load() - callsAtKill) * blockSeconds, outage + 1.0 + 0.3);
    EXPECT_TRUE(app.soundStream.isRunning());
    EXPECT_EQ(app.soundStream.getSampleRate(), rate);
    EXPECT_EQ(log.count("the audio device failed"), 1);

    ASSERT_TRUE(server.start());
    ASSERT_TRUE(testing_support::waitUntil([&] { return !app.soundStream.isStandingIn(); }, std::chrono::seconds(15)));
    expectBlocksAtTheStreamsRate(app, "on the sink again");
    EXPECT_EQ(app.soundStream.getSampleRate(), rate);
    EXPECT_EQ(log.count("the audio device is back"), 1);
    // The loss, once: no line for each failed write or each try to reopen. A
    // try made before the server was up again (on a busy machine it can take
    // seconds to start) is told once, below a warning.
    EXPECT_EQ(log.count("the audio device failed"), 1);
    EXPECT_EQ(log.linesAtLeast(OF_LOG_WARNING).size(), 1u) << log.text();
    EXPECT_LE(log.count("cannot open the audio device"), 1) << log.text();
    app.soundStream.close();
}

// The sound server starts after the program: the stream opened without any
// output device starts on the null output and, with "Use system default"
// ticked, moves to the server's default output once the server is up, says
// so once, and plays there at real time.
TEST_F(RealAudioPath, ASoundServerStartedLaterGetsTheStream) {
    if (!onPath("pulseaudio")) GTEST_SKIP() << "no pulseaudio to run a sound server of the test's own";
    if (machineHasSoundCard()) GTEST_SKIP() << "a sound card is listed without a sound server";
    PrivateSoundServer server;

    testing_support::LogCapture log;
    CountingApp app;
    AudioConfig* panel = make<AudioConfig>(0.f, 0.f, 1024.f, 768.f);
    panel->systemDefaultCheckbox->selected = true;
    panel->autoDetect();
    ASSERT_EQ(panel->deviceName, ofNullSoundOutput::device().name);
    app.audioConfig = panel;
    ASSERT_TRUE(app.restartAudioStream());
    EXPECT_TRUE(app.soundStream.isStandingIn());

    ASSERT_TRUE(server.start());
    ASSERT_TRUE(testing_support::waitUntil([&] { return !app.soundStream.isStandingIn(); }, std::chrono::seconds(15)))
        << log.text();
    expectBlocksAtTheStreamsRate(app, "on the server's default output");
    if (onPath("pactl")) {
        EXPECT_EQ(server.streamsPlaying(), 1);
    }
    EXPECT_EQ(app.soundStream.getSampleRate(), app.sampleRate);
    EXPECT_EQ(log.count("the audio device is listed now"), 1) << log.text();
    EXPECT_TRUE(log.linesAtLeast(OF_LOG_WARNING).empty()) << log.text();
    app.soundStream.close();
}
