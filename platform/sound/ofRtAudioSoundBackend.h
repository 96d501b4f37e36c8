#pragma once
// Sound devices and streams through RtAudio (ALSA, PulseAudio or JACK).
#include <memory>

#include "ofSoundBackend.h"

class RtAudio;

class ofRtAudioSoundBackend : public ofSoundBackend {
public:
    ofRtAudioSoundBackend();
    ~ofRtAudioSoundBackend() override;

    std::vector<ofSoundDevice> listDevices(ofSoundDevice::Api api) override;
    bool open(const ofSoundStreamSettings& settings, ofSoundRenderFunction render,
              ofSoundStreamFormat& opened) override;
    bool start() override;
    void close() override;

private:
    static int audioCallback(void* output, void* input, unsigned int frames, double streamTime,
                             unsigned int status, void* self);

    std::unique_ptr<RtAudio> audio;
    ofSoundRenderFunction render;
};
