#include "ofSoundStream.h"

#include <algorithm>
#include <optional>

#include "ofLog.h"
#include "ofNullSoundOutput.h"
#include "ofSoundOutputLookup.h"
#include "ofSoundStreamFailover.h"

namespace {
bool hasOutputDevice(const std::vector<ofSoundDevice>& devices) {
    return std::any_of(devices.begin(), devices.end(), [](const ofSoundDevice& d) { return d.outputChannels > 0; });
}
}  // namespace

struct ofSoundStream::Impl {
    // Drives renderBlock on the audio thread through a pointer to this Impl, which is why ~Impl
    // closes it before the members go away.
    std::unique_ptr<ofSoundStreamFailover> output;
    ofSoundStreamSettings settings;
    ofSoundStreamFormat format;
    std::optional<ofSoundDevice> chosenDevice;
    bool running = false;
    // Survives close() so getThreadFailure can still report why the last setup failed.
    std::string threadFailure;

    ~Impl() { close(); }

    void close() {
        if (output) output->close();
        output.reset();
        running = false;
        format = ofSoundStreamFormat{};
    }

    // Runs on the audio thread.
    void renderBlock(float* output, float* input, size_t frames) {
        // Input is handed over before output is filled, so a listener doing both sees this block's
        // input first.
        const int outChannels = settings.numOutputChannels;
        if (input && settings.numInputChannels > 0) {
            if (ofBaseSoundInput* listener = settings.getInListener()) {
                listener->audioIn(input, int(frames), settings.numInputChannels);
            }
        }
        if (output && outChannels > 0) {
            // Zeroed first so that a missing listener, or one that writes nothing, gives silence
            // instead of stale data.
            std::fill(output, output + frames * size_t(outChannels), 0.f);
            if (ofBaseSoundOutput* listener = settings.getOutListener()) {
                listener->audioOut(output, int(frames), outChannels);
            }
        }
    }

    enum class Output { DEVICE, NULL_OUTPUT, STAND_IN };

    // The null output plays when it was chosen; it stands in, watching for
    // the device, when the audio system lists no output device at all.
    Output chooseOutput() {
        if (settings.numOutputChannels <= 0) return Output::DEVICE;
        const ofSoundDevice* device = settings.getOutDevice();
        if (device && device->deviceID == ofSoundDevice::NULL_OUTPUT_ID) return Output::NULL_OUTPUT;
        // A device chosen by its id was just taken from the list: no second listing.
        if (device && device->name.empty() && device->deviceID >= 0) return Output::DEVICE;
        const std::vector<ofSoundDevice> devices = ofCreateSoundBackend()->listDevices(settings.getApi());
        if (!hasOutputDevice(devices)) return Output::STAND_IN;
        // A device chosen by name opens under the id it is listed with.
        if (device && !device->name.empty()) {
            // A named device that is not listed leaves the settings' record unchanged.
            if (const ofSoundDevice* listed = ofFindListedOutput(devices, device)) settings.setOutDevice(*listed);
        }
        return Output::DEVICE;
    }
};

ofSoundStream::ofSoundStream() : impl(std::make_unique<Impl>()) {}
ofSoundStream::~ofSoundStream() = default;

ofSoundStream::ofSoundStream(ofSoundStream&& other) noexcept : impl(std::move(other.impl)) {
    // The source gets a fresh Impl, so close and the getters stay valid on a moved-from stream.
    other.impl = std::make_unique<Impl>();
}

ofSoundStream& ofSoundStream::operator=(ofSoundStream&& other) noexcept {
    if (this != &other) {
        // Stops the old stream's callbacks before its Impl is destroyed.
        impl->close();
        impl = std::move(other.impl);
        other.impl = std::make_unique<Impl>();
    }
    return *this;
}

std::vector<ofSoundDevice> ofSoundStream::getDeviceList(ofSoundDevice::Api api) const {
    std::vector<ofSoundDevice> devices = ofCreateSoundBackend()->listDevices(api);
    // Added only when no device has output channels, so a machine without outputs can still choose
    // it.
    if (!hasOutputDevice(devices)) devices.push_back(ofNullSoundOutput::device());
    return devices;
}

void ofSoundStream::setDeviceID(int deviceID) {
    // Clearing the choice makes setup(app, ...) name no device, which leads to the default output.
    if (deviceID == ofSoundDevice::DEFAULT_ID) {
        impl->chosenDevice.reset();
        return;
    }
    ofSoundDevice device;
    // An id-only record: chooseOutput opens a non-negative id without listing, and NULL_OUTPUT_ID
    // selects the null output.
    device.deviceID = deviceID;
    impl->chosenDevice = device;
}

void ofSoundStream::setDevice(const ofSoundDevice& device) { impl->chosenDevice = device; }

bool ofSoundStream::setup(const ofSoundStreamSettings& settings) {
    close();
    // Cleared up front so an earlier setup's failure is not reported after a later attempt.
    impl->threadFailure.clear();
    // For example, 0 out and 0 in, or a block size of 0, is rejected before any backend is made.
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
    const Impl::Output chosen = s.chooseOutput();
    // The callback captures the Impl, not the stream, so it stays valid after the stream is moved,
    // because a move passes the same Impl along.
    Impl* target = &s;
    s.output = std::make_unique<ofSoundStreamFailover>(
        [target](float* output, float* input, size_t frames) { target->renderBlock(output, input, frames); });
    ofSoundStreamFormat opened;
    bool started = false;
    switch (chosen) {
        case Impl::Output::STAND_IN: started = s.output->standInFor(s.settings, opened); break;
        case Impl::Output::NULL_OUTPUT:
            started = s.output->open(std::make_unique<ofNullSoundOutput>(), s.settings, opened);
            break;
        case Impl::Output::DEVICE: started = s.output->open(ofCreateSoundBackend(), s.settings, opened); break;
    }
    if (!started) {
        // Read before close() destroys the failover that holds it.
        s.threadFailure = s.output->getThreadFailure();
        s.close();
        return false;
    }
    // The rate and block size are those actually opened, which may differ from the request, for
    // example a rounded block size.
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
    if (impl->chosenDevice) settings.setOutDevice(*impl->chosenDevice);
    return setup(settings);
}

void ofSoundStream::close() { impl->close(); }

bool ofSoundStream::isRunning() const { return impl->running; }
std::string ofSoundStream::getThreadFailure() const { return impl->threadFailure; }
bool ofSoundStream::isStandingIn() const { return impl->output && impl->output->isStandingIn(); }
int ofSoundStream::getSampleRate() const { return impl->format.sampleRate; }
int ofSoundStream::getBufferSize() const { return impl->format.bufferSize; }
// Channel counts read 0 while closed, like the rate and block size.
int ofSoundStream::getNumOutputChannels() const { return impl->running ? impl->settings.numOutputChannels : 0; }
int ofSoundStream::getNumInputChannels() const { return impl->running ? impl->settings.numInputChannels : 0; }
