// A stream whose device fails while it plays: a scripted device that, like the
// client of a lost sound server, asks for blocks as fast as they can be made.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "LogCapture.h"
#include "RecordingSoundBackend.h"
#include "WaitUntil.h"
#include "ofBaseApp.h"
#include "ofSoundStream.h"

using testing_support::makeSoundDevice;
using testing_support::ScopedRecordingSound;

namespace {

class CountingListener : public ofBaseApp {
public:
    void audioOut(float* output, int frames, int channels) override {
        for (int i = 0; i < frames * channels; ++i) output[i] = 0.5f;
        calls.fetch_add(1);
    }
    std::atomic<int> calls{0};
};

void setDevices(ScopedRecordingSound& sound, std::vector<ofSoundDevice> devices) {
    std::lock_guard<std::mutex> lock(sound->mutex);
    sound->devices = std::move(devices);
}

}  // namespace

TEST(SoundStreamFailoverThreads, ARunawayDeviceIsReplacedAtTheStreamsRateUntilItIsBack) {
    ScopedRecordingSound sound;
    sound->watchedForFailure = true;
    const ofSoundDevice speakers = makeSoundDevice(0, "Speakers", 2, 0, true);
    setDevices(sound, {speakers});
    testing_support::LogCapture log;
    CountingListener app;
    ofSoundStream stream;
    stream.setDeviceID(0);
    ASSERT_TRUE(stream.setup(&app, 2, 0, 48000, 480, 4));  // 100 blocks a second
    EXPECT_FALSE(stream.isStandingIn());

    // The device goes away; its blocks come as fast as they can be made.
    setDevices(sound, {});
    std::vector<float> lastBlock;
    ASSERT_TRUE(waitUntil([&] { return stream.isStandingIn(); }, std::chrono::seconds(5),
                          [&] { lastBlock = sound->renderBlock(480); }, std::chrono::milliseconds(0)));
    // The listener got no more than a second of the runaway blocks (what a
    // device's buffers may hold ahead), plus the stand-in's first blocks.
    EXPECT_LE(app.calls.load(), 100 + 1 + 20);
    EXPECT_TRUE(stream.isRunning());
    EXPECT_EQ(stream.getSampleRate(), 48000);
    EXPECT_EQ(stream.getBufferSize(), 480);

    // The stand-in plays at the stream's rate.
    const int before = app.calls.load();
    const auto begin = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitUntil([&] { return app.calls.load() >= before + 50; }, std::chrono::seconds(5)));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    EXPECT_NEAR(seconds, 0.5, 0.2);

    // Back: the stream opens it again, as it was opened, on its own.
    setDevices(sound, {speakers});
    ASSERT_TRUE(waitUntil([&] { return !stream.isStandingIn(); }, std::chrono::seconds(10)));
    ASSERT_EQ(sound->attempts.size(), 2u);
    EXPECT_EQ(sound->attempts.back().deviceID, 0);
    EXPECT_EQ(sound->attempts.back().sampleRate, 48000);
    EXPECT_EQ(sound->attempts.back().bufferSize, 480);
    EXPECT_EQ(sound->attempts.back().numBuffers, 4);
    // Its blocks reach the listener again, and the stand-in's no longer come.
    const int atReturn = app.calls.load();
    EXPECT_EQ(sound->renderBlock(480)[0], 0.5f);
    EXPECT_FALSE(waitUntil([&] { return app.calls.load() > atReturn + 1; }, std::chrono::milliseconds(100)));

    EXPECT_EQ(log.count("the audio device failed"), 1);
    EXPECT_EQ(log.count("the audio device is back"), 1);
    stream.close();
}
