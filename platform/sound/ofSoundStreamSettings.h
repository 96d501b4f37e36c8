#pragma once
// What a sound stream should open: devices, channels, rate, block size and listeners.
#include <optional>

#include "ofBaseApp.h"
#include "ofSoundDevice.h"

class ofSoundStreamSettings {
public:
    int numOutputChannels = 0;
    int numInputChannels = 0;
    int sampleRate = 44100;
    int bufferSize = 256;  // frames per block
    int numBuffers = 4;

    // The output device; without one the system's default output opens.
    void setOutDevice(const ofSoundDevice& device);
    // Null when no output device was chosen.
    const ofSoundDevice* getOutDevice() const;
    void setInDevice(const ofSoundDevice& device);
    const ofSoundDevice* getInDevice() const;

    void setApi(ofSoundDevice::Api value) { api = value; }
    ofSoundDevice::Api getApi() const { return api; }

    void setOutListener(ofBaseSoundOutput* listener) { outListener = listener; }
    void setInListener(ofBaseSoundInput* listener) { inListener = listener; }
    ofBaseSoundOutput* getOutListener() const { return outListener; }
    ofBaseSoundInput* getInListener() const { return inListener; }

private:
    std::optional<ofSoundDevice> outDevice;
    std::optional<ofSoundDevice> inDevice;
    ofSoundDevice::Api api = ofSoundDevice::Api::DEFAULT;
    ofBaseSoundOutput* outListener = nullptr;
    ofBaseSoundInput* inListener = nullptr;
};
