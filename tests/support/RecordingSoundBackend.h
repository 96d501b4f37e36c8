#pragma once
// A scripted audio system for tests: a device list, the rates that open, and a
// record of every stream a test's code asked for. Blocks are rendered only when
// the test calls renderBlock, on the test's own thread.
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "ofSoundBackend.h"

namespace testing_support {

struct SoundOpenAttempt {
    int sampleRate = 0;
    int bufferSize = 0;
    int numBuffers = 0;
    int outChannels = 0;
    int inChannels = 0;
    int deviceID = ofSoundDevice::DEFAULT_ID;  // DEFAULT_ID when no device was named
};

struct RecordingSoundSystem {
    // Scripted behaviour.
    std::vector<ofSoundDevice> devices;
    std::set<int> openableRates{44100, 48000};  // other rates fail to open
    bool startSucceeds = true;
    int roundBufferSizeTo = 0;   // when set, the opened block size is a multiple of it
    int forcedOpenedRate = 0;    // when set, a stream opens at this rate whatever was asked
    std::string refusal;         // why a refused open failed, as the backend says it (empty: it cannot say)
    // Blocks come only when a test renders them, as fast as it likes: unless
    // set, the stream does not watch them for a failed device.
    bool watchedForFailure = false;

    // Record.
    std::vector<SoundOpenAttempt> attempts;
    int starts = 0;
    int closes = 0;

    // The running stream's block function (empty when none runs).
    ofSoundRenderFunction render;
    int openChannels = 0;

    // Renders one block the way the audio thread would, into a buffer that
    // starts out full of garbage; returns the block as the listener left it.
    std::vector<float> renderBlock(size_t frames) {
        ofSoundRenderFunction fn;
        int channels = 0;
        {
            std::lock_guard<std::mutex> lock(mutex);
            fn = render;
            channels = openChannels;
        }
        std::vector<float> block(frames * size_t(channels), 123.f);
        if (fn) fn(block.data(), nullptr, frames);
        return block;
    }

    std::mutex mutex;
};

class RecordingSoundBackend : public ofSoundBackend {
public:
    explicit RecordingSoundBackend(std::shared_ptr<RecordingSoundSystem> s) : system(std::move(s)) {}
    ~RecordingSoundBackend() override { close(); }

    std::vector<ofSoundDevice> listDevices(ofSoundDevice::Api) override {
        std::lock_guard<std::mutex> lock(system->mutex);
        return system->devices;
    }

    bool open(const ofSoundStreamSettings& settings, ofSoundRenderFunction fn, ofSoundStreamFormat& opened) override {
        std::lock_guard<std::mutex> lock(system->mutex);
        SoundOpenAttempt attempt;
        attempt.sampleRate = settings.sampleRate;
        attempt.bufferSize = settings.bufferSize;
        attempt.numBuffers = settings.numBuffers;
        attempt.outChannels = settings.numOutputChannels;
        attempt.inChannels = settings.numInputChannels;
        if (const ofSoundDevice* device = settings.getOutDevice()) attempt.deviceID = device->deviceID;
        system->attempts.push_back(attempt);
        openFailure.clear();
        if (!system->openableRates.count(settings.sampleRate)) {
            openFailure = system->refusal;
            return false;
        }
        opened.sampleRate = system->forcedOpenedRate ? system->forcedOpenedRate : settings.sampleRate;
        opened.bufferSize = settings.bufferSize;
        if (system->roundBufferSizeTo > 0) {
            const int step = system->roundBufferSizeTo;
            opened.bufferSize = (settings.bufferSize + step - 1) / step * step;
        }
        pendingRender = std::move(fn);
        pendingChannels = settings.numOutputChannels;
        return true;
    }

    std::string getOpenFailure() const override { return openFailure; }

    bool start() override {
        std::lock_guard<std::mutex> lock(system->mutex);
        ++system->starts;
        if (!system->startSucceeds || !pendingRender) return false;
        system->render = pendingRender;
        system->openChannels = pendingChannels;
        running = true;
        return true;
    }

    bool isWatchedForFailure() const override {
        std::lock_guard<std::mutex> lock(system->mutex);
        return system->watchedForFailure;
    }

    void close() override {
        std::lock_guard<std::mutex> lock(system->mutex);
        if (!pendingRender && !running) return;
        ++system->closes;
        if (running) {
            system->render = nullptr;
            system->openChannels = 0;
        }
        running = false;
        pendingRender = nullptr;
    }

private:
    std::shared_ptr<RecordingSoundSystem> system;
    ofSoundRenderFunction pendingRender;
    int pendingChannels = 0;
    std::string openFailure;
    bool running = false;
};

// Installs a recording system as every new stream's backend while it lives.
class ScopedRecordingSound {
public:
    ScopedRecordingSound() : system(std::make_shared<RecordingSoundSystem>()) {
        auto s = system;
        ofSetSoundBackendFactory([s] { return std::make_unique<RecordingSoundBackend>(s); });
    }
    ~ScopedRecordingSound() { ofSetSoundBackendFactory(nullptr); }
    ScopedRecordingSound(const ScopedRecordingSound&) = delete;
    ScopedRecordingSound& operator=(const ScopedRecordingSound&) = delete;

    RecordingSoundSystem& operator*() { return *system; }
    RecordingSoundSystem* operator->() { return system.get(); }

    std::shared_ptr<RecordingSoundSystem> system;
};

// A device as an audio system would list it.
inline ofSoundDevice makeSoundDevice(int id, const std::string& name, unsigned int outputs, unsigned int inputs = 0,
                                     bool isDefaultOutput = false, std::vector<unsigned int> rates = {44100, 48000}) {
    ofSoundDevice d;
    d.deviceID = id;
    d.name = name;
    d.outputChannels = outputs;
    d.inputChannels = inputs;
    d.isDefaultOutput = isDefaultOutput;
    d.sampleRates = std::move(rates);
    return d;
}

// Stereo output settings with four buffers, on `device` when one is given.
inline ofSoundStreamSettings makeStreamSettings(int rate, int bufferSize, const ofSoundDevice* device = nullptr) {
    ofSoundStreamSettings s;
    s.numOutputChannels = 2;
    s.sampleRate = rate;
    s.bufferSize = bufferSize;
    s.numBuffers = 4;
    if (device) s.setOutDevice(*device);
    return s;
}

}  // namespace testing_support
