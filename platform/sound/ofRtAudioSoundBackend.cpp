/*
 * Puts RtAudio behind the ofSoundBackend interface. It maps API choices both ways, creates an
 * RtAudio instance for each listing and each open, opens a float32 stream whose callback passes
 * blocks to the render function, and starts and closes it. RtAudio reports some failures by
 * exception and others only through an error callback with no user pointer. A thread_local pointer
 * therefore picks the FailureRecord: a CallerFailureRoute during open and start, and the backend's
 * own record on the audio thread. Calls go open, start, close; open and the destructor close
 * first.
 */
#include "ofRtAudioSoundBackend.h"

#include <rtaudio/RtAudio.h>

#include <algorithm>

#include "ofAlsaMessages.h"
#include "ofLog.h"

namespace messages {
constexpr const char* logModule = "ofSoundStream";
constexpr const char* kSystemUnavailable = "audio system unavailable: ";
constexpr const char* kListingFailed = "listing audio devices failed: ";
constexpr const char* kNotOpened = "the stream did not open";
constexpr const char* kCannotStart = "cannot start the audio stream: ";
constexpr const char* kStopping = "stopping the audio stream: ";
constexpr const char* kClosing = "closing the audio stream: ";
}  // namespace messages

namespace {
RtAudio::Api toRtApi(ofSoundDevice::Api api) {
    switch (api) {
        case ofSoundDevice::Api::ALSA: return RtAudio::LINUX_ALSA;
        case ofSoundDevice::Api::PULSE: return RtAudio::LINUX_PULSE;
        case ofSoundDevice::Api::JACK: return RtAudio::UNIX_JACK;
        case ofSoundDevice::Api::UNSPECIFIED:
        case ofSoundDevice::Api::DEFAULT: break;
    }
    // UNSPECIFIED and DEFAULT both leave the choice of API to RtAudio.
    return RtAudio::UNSPECIFIED;
}

ofSoundDevice::Api fromRtApi(RtAudio::Api api) {
    switch (api) {
        case RtAudio::LINUX_ALSA: return ofSoundDevice::Api::ALSA;
        case RtAudio::LINUX_PULSE: return ofSoundDevice::Api::PULSE;
        case RtAudio::UNIX_JACK: return ofSoundDevice::Api::JACK;
        // Any other API RtAudio reports becomes UNSPECIFIED.
        default: break;
    }
    return ofSoundDevice::Api::UNSPECIFIED;
}

// RtAudio reports problems by exception; null, and why in `failure`, when the
// audio system cannot be used.
std::unique_ptr<RtAudio> makeRtAudio(ofSoundDevice::Api api, std::string& failure) {
    try {
        auto audio = std::make_unique<RtAudio>(toRtApi(api));
        // Keeps RtAudio's own warning prints off standard error.
        audio->showWarnings(false);
        return audio;
    } catch (const std::exception& e) {
        failure = messages::kSystemUnavailable + std::string(e.what());
    }
    return nullptr;
}

// RtAudio's error callback carries no user pointer: each thread says where
// its reports go. The audio thread sets it on every block; a call from
// another thread routes them for its own duration.
thread_local ofRtAudioSoundBackend::FailureRecord* failureRoute = nullptr;

void routeRtAudioError(RtAudioError::Type /*type*/, const std::string& text) {
    // A report on a thread with no route is dropped.
    if (failureRoute) failureRoute->note(text);
}

// Routes RtAudio's reports on this thread into a record of its own while it
// lives: a call that fails without an exception says why from it.
class CallerFailureRoute {
public:
    // Saves the previous route and restores it on destruction, so routes nest. Copying is deleted
    // because a copy would point at and restore the wrong record.
    CallerFailureRoute() : previous(failureRoute) { failureRoute = &record; }
    ~CallerFailureRoute() { failureRoute = previous; }
    CallerFailureRoute(const CallerFailureRoute&) = delete;
    CallerFailureRoute& operator=(const CallerFailureRoute&) = delete;
    std::string reported() const { return record.first(); }

private:
    ofRtAudioSoundBackend::FailureRecord* previous;
    ofRtAudioSoundBackend::FailureRecord record;
};
}  // namespace

ofRtAudioSoundBackend::ofRtAudioSoundBackend() { ofRouteAlsaMessagesToLog(); }

ofRtAudioSoundBackend::~ofRtAudioSoundBackend() { close(); }

std::vector<ofSoundDevice> ofRtAudioSoundBackend::listDevices(ofSoundDevice::Api api) {
    std::vector<ofSoundDevice> devices;
    std::string failure;
    // A separate instance just for listing, released on return, apart from the member used for
    // streaming.
    auto probe = makeRtAudio(api, failure);
    if (!probe) {
        ofLogError(messages::logModule) << failure;
        return devices;
    }
    try {
        const unsigned int count = probe->getDeviceCount();
        // The API RtAudio actually chose, which matters when UNSPECIFIED was requested.
        const ofSoundDevice::Api actualApi = fromRtApi(probe->getCurrentApi());
        for (unsigned int i = 0; i < count; ++i) {
            RtAudio::DeviceInfo info = probe->getDeviceInfo(i);
            if (!info.probed) continue;
            ofSoundDevice device;
            device.api = actualApi;
            device.name = info.name;
            // RtAudio's index, which open passes back as deviceId. Unprobed devices are skipped
            // but keep their index, so ids may have gaps.
            device.deviceID = int(i);
            device.inputChannels = info.inputChannels;
            device.outputChannels = info.outputChannels;
            device.isDefaultInput = info.isDefaultInput;
            device.isDefaultOutput = info.isDefaultOutput;
            device.sampleRates = info.sampleRates;
            devices.push_back(std::move(device));
        }
    } catch (const std::exception& e) {
        ofLogError(messages::logModule) << messages::kListingFailed << e.what();
    }
    return devices;
}

void ofRtAudioSoundBackend::FailureRecord::note(const std::string& text) {
    // try_to_lock means the audio thread never waits on a reader holding the mutex. When the mutex
    // is busy, the text is lost but the count still rises; only the first text is kept.
    std::unique_lock<std::mutex> lock(textMutex, std::try_to_lock);
    if (lock.owns_lock() && firstText.empty()) firstText = text;
    failures.fetch_add(1, std::memory_order_acq_rel);
}

void ofRtAudioSoundBackend::FailureRecord::reset() {
    std::lock_guard<std::mutex> lock(textMutex);
    firstText.clear();
    failures.store(0, std::memory_order_release);
}

std::string ofRtAudioSoundBackend::FailureRecord::first() const {
    std::lock_guard<std::mutex> lock(textMutex);
    return firstText;
}

uint64_t ofRtAudioSoundBackend::getFailureCount() const { return failures.count(); }

std::string ofRtAudioSoundBackend::getFirstFailure() const { return failures.first(); }

bool ofRtAudioSoundBackend::open(const ofSoundStreamSettings& settings, ofSoundRenderFunction renderFunction,
                                 ofSoundStreamFormat& opened) {
    close();
    openFailure.clear();
    audio = makeRtAudio(settings.getApi(), openFailure);
    if (!audio) return false;
    // Stored before openStream, which receives this backend as the user pointer that audioCallback
    // uses to reach render.
    render = std::move(renderFunction);
    CallerFailureRoute route;
    try {
        RtAudio::StreamParameters outParams, inParams;
        RtAudio::StreamParameters* out = nullptr;
        RtAudio::StreamParameters* in = nullptr;
        if (settings.numOutputChannels > 0) {
            const ofSoundDevice* device = settings.getOutDevice();
            // No device, or a negative id, picks RtAudio's default device.
            outParams.deviceId = device && device->deviceID >= 0 ? unsigned(device->deviceID)
                                                                 : audio->getDefaultOutputDevice();
            outParams.nChannels = unsigned(settings.numOutputChannels);
            out = &outParams;
        }
        if (settings.numInputChannels > 0) {
            const ofSoundDevice* device = settings.getInDevice();
            inParams.deviceId = device && device->deviceID >= 0 ? unsigned(device->deviceID)
                                                                : audio->getDefaultInputDevice();
            inParams.nChannels = unsigned(settings.numInputChannels);
            in = &inParams;
        }
        RtAudio::StreamOptions options;
        // At least one buffer, even when the settings ask for 0 or fewer.
        options.numberOfBuffers = unsigned(std::max(1, settings.numBuffers));
        // In and out: RtAudio may pick another block size, which opened.bufferSize then reports.
        unsigned int bufferFrames = unsigned(settings.bufferSize);
        audio->openStream(out, in, RTAUDIO_FLOAT32, unsigned(settings.sampleRate), &bufferFrames,
                          &ofRtAudioSoundBackend::audioCallback, this, &options, &routeRtAudioError);
        if (audio->isStreamOpen()) {
            opened.sampleRate = int(audio->getStreamSampleRate());
            opened.bufferSize = int(bufferFrames);
            opened.api = fromRtApi(audio->getCurrentApi());
            return true;
        }
        // No exception but no stream: the reason, if any, came through the error callback into
        // this route.
        openFailure = route.reported();
    } catch (const std::exception& e) {
        openFailure = e.what();
    }
    // Ensures a failed open always leaves a reason.
    if (openFailure.empty()) openFailure = messages::kNotOpened;
    // Dropping the instance makes a later start return false.
    audio.reset();
    return false;
}

bool ofRtAudioSoundBackend::start() {
    if (!audio || !audio->isStreamOpen()) return false;
    CallerFailureRoute route;
    // Failure counts start from zero for each run of the stream.
    failures.reset();
    try {
        audio->startStream();
        // Some failures arrive only through the callback, leaving the stream stopped without an
        // exception.
        if (audio->isStreamRunning()) return true;
        ofLogError(messages::logModule) << messages::kCannotStart << route.reported();
        return false;
    } catch (const std::exception& e) {
        ofLogError(messages::logModule) << messages::kCannotStart << e.what();
    }
    return false;
}

void ofRtAudioSoundBackend::close() {
    if (!audio) return;
    // A stream whose device is gone fails to stop (nothing to drain into);
    // it is closed all the same.
    try {
        // Kept in its own try block so a failed stop still reaches closeStream.
        if (audio->isStreamRunning()) audio->stopStream();
    } catch (const std::exception& e) {
        ofLogWarning(messages::logModule) << messages::kStopping << e.what();
    }
    try {
        if (audio->isStreamOpen()) audio->closeStream();
    } catch (const std::exception& e) {
        ofLogError(messages::logModule) << messages::kClosing << e.what();
    }
    audio.reset();
}

int ofRtAudioSoundBackend::audioCallback(void* output, void* input, unsigned int frames, double /*streamTime*/,
                                         unsigned int /*status*/, void* self) {
    auto* backend = static_cast<ofRtAudioSoundBackend*>(self);
    // A write that fails after this block is reported on this thread.
    failureRoute = &backend->failures;
    // Interleaved float32 frames, since no non-interleaved flag was set; input is null when no
    // input channels were opened.
    backend->render(static_cast<float*>(output), static_cast<float*>(input), frames);
    // Returning 0 tells RtAudio to keep the stream running.
    return 0;
}
