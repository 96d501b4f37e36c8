#pragma once
// Sound devices and streams through RtAudio (ALSA, PulseAudio or JACK).
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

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
    std::string getOpenFailure() const override { return openFailure; }
    uint64_t getFailureCount() const override;
    std::string getFirstFailure() const override;

    // What RtAudio's error callback reported on one thread: the running
    // stream's audio thread, or a call into RtAudio on another thread.
    class FailureRecord {
    public:
        // Never blocks: a text that arrives while the first is being read is dropped.
        void note(const std::string& text);
        void reset();
        uint64_t count() const { return failures.load(std::memory_order_acquire); }
        std::string first() const;

    private:
        std::atomic<uint64_t> failures{0};
        mutable std::mutex textMutex;
        std::string firstText;  // guarded by textMutex
    };

private:
    static int audioCallback(void* output, void* input, unsigned int frames, double streamTime,
                             unsigned int status, void* self);

    std::unique_ptr<RtAudio> audio;
    ofSoundRenderFunction render;
    FailureRecord failures;
    std::string openFailure;
};
