#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "MachineClock.h"
#include "RecordingSoundBackend.h"
#include "WaitUntil.h"
#include "ofBaseApp.h"
#include "ofRtAudioSoundBackend.h"
#include "ofSoundStream.h"

using testing_support::MachineClock;
using testing_support::makeSoundDevice;
using testing_support::ScopedRecordingSound;

namespace {

// Counts blocks and remembers what each call received.
class CountingApp : public ofBaseApp {
public:
    void audioOut(float* output, int frames, int channels) override {
        bool silent = true;
        for (int i = 0; i < frames * channels; ++i) silent = silent && output[i] == 0.f;
        for (int i = 0; i < frames * channels; ++i) output[i] = 0.25f;
        std::lock_guard<std::mutex> lock(mutex);
        ++calls;
        lastFrames = frames;
        lastChannels = channels;
        allSilent = allSilent && silent;
        threads.insert(std::this_thread::get_id());
        times.push_back(std::chrono::steady_clock::now());
    }
    int callCount() {
        std::lock_guard<std::mutex> lock(mutex);
        return calls;
    }

    std::mutex mutex;
    int calls = 0;
    int lastFrames = 0;
    int lastChannels = 0;
    bool allSilent = true;
    std::set<std::thread::id> threads;
    std::vector<std::chrono::steady_clock::time_point> times;  // when each call came
};

bool listsNullOutput(const std::vector<ofSoundDevice>& devices) {
    for (auto& d : devices) {
        if (d.name == "Null output") return true;
    }
    return false;
}

}  // namespace

TEST(SoundStream, DeviceListHoldsNullOutputOnlyWithoutRealOutputs) {
    ScopedRecordingSound sound;
    ofSoundStream stream;

    sound->devices = {makeSoundDevice(0, "Mic", 0, 2), makeSoundDevice(1, "Speakers", 2, 0, true)};
    auto withOutput = stream.getDeviceList();
    ASSERT_EQ(withOutput.size(), 2u);
    EXPECT_FALSE(listsNullOutput(withOutput));
    EXPECT_EQ(withOutput[1].name, "Speakers");
    EXPECT_EQ(withOutput[1].deviceID, 1);

    sound->devices = {makeSoundDevice(0, "Mic", 0, 2)};
    auto inputOnly = stream.getDeviceList();
    ASSERT_EQ(inputOnly.size(), 2u);
    EXPECT_EQ(inputOnly[0].name, "Mic");
    EXPECT_EQ(inputOnly[1].name, "Null output");
    EXPECT_EQ(inputOnly[1].outputChannels, 2u);
    EXPECT_TRUE(inputOnly[1].isDefaultOutput);

    sound->devices.clear();
    auto none = stream.getDeviceList(ofSoundDevice::Api::DEFAULT);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].name, "Null output");
    EXPECT_EQ(none[0].deviceID, ofSoundDevice::NULL_OUTPUT_ID);
    EXPECT_FALSE(none[0].sampleRates.empty());
}

TEST(SoundStream, SetupRecordsEachAttemptAndSucceedsOnlyWhenStarted) {
    ScopedRecordingSound sound;
    sound->devices = {makeSoundDevice(0, "Speakers", 2, 0, true), makeSoundDevice(3, "Interface", 8)};
    CountingApp app;

    struct Case {
        int rate;
        bool startSucceeds;
        bool expected;
    };
    const Case cases[] = {
        {96000, true, false},  // the device refuses the rate
        {48000, false, false}, // opens but does not start
        {44100, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        sound->startSucceeds = c.startSucceeds;
        ofSoundStream stream;
        stream.setDeviceID(3);
        EXPECT_EQ(stream.setup(&app, 2, 0, c.rate, 512, 4), c.expected);
        EXPECT_EQ(stream.isRunning(), c.expected);
        EXPECT_EQ(stream.getSampleRate(), c.expected ? c.rate : 0);
        const auto& attempt = sound->attempts.back();
        EXPECT_EQ(attempt.sampleRate, c.rate);
        EXPECT_EQ(attempt.bufferSize, 512);
        EXPECT_EQ(attempt.numBuffers, 4);
        EXPECT_EQ(attempt.outChannels, 2);
        EXPECT_EQ(attempt.inChannels, 0);
        EXPECT_EQ(attempt.deviceID, 3);
    }
    EXPECT_EQ(sound->attempts.size(), 3u);
    // A stream that opened but failed to start was closed again.
    EXPECT_EQ(sound->starts, 2);
    EXPECT_GE(sound->closes, 1);
}

TEST(SoundStream, ReportsWhatTheBackendActuallyOpened) {
    ScopedRecordingSound sound;
    sound->devices = {makeSoundDevice(0, "Speakers", 2, 0, true)};
    sound->roundBufferSizeTo = 256;
    sound->forcedOpenedRate = 48000;
    CountingApp app;

    ofSoundStreamSettings settings;
    settings.numOutputChannels = 2;
    settings.sampleRate = 44100;
    settings.bufferSize = 300;
    settings.numBuffers = 2;
    settings.setOutListener(&app);
    settings.setOutDevice(sound->devices[0]);
    ASSERT_NE(settings.getOutDevice(), nullptr);
    EXPECT_EQ(settings.getOutDevice()->name, "Speakers");

    ofSoundStream stream;
    ASSERT_TRUE(stream.setup(settings));
    EXPECT_EQ(stream.getSampleRate(), 48000);
    EXPECT_EQ(stream.getBufferSize(), 512);
    EXPECT_EQ(sound->attempts.back().deviceID, 0);
    EXPECT_EQ(sound->attempts.back().numBuffers, 2);
}

TEST(SoundStream, ListenerGetsZeroedInterleavedBlocksUntilClose) {
    ScopedRecordingSound sound;
    sound->devices = {makeSoundDevice(0, "Speakers", 2, 0, true)};
    CountingApp app;
    ofSoundStream stream;
    ASSERT_TRUE(stream.setup(&app, 2, 0, 48000, 64, 4));

    for (int i = 0; i < 3; ++i) {
        auto block = sound->renderBlock(64);
        ASSERT_EQ(block.size(), 128u);
        EXPECT_EQ(block[0], 0.25f);  // the listener's samples reach the device
    }
    EXPECT_EQ(app.calls, 3);
    EXPECT_TRUE(app.allSilent);  // the device's garbage never reaches the listener
    EXPECT_EQ(app.lastFrames, 64);
    EXPECT_EQ(app.lastChannels, 2);

    stream.close();
    EXPECT_FALSE(stream.isRunning());
    EXPECT_EQ(stream.getSampleRate(), 0);
    sound->renderBlock(64);
    EXPECT_EQ(app.calls, 3);
}

TEST(SoundStream, ReplacingARunningStreamClosesIt) {
    ScopedRecordingSound sound;
    sound->devices = {makeSoundDevice(0, "Speakers", 2, 0, true)};
    CountingApp app;
    ofSoundStream stream;
    ASSERT_TRUE(stream.setup(&app, 2, 0, 44100, 256, 4));
    stream = ofSoundStream();
    EXPECT_FALSE(stream.isRunning());
    EXPECT_EQ(sound->closes, 1);
    sound->renderBlock(256);
    EXPECT_EQ(app.calls, 0);
}

TEST(SoundStream, InvalidParametersAreRefusedWithoutTouchingTheDevice) {
    ScopedRecordingSound sound;
    sound->devices = {makeSoundDevice(0, "Speakers", 2, 0, true)};
    CountingApp app;
    ofSoundStream stream;
    EXPECT_FALSE(stream.setup(&app, 2, 0, 0, 512, 4));
    EXPECT_FALSE(stream.setup(&app, 2, 0, 44100, 0, 4));
    EXPECT_FALSE(stream.setup(&app, 0, 0, 44100, 512, 4));
    EXPECT_TRUE(sound->attempts.empty());
}

// A null output opened for a second's worth of blocks, beside a clock of the
// test that wakes as often.
struct PacedNullOutput {
    PacedNullOutput(int rate, int bufferSize)
        : rate(rate), bufferSize(bufferSize), machine(std::chrono::duration<double>(double(bufferSize) / rate)) {}
    // Opens the stream; the time just before is what its blocks are timed from.
    bool setup() {
        opened = std::chrono::steady_clock::now();
        return stream.setup(&app, 2, 0, rate, bufferSize, 4);
    }
    const int rate;
    const int bufferSize;
    MachineClock machine;
    CountingApp app;
    ofSoundStream stream;
    std::chrono::steady_clock::time_point opened;
};

// The null output asks for a block every block's time from its start, so the
// n-th block after it comes no sooner than n blocks' time after the stream
// was opened, however busy the machine: that side of the bound is tight. A
// busy machine only makes blocks late (and one held back over half a second
// moves the schedule on), so the other side allows what the machine held
// back the test's clock meanwhile. After closing, no block comes.
static void expectNullOutputPaces(PacedNullOutput& out) {
    CountingApp& app = out.app;
    const int blocks = out.rate / out.bufferSize;
    ASSERT_TRUE(waitUntil([&] { return app.callCount() > blocks; }, std::chrono::seconds(5)))
        << app.callCount() << " blocks in 5 s";
    std::chrono::steady_clock::time_point last;
    {
        std::lock_guard<std::mutex> lock(app.mutex);
        last = app.times[size_t(blocks)];
    }
    const double seconds = std::chrono::duration<double>(last - out.opened).count();
    const double planned = double(blocks) * out.bufferSize / out.rate;
    const double stalled = out.machine.totalStallWithin(out.opened, last);
    const double longest = out.machine.longestStallWithin(out.opened, last);
    std::printf("%d blocks of %d frames at %d Hz: %.3f s after the stream was opened, %.3f s planned; the "
                "machine held the test's clock back %.3f s in all, %.3f s at the longest\n",
                blocks, out.bufferSize, out.rate, seconds, planned, stalled, longest);
    EXPECT_GE(seconds, planned - 0.001) << "blocks came faster than the block rate";
    EXPECT_LE(seconds, planned + 0.2 + stalled) << "blocks came slower than the block rate by more than the "
                                                << stalled << " s the machine held the test's clock back";

    out.stream.close();
    const int atClose = app.callCount();
    EXPECT_FALSE(waitUntil([&] { return app.callCount() != atClose; }, std::chrono::milliseconds(100)));

    std::lock_guard<std::mutex> lock(app.mutex);
    EXPECT_TRUE(app.allSilent);
    EXPECT_EQ(app.lastFrames, out.bufferSize);
    EXPECT_EQ(app.lastChannels, 2);
    ASSERT_EQ(app.threads.size(), 1u);
    EXPECT_NE(*app.threads.begin(), std::this_thread::get_id());
}

TEST(NullOutputThreads, RunsAtTheBlockRateWhenNoOutputExists) {
    ScopedRecordingSound sound;  // a machine with only a microphone
    sound->devices = {makeSoundDevice(0, "Mic", 0, 2)};
    PacedNullOutput out(48000, 480);
    ASSERT_TRUE(out.setup());
    EXPECT_TRUE(sound->attempts.empty());  // the real system was never asked to open
    EXPECT_EQ(out.stream.getSampleRate(), 48000);
    EXPECT_EQ(out.stream.getBufferSize(), 480);
    expectNullOutputPaces(out);
}

TEST(NullOutputThreads, ChosenFromTheListRuns) {
    ScopedRecordingSound sound;
    ofSoundStream lister;
    ofSoundStreamSettings settings;
    for (const auto& device : lister.getDeviceList()) settings.setOutDevice(device);
    ASSERT_NE(settings.getOutDevice(), nullptr);
    ASSERT_EQ(settings.getOutDevice()->name, "Null output");

    PacedNullOutput out(44100, 512);
    out.stream.setDeviceID(settings.getOutDevice()->deviceID);
    ASSERT_TRUE(out.setup());
    expectNullOutputPaces(out);
}

// The machine's own audio system: the null output appears exactly when it has no output device.
TEST(NullOutputThreads, SystemDevicesListItOnlyWithoutOutputs) {
    const auto real = ofRtAudioSoundBackend().listDevices(ofSoundDevice::Api::DEFAULT);
    bool hasOutput = false;
    for (auto& d : real) hasOutput = hasOutput || d.outputChannels > 0;

    const auto listed = ofSoundStream().getDeviceList();
    EXPECT_EQ(listsNullOutput(listed), !hasOutput);
    if (hasOutput) return;

    // Without a sound card the default output is the null output, and it plays.
    CountingApp app;
    ofSoundStream stream;
    ASSERT_TRUE(stream.setup(&app, 2, 0, 44100, 512, 4));
    EXPECT_TRUE(waitUntil([&] { return app.callCount() > 5; }, std::chrono::seconds(5)));
    stream.close();
}
