// The application's audio restart on the machine's real audio system. The
// test run (scripts/test) starts a sound server with a null sink, as a user's
// session has one, and says so in VELMAR_SOUND_SERVER; RtAudio must then list
// the sink, the stream must open on it at a rate of the chain, and the
// application's audioOut must be called at the block rate. Without a server
// (and without a sound card) the platform's null output takes over.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "AudioStreamPlan.h"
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

// Blocks for about one second of sound arrive no faster than real time and
// within a generous deadline, each as large as the stream opened it.
void expectBlocksAtTheBlockRate(CountingApp& app) {
    const int rate = app.soundStream.getSampleRate();
    const int block = app.soundStream.getBufferSize();
    ASSERT_GT(block, 0);
    const int blocks = rate / block;
    ASSERT_TRUE(testing_support::waitUntil([&] { return app.calls.load() >= 1; }, std::chrono::seconds(10)));
    const auto begin = std::chrono::steady_clock::now();
    const int before = app.calls.load();
    ASSERT_TRUE(testing_support::waitUntil([&] { return app.calls.load() >= before + blocks; },
                                           std::chrono::seconds(10)));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const double played = double(app.calls.load() - before) * block / rate;
    // The server may ask for its buffers ahead once; beyond that, real time.
    EXPECT_GE(seconds, played - 0.3) << "blocks came faster than they play";
    EXPECT_EQ(app.largestBlock.load(), block);
    EXPECT_EQ(app.channelsSeen.load(), 2);
    app.soundStream.close();
}

bool machineHasSoundCard() { return std::filesystem::exists("/dev/snd"); }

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
