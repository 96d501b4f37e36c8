#pragma once
// The audio system under ofSoundStream. The real one is RtAudio; tests install
// their own through ofSetSoundBackendFactory to script devices and record
// what a stream asked for.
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
};

class ofSoundBackend {
public:
    virtual ~ofSoundBackend() = default;

    virtual std::vector<ofSoundDevice> listDevices(ofSoundDevice::Api api) = 0;
    // Opens a stream as the settings ask (the default output when they name no
    // device). The backend may round the block size; it reports what it opened.
    // False, with a log line, when the stream cannot be opened.
    virtual bool open(const ofSoundStreamSettings& settings, ofSoundRenderFunction render,
                      ofSoundStreamFormat& opened) = 0;
    // Starts the opened stream; false when it does not run.
    virtual bool start() = 0;
    // Stops and closes; no block is rendered after it returns. Safe to call twice.
    virtual void close() = 0;
};

using ofSoundBackendFactory = std::function<std::unique_ptr<ofSoundBackend>()>;

// Replaces how streams make their backend; an empty factory restores RtAudio.
void ofSetSoundBackendFactory(ofSoundBackendFactory factory);
// A backend from the current factory.
std::unique_ptr<ofSoundBackend> ofCreateSoundBackend();
