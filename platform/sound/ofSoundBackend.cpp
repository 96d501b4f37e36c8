/*
 * Keeps one process-wide backend factory behind a mutex and builds each backend from it, falling
 * back to the RtAudio backend.
 */
#include "ofSoundBackend.h"

#include <mutex>

#include "ofRtAudioSoundBackend.h"

namespace {
std::mutex& factoryMutex() {
    static std::mutex m;
    return m;
}
ofSoundBackendFactory& installedFactory() {
    static ofSoundBackendFactory f;
    return f;
}
}  // namespace

void ofSetSoundBackendFactory(ofSoundBackendFactory factory) {
    std::lock_guard<std::mutex> lock(factoryMutex());
    installedFactory() = std::move(factory);
}

std::unique_ptr<ofSoundBackend> ofCreateSoundBackend() {
    ofSoundBackendFactory factory;
    {
        std::lock_guard<std::mutex> lock(factoryMutex());
        // The factory is copied under the lock and called outside it, so a factory that calls
        // ofSetSoundBackendFactory itself cannot deadlock on the non-recursive mutex.
        factory = installedFactory();
    }
    if (factory) {
        // A factory that returns null also falls back to RtAudio.
        if (auto backend = factory()) return backend;
    }
    return std::make_unique<ofRtAudioSoundBackend>();
}
