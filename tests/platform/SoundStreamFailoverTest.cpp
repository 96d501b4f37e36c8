// A stream whose device fails while it plays: a scripted device that, like the
// client of a lost sound server, asks for blocks as fast as they can be made.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

#include "LogCapture.h"
#include "RecordingSoundBackend.h"
#include "ThreadStartFault.h"
#include "WaitUntil.h"
#include "ofBaseApp.h"
#include "ofSoundStream.h"
#include "ofSoundStreamFailover.h"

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

// Waits until the device that is listed again took over from the null
// output: it does so with blocks at its own pace, so they come 10 ms apart
// (what one block plays) while it waits.
bool deviceTakesOver(ScopedRecordingSound& sound, const std::function<bool()>& standingIn, size_t frames) {
    return waitUntil([&] { return !standingIn(); }, std::chrono::seconds(10), [&] { sound->renderBlock(frames); },
                     std::chrono::milliseconds(10));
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
    ASSERT_TRUE(deviceTakesOver(sound, [&] { return stream.isStandingIn(); }, 480));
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

namespace {

// Remembers the size of the blocks it is asked for.
class BlockSizeListener : public CountingListener {
public:
    void audioOut(float* output, int frames, int channels) override {
        lastFrames.store(frames);
        CountingListener::audioOut(output, frames, channels);
    }
    std::atomic<int> lastFrames{0};
};

// The rate at which the listener is asked for sound: the next `blocks`
// blocks times their size over the time they took (0 when they do not
// come). A busy machine delays some blocks and the output makes up for them
// at once, so only a second or more of blocks tells the rate.
double measuredRate(BlockSizeListener& app, int blocks) {
    const int before = app.calls.load();
    const auto begin = std::chrono::steady_clock::now();
    if (!waitUntil([&] { return app.calls.load() >= before + blocks; }, std::chrono::seconds(10))) return 0;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    return double(app.calls.load() - before) * app.lastFrames.load() / seconds;
}

// Whether the listener keeps being asked for blocks.
bool blocksKeepComing(CountingListener& app) {
    const int before = app.calls.load();
    return waitUntil([&] { return app.calls.load() >= before + 20; }, std::chrono::seconds(10));
}

// A stream on the scripted system's device 0, driven directly, trying an
// away device again every `retry`.
struct DirectFailover {
    explicit DirectFailover(CountingListener& app, std::chrono::milliseconds retry)
        : failover([&app](float* output, float*, size_t frames) { app.audioOut(output, int(frames), 2); }, retry) {}

    static ofSoundStreamSettings settings(int rate, int bufferSize, const ofSoundDevice* device) {
        return testing_support::makeStreamSettings(rate, bufferSize, device);
    }

    ofSoundStreamFailover failover;
};

// A failover driven directly on the scripted system's watched device 0,
// "Speakers", trying it again every 100 ms once it is away.
class DirectFailoverThreads : public ::testing::Test {
protected:
    DirectFailoverThreads() : direct(app, std::chrono::milliseconds(100)) {
        sound->watchedForFailure = true;
        setDevices(sound, {speakers});
    }

    bool openOnSpeakers() {
        ofSoundStreamFormat opened;
        return direct.failover.open(std::make_unique<testing_support::RecordingSoundBackend>(sound.system),
                                    DirectFailover::settings(48000, 480, &speakers), opened) &&
               opened.sampleRate == 48000 && opened.bufferSize == 480;
    }

    ScopedRecordingSound sound;
    const ofSoundDevice speakers = makeSoundDevice(0, "Speakers", 2, 0, true);
    testing_support::LogCapture log;
    BlockSizeListener app;
    DirectFailover direct;
};

// The device goes away; its blocks come as fast as they can be made until
// the stream stands in.
bool loseTheDevice(ScopedRecordingSound& sound, const std::function<bool()>& standingIn, size_t frames) {
    setDevices(sound, {});
    return waitUntil(standingIn, std::chrono::seconds(5), [&] { sound->renderBlock(frames); },
                     std::chrono::milliseconds(0));
}

}  // namespace

// The device opened at another rate and block size than asked: the listener
// was set up for what opened, and so is the null output in its place.
TEST(SoundStreamFailoverThreads, TheStandInPlaysAtTheRateAndBlockSizeTheDeviceOpenedWith) {
    ScopedRecordingSound sound;
    sound->watchedForFailure = true;
    sound->openableRates = {24000};
    sound->forcedOpenedRate = 48000;
    sound->roundBufferSizeTo = 480;
    setDevices(sound, {makeSoundDevice(0, "Speakers", 2, 0, true, {24000, 48000})});
    BlockSizeListener app;
    ofSoundStream stream;
    stream.setDeviceID(0);
    ASSERT_TRUE(stream.setup(&app, 2, 0, 24000, 300, 4));
    ASSERT_EQ(stream.getSampleRate(), 48000);
    ASSERT_EQ(stream.getBufferSize(), 480);

    ASSERT_TRUE(loseTheDevice(sound, [&] { return stream.isStandingIn(); }, 480));
    // 100 blocks a second of 480 frames; what was asked would be 80 of 300.
    const double rate = measuredRate(app, 100);
    EXPECT_EQ(app.lastFrames.load(), 480);
    EXPECT_NEAR(rate, 48000, 12000) << "blocks of " << app.lastFrames.load() << " frames";
    stream.close();
}

// Back, the device opens at another rate than before: handing it back would
// play the listener's sound at the wrong speed, so the null output plays on,
// and says so once. Once it opens as before, it is handed back.
TEST_F(DirectFailoverThreads, ADeviceBackAtAnotherRateIsNotHandedBack) {
    ASSERT_TRUE(openOnSpeakers());
    ASSERT_TRUE(loseTheDevice(sound, [&] { return direct.failover.isStandingIn(); }, 480));

    {
        std::lock_guard<std::mutex> lock(sound->mutex);
        sound->forcedOpenedRate = 44100;
        sound->devices = {speakers};
    }
    // Tried (and closed) three times.
    ASSERT_TRUE(waitUntil(
        [&] {
            std::lock_guard<std::mutex> lock(sound->mutex);
            return (sound->attempts.size() >= 4 && sound->closes >= 4) || sound->starts > 1;
        },
        std::chrono::seconds(10)));
    EXPECT_TRUE(direct.failover.isStandingIn());
    {
        std::lock_guard<std::mutex> lock(sound->mutex);
        EXPECT_EQ(sound->starts, 1) << "the device was started again at another rate";
    }
    EXPECT_TRUE(sound->renderBlock(480).empty()) << "the device runs";
    EXPECT_TRUE(blocksKeepComing(app)) << "the null output stopped";
    EXPECT_EQ(log.count("opens at 44100 Hz with blocks of 480 frames instead of 48000 Hz"), 1) << log.text();

    {
        std::lock_guard<std::mutex> lock(sound->mutex);
        sound->forcedOpenedRate = 0;
    }
    ASSERT_TRUE(deviceTakesOver(sound, [&] { return direct.failover.isStandingIn(); }, 480));
    EXPECT_EQ(sound->renderBlock(480)[0], 0.5f);
    EXPECT_EQ(log.count("the audio device is back"), 1) << log.text();
    direct.failover.close();
}

// A lost device that is listed but does not open yet is tried every few
// seconds: why it does not open is said once for each loss, below a warning.
TEST_F(DirectFailoverThreads, TriesThatFailAreLoggedOncePerLoss) {
    sound->refusal = "the server is not up yet";
    ASSERT_TRUE(openOnSpeakers());

    for (int loss = 1; loss <= 2; ++loss) {
        SCOPED_TRACE(loss);
        ASSERT_TRUE(loseTheDevice(sound, [&] { return direct.failover.isStandingIn(); }, 480));
        const size_t triedBefore = sound->attempts.size();
        {
            std::lock_guard<std::mutex> lock(sound->mutex);
            sound->openableRates.clear();
            sound->devices = {speakers};
        }
        ASSERT_TRUE(waitUntil(
            [&] {
                std::lock_guard<std::mutex> lock(sound->mutex);
                return sound->attempts.size() >= triedBefore + 4;
            },
            std::chrono::seconds(10)));
        EXPECT_EQ(log.count("cannot open the audio device at 48000 Hz: the server is not up yet"), loss)
            << log.text();
        {
            std::lock_guard<std::mutex> lock(sound->mutex);
            sound->openableRates = {48000};
        }
        ASSERT_TRUE(deviceTakesOver(sound, [&] { return direct.failover.isStandingIn(); }, 480));
    }
    // Warnings and errors: the two losses alone.
    EXPECT_EQ(log.linesAtLeast(OF_LOG_WARNING).size(), 2u) << log.text();
    EXPECT_EQ(log.count("the audio device failed"), 2) << log.text();
    direct.failover.close();
}

// A stream that opens while no output device is listed plays on the null
// output at the rate asked and moves to the device it asked for once that
// is listed: one chosen by name under the id it is listed with, else the
// default output; a device of another name is not taken.
TEST(SoundStreamFailoverThreads, StandingInFromTheStartMovesToTheWantedDeviceOnceListed) {
    ofSoundDevice byName;
    byName.deviceID = ofSoundDevice::DEFAULT_ID;
    byName.name = "Headphones";
    struct Case {
        const char* what;
        const ofSoundDevice* wanted;
        int openedDevice;
    };
    const Case cases[] = {
        {"the default output", nullptr, ofSoundDevice::DEFAULT_ID},
        {"a device by name", &byName, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedRecordingSound sound;
        sound->watchedForFailure = true;
        testing_support::LogCapture log;
        BlockSizeListener app;
        DirectFailover direct(app, std::chrono::milliseconds(50));
        ofSoundStreamFormat opened;
        ASSERT_TRUE(direct.failover.standInFor(DirectFailover::settings(44100, 441, c.wanted), opened));
        EXPECT_EQ(opened.sampleRate, 44100);
        EXPECT_EQ(opened.bufferSize, 441);
        EXPECT_TRUE(direct.failover.isStandingIn());
        EXPECT_TRUE(blocksKeepComing(app)) << "the null output does not play";

        // Only a device of another name: not taken.
        if (c.wanted) {
            setDevices(sound, {makeSoundDevice(0, "Speakers", 2, 0, true)});
            ASSERT_FALSE(waitUntil([&] { return !sound->attempts.empty(); }, std::chrono::milliseconds(300)));
            EXPECT_TRUE(direct.failover.isStandingIn());
        }

        setDevices(sound, {makeSoundDevice(0, "Mic", 0, 2), makeSoundDevice(1, "Speakers", 2, 0, true),
                           makeSoundDevice(2, "Headphones", 2)});
        ASSERT_TRUE(deviceTakesOver(sound, [&] { return direct.failover.isStandingIn(); }, 441));
        ASSERT_EQ(sound->attempts.size(), 1u);
        EXPECT_EQ(sound->attempts[0].deviceID, c.openedDevice);
        EXPECT_EQ(sound->attempts[0].sampleRate, 44100);
        EXPECT_EQ(sound->attempts[0].bufferSize, 441);
        // The device's blocks reach the listener; the stand-in's no longer come.
        const int atMove = app.calls.load();
        EXPECT_EQ(sound->renderBlock(441)[0], 0.5f);
        EXPECT_FALSE(waitUntil([&] { return app.calls.load() > atMove + 1; }, std::chrono::milliseconds(100)));
        EXPECT_EQ(log.count("the audio device is listed now"), 1) << log.text();
        EXPECT_TRUE(log.linesAtLeast(OF_LOG_WARNING).empty()) << log.text();
        direct.failover.close();
    }
}

// A stream with no thread to play on (the process is at its limit) does not
// start, on whichever output, closes what it opened and says that this was
// why: every other rate would fail the same way, and the settings are not at
// fault. Once threads are to be had again it plays.
TEST(SoundStreamFailoverThreads, AStreamWithoutAThreadToPlayOnFailsSayingWhy) {
    enum class Output { DEVICE, NULL_OUTPUT, STAND_IN };
    struct Case {
        const char* what;
        const char* purpose;
        Output output;
    };
    const Case cases[] = {
        {"a device no one could watch", "sound supervisor", Output::DEVICE},
        {"the null output chosen", "null sound output", Output::NULL_OUTPUT},
        {"the null output standing in", "null sound output", Output::STAND_IN},
        {"standing in with no one to look for the device", "sound supervisor", Output::STAND_IN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedRecordingSound sound;
        sound->watchedForFailure = true;
        if (c.output != Output::STAND_IN) setDevices(sound, {makeSoundDevice(0, "Speakers", 2, 0, true)});
        testing_support::LogCapture log;
        CountingListener app;
        ofSoundStream stream;
        if (c.output == Output::NULL_OUTPUT) stream.setDeviceID(ofSoundDevice::NULL_OUTPUT_ID);
        const std::string why = std::string("cannot start the ") + c.purpose + " thread: Resource temporarily unavailable";
        {
            testing_support::FailingThreadStarts failing({c.purpose});
            EXPECT_FALSE(stream.setup(&app, 2, 0, 44100, 512, 4));
            EXPECT_EQ(failing.count(), 1);
        }
        EXPECT_EQ(stream.getThreadFailure(), why);
        EXPECT_FALSE(stream.isRunning());
        EXPECT_TRUE(log.containsAtLeast(OF_LOG_ERROR, why)) << log.text();
        // Nothing plays on: the device opened was closed, and the null output,
        // which may have played a block before the failure, no longer asks.
        EXPECT_TRUE(sound->renderBlock(512).empty()) << "the device still runs";
        const int callsAtFailure = app.calls.load();
        EXPECT_FALSE(waitUntil([&] { return app.calls.load() > callsAtFailure; }, std::chrono::milliseconds(200)));

        ASSERT_TRUE(stream.setup(&app, 2, 0, 44100, 512, 4)) << log.text();
        EXPECT_TRUE(stream.getThreadFailure().empty()) << stream.getThreadFailure();
        if (c.output != Output::DEVICE) {
            EXPECT_TRUE(blocksKeepComing(app)) << "the null output does not play";
        }
        stream.close();
    }

    // A rate the device refuses is no want of threads.
    ScopedRecordingSound sound;
    setDevices(sound, {makeSoundDevice(0, "Speakers", 2, 0, true)});
    CountingListener app;
    ofSoundStream stream;
    EXPECT_FALSE(stream.setup(&app, 2, 0, 96000, 512, 4));
    EXPECT_TRUE(stream.getThreadFailure().empty()) << stream.getThreadFailure();
}
