#pragma once
// The audio system under ofSoundStream. The real one is RtAudio; tests install
// their own through ofSetSoundBackendFactory to script devices and record
// what a stream asked for.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ofSoundDevice.h"
#include "ofSoundStreamSettings.h"

// Fills one block on the audio thread: output holds frames x output channels
// interleaved floats, input (null without input) frames x input channels.
using ofSoundRenderFunction = std::function<void(float* output, float* input, size_t frames)>;

// What a backend actually opened.
struct ofSoundStreamFormat {
    int sampleRate = 0;
    int bufferSize = 0;
    // The audio system it opened on (UNSPECIFIED when the backend cannot say).
    ofSoundDevice::Api api = ofSoundDevice::Api::UNSPECIFIED;
};

class ofSoundBackend {
public:
    virtual ~ofSoundBackend() = default;

    virtual std::vector<ofSoundDevice> listDevices(ofSoundDevice::Api api) = 0;
    // Opens a stream as the settings ask (the default output when they name no
    // device). The backend may round the block size; it reports what it opened.
    // False when the stream cannot be opened; getOpenFailure then says why. The
    // caller logs it: a device tried again every few seconds is reported once.
    virtual bool open(const ofSoundStreamSettings& settings, ofSoundRenderFunction render,
                      ofSoundStreamFormat& opened) = 0;
    // Why the last open failed, in words; empty when it did not, or when the
    // backend cannot say (then nothing is logged about it).
    virtual std::string getOpenFailure() const { return {}; }
    // Starts the opened stream; false when it does not run.
    virtual bool start() = 0;
    // Stops and closes; no block is rendered after it returns. Safe to call twice.
    virtual void close() = 0;

    // Whether a stream watches this backend's blocks for a failed device: a
    // real device asks for blocks at its own pace, so blocks coming far faster,
    // or failing writes, mean it failed. Not for an output that cannot fail
    // (the null output) or that renders only when asked (a test's system).
    virtual bool isWatchedForFailure() const { return true; }
    // Failures the audio system reported for the running stream (a write the
    // device refused, a lost server), counted since it started. Any thread;
    // never blocks.
    virtual uint64_t getFailureCount() const { return 0; }
    // The first of them in words, for the log (empty when none).
    virtual std::string getFirstFailure() const { return {}; }
};

using ofSoundBackendFactory = std::function<std::unique_ptr<ofSoundBackend>()>;

// Replaces how streams make their backend; an empty factory restores RtAudio.
void ofSetSoundBackendFactory(ofSoundBackendFactory factory);
// A backend from the current factory.
std::unique_ptr<ofSoundBackend> ofCreateSoundBackend();
