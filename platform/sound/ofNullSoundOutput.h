#pragma once
// The output of a machine without a sound card: a thread that asks the
// listener for blocks at the stream's block rate and discards them, so
// everything driven by the audio clock keeps running.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ofSoundBackend.h"

class ofNullSoundOutput : public ofSoundBackend {
public:
    // The one device this output offers: "Null output", stereo, default.
    static ofSoundDevice device();

    ofNullSoundOutput() = default;
    ~ofNullSoundOutput() override;

    std::vector<ofSoundDevice> listDevices(ofSoundDevice::Api api) override;
    bool open(const ofSoundStreamSettings& settings, ofSoundRenderFunction render,
              ofSoundStreamFormat& opened) override;
    // False, with getOpenFailure saying why, when its thread cannot start.
    bool start() override;
    void close() override;
    std::string getOpenFailure() const override { return openFailure; }
    // Paced by its own clock; nothing in it can fail.
    bool isWatchedForFailure() const override { return false; }

private:
    void run();

    ofSoundRenderFunction render;
    int sampleRate = 0;
    int bufferSize = 0;
    std::string openFailure;
    std::vector<float> output;
    std::vector<float> input;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopRequested = false;
};
