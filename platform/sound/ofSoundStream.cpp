#include "ofSoundStream.h"

#include <algorithm>

#include "ofLog.h"
#include "ofNullSoundOutput.h"
#include "ofSoundStreamFailover.h"

namespace {
bool hasOutputDevice(const std::vector<ofSoundDevice>& devices) {
    return std::any_of(devices.begin(), devices.end(), [](const ofSoundDevice& d) { return d.outputChannels > 0; });
}
}  // namespace

struct ofSoundStream::Impl {
    std::unique_ptr<ofSoundStreamFailover> output;
    ofSoundStreamSettings settings;
    ofSoundStreamFormat format;
    int chosenDeviceID = ofSoundDevice::DEFAULT_ID;
    bool running = false;

    ~Impl() { close(); }

    void close() {
        if (output) output->close();
        output.reset();
        running = false;
        format = ofSoundStreamFormat{};
    }

    // Runs on the audio thread.
    void renderBlock(float* output, float* input, size_t frames) {
        const int outChannels = settings.numOutputChannels;
        if (input && settings.numInputChannels > 0) {
            if (ofBaseSoundInput* listener = settings.getInListener()) {
                listener->audioIn(input, int(frames), settings.numInputChannels);
            }
        }
        if (output && outChannels > 0) {
            std::fill(output, output + frames * size_t(outChannels), 0.f);
            if (ofBaseSoundOutput* listener = settings.getOutListener()) {
                listener->audioOut(output, int(frames), outChannels);
            }
        }
    }

    // The null output stands in when it was chosen, or when the default output
    // was asked for and the machine has none.
    bool wantsNullOutput() {
        if (settings.numOutputChannels <= 0) return false;
        const ofSoundDevice* device = settings.getOutDevice();
        if (device) return device->deviceID == ofSoundDevice::NULL_OUTPUT_ID;
        return !hasOutputDevice(ofCreateSoundBackend()->listDevices(settings.getApi()));
    }
};

ofSoundStream::ofSoundStream() : impl(std::make_unique<Impl>()) {}
ofSoundStream::~ofSoundStream() = default;

ofSoundStream::ofSoundStream(ofSoundStream&& other) noexcept : impl(std::move(other.impl)) {
    other.impl = std::make_unique<Impl>();
}

ofSoundStream& ofSoundStream::operator=(ofSoundStream&& other) noexcept {
    if (this != &other) {
        impl->close();
        impl = std::move(other.impl);
        other.impl = std::make_unique<Impl>();
    }
    return *this;
}

std::vector<ofSoundDevice> ofSoundStream::getDeviceList(ofSoundDevice::Api api) const {
    std::vector<ofSoundDevice> devices = ofCreateSoundBackend()->listDevices(api);
    if (!hasOutputDevice(devices)) devices.push_back(ofNullSoundOutput::device());
    return devices;
}

void ofSoundStream::setDeviceID(int deviceID) { impl->chosenDeviceID = deviceID; }

bool ofSoundStream::setup(const ofSoundStreamSettings& settings) {
    close();
    if (settings.numOutputChannels < 0 || settings.numInputChannels < 0 ||
        settings.numOutputChannels + settings.numInputChannels == 0 || settings.sampleRate <= 0 ||
        settings.bufferSize <= 0) {
        ofLogError("ofSoundStream") << "invalid stream: " << settings.numOutputChannels << " out, "
                                    << settings.numInputChannels << " in, " << settings.sampleRate << " Hz, "
                                    << settings.bufferSize << " frames";
        return false;
    }
    Impl& s = *impl;
    s.settings = settings;
    std::unique_ptr<ofSoundBackend> backend;
    if (s.wantsNullOutput()) {
        backend = std::make_unique<ofNullSoundOutput>();
    } else {
        backend = ofCreateSoundBackend();
    }
    Impl* target = &s;
    s.output = std::make_unique<ofSoundStreamFailover>(
        [target](float* output, float* input, size_t frames) { target->renderBlock(output, input, frames); });
    ofSoundStreamFormat opened;
    if (!s.output->open(std::move(backend), s.settings, opened)) {
        s.close();
        return false;
    }
    s.format = opened;
    s.running = true;
    return true;
}

bool ofSoundStream::setup(ofBaseApp* app, int outChannels, int inChannels, int sampleRate, int bufferSize,
                          int numBuffers) {
    ofSoundStreamSettings settings;
    settings.numOutputChannels = outChannels;
    settings.numInputChannels = inChannels;
    settings.sampleRate = sampleRate;
    settings.bufferSize = bufferSize;
    settings.numBuffers = numBuffers;
    settings.setOutListener(app);
    settings.setInListener(app);
    if (impl->chosenDeviceID != ofSoundDevice::DEFAULT_ID) {
        ofSoundDevice device;
        device.deviceID = impl->chosenDeviceID;
        settings.setOutDevice(device);
    }
    return setup(settings);
}

void ofSoundStream::close() { impl->close(); }

bool ofSoundStream::isRunning() const { return impl->running; }
bool ofSoundStream::isStandingIn() const { return impl->output && impl->output->isStandingIn(); }
int ofSoundStream::getSampleRate() const { return impl->format.sampleRate; }
int ofSoundStream::getBufferSize() const { return impl->format.bufferSize; }
int ofSoundStream::getNumOutputChannels() const { return impl->running ? impl->settings.numOutputChannels : 0; }
int ofSoundStream::getNumInputChannels() const { return impl->running ? impl->settings.numInputChannels : 0; }
