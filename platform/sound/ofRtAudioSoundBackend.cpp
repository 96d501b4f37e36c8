#include "ofRtAudioSoundBackend.h"

#include <rtaudio/RtAudio.h>

#include <algorithm>

#include "ofAlsaMessages.h"
#include "ofLog.h"

namespace {
RtAudio::Api toRtApi(ofSoundDevice::Api api) {
    switch (api) {
        case ofSoundDevice::Api::ALSA: return RtAudio::LINUX_ALSA;
        case ofSoundDevice::Api::PULSE: return RtAudio::LINUX_PULSE;
        case ofSoundDevice::Api::JACK: return RtAudio::UNIX_JACK;
        case ofSoundDevice::Api::UNSPECIFIED:
        case ofSoundDevice::Api::DEFAULT: break;
    }
    return RtAudio::UNSPECIFIED;
}

ofSoundDevice::Api fromRtApi(RtAudio::Api api) {
    switch (api) {
        case RtAudio::LINUX_ALSA: return ofSoundDevice::Api::ALSA;
        case RtAudio::LINUX_PULSE: return ofSoundDevice::Api::PULSE;
        case RtAudio::UNIX_JACK: return ofSoundDevice::Api::JACK;
        default: break;
    }
    return ofSoundDevice::Api::UNSPECIFIED;
}

// RtAudio reports problems by exception; a failure here is a log line.
std::unique_ptr<RtAudio> makeRtAudio(ofSoundDevice::Api api) {
    try {
        auto audio = std::make_unique<RtAudio>(toRtApi(api));
        audio->showWarnings(false);
        return audio;
    } catch (const std::exception& e) {
        ofLogError("ofSoundStream") << "audio system unavailable: " << e.what();
    }
    return nullptr;
}
}  // namespace

ofRtAudioSoundBackend::ofRtAudioSoundBackend() { ofRouteAlsaMessagesToLog(); }

ofRtAudioSoundBackend::~ofRtAudioSoundBackend() { close(); }

std::vector<ofSoundDevice> ofRtAudioSoundBackend::listDevices(ofSoundDevice::Api api) {
    std::vector<ofSoundDevice> devices;
    auto probe = makeRtAudio(api);
    if (!probe) return devices;
    try {
        const unsigned int count = probe->getDeviceCount();
        const ofSoundDevice::Api actualApi = fromRtApi(probe->getCurrentApi());
        for (unsigned int i = 0; i < count; ++i) {
            RtAudio::DeviceInfo info = probe->getDeviceInfo(i);
            if (!info.probed) continue;
            ofSoundDevice device;
            device.api = actualApi;
            device.name = info.name;
            device.deviceID = int(i);
            device.inputChannels = info.inputChannels;
            device.outputChannels = info.outputChannels;
            device.isDefaultInput = info.isDefaultInput;
            device.isDefaultOutput = info.isDefaultOutput;
            device.sampleRates = info.sampleRates;
            devices.push_back(std::move(device));
        }
    } catch (const std::exception& e) {
        ofLogError("ofSoundStream") << "listing audio devices failed: " << e.what();
    }
    return devices;
}

bool ofRtAudioSoundBackend::open(const ofSoundStreamSettings& settings, ofSoundRenderFunction renderFunction,
                                 ofSoundStreamFormat& opened) {
    close();
    audio = makeRtAudio(settings.getApi());
    if (!audio) return false;
    render = std::move(renderFunction);
    try {
        RtAudio::StreamParameters outParams, inParams;
        RtAudio::StreamParameters* out = nullptr;
        RtAudio::StreamParameters* in = nullptr;
        if (settings.numOutputChannels > 0) {
            const ofSoundDevice* device = settings.getOutDevice();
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
        options.numberOfBuffers = unsigned(std::max(1, settings.numBuffers));
        unsigned int bufferFrames = unsigned(settings.bufferSize);
        audio->openStream(out, in, RTAUDIO_FLOAT32, unsigned(settings.sampleRate), &bufferFrames,
                          &ofRtAudioSoundBackend::audioCallback, this, &options);
        opened.sampleRate = int(audio->getStreamSampleRate());
        opened.bufferSize = int(bufferFrames);
        return true;
    } catch (const std::exception& e) {
        ofLogError("ofSoundStream") << "cannot open the audio device at " << settings.sampleRate
                                    << " Hz: " << e.what();
    }
    audio.reset();
    return false;
}

bool ofRtAudioSoundBackend::start() {
    if (!audio || !audio->isStreamOpen()) return false;
    try {
        audio->startStream();
        return audio->isStreamRunning();
    } catch (const std::exception& e) {
        ofLogError("ofSoundStream") << "cannot start the audio stream: " << e.what();
    }
    return false;
}

void ofRtAudioSoundBackend::close() {
    if (!audio) return;
    try {
        if (audio->isStreamRunning()) audio->stopStream();
        if (audio->isStreamOpen()) audio->closeStream();
    } catch (const std::exception& e) {
        ofLogError("ofSoundStream") << "closing the audio stream: " << e.what();
    }
    audio.reset();
}

int ofRtAudioSoundBackend::audioCallback(void* output, void* input, unsigned int frames, double /*streamTime*/,
                                         unsigned int /*status*/, void* self) {
    auto* backend = static_cast<ofRtAudioSoundBackend*>(self);
    backend->render(static_cast<float*>(output), static_cast<float*>(input), frames);
    return 0;
}
