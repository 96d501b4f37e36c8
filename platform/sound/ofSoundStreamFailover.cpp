#include "ofSoundStreamFailover.h"

#include <algorithm>

#include "ofLog.h"
#include "ofNullSoundOutput.h"

namespace messages {
constexpr const char* logModule = "ofSoundStream";
constexpr const char* kDeviceLost = "the audio device failed; the null output plays in its place until it is back";
constexpr const char* kRunaway = " (it asked for blocks far faster than it plays them)";
constexpr const char* kFailingWrites = " (its writes fail)";
constexpr const char* kReason = ": ";
constexpr const char* kStandInFailed = "the null output did not start in place of the failed audio device";
constexpr const char* kDidNotStart = "the audio stream opened but did not start";
constexpr const char* kDeviceBack = "the audio device is back; the stream plays on it again";
}  // namespace messages

namespace {
double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Whether the device the settings name (or, naming none, any output) is listed.
bool isListed(const std::vector<ofSoundDevice>& devices, const ofSoundStreamSettings& settings) {
    const ofSoundDevice* chosen = settings.getOutDevice();
    return std::any_of(devices.begin(), devices.end(), [&](const ofSoundDevice& d) {
        return d.outputChannels > 0 && (!chosen || chosen->deviceID < 0 || d.deviceID == chosen->deviceID);
    });
}
}  // namespace

ofSoundStreamFailover::ofSoundStreamFailover(ofSoundRenderFunction renderFunction)
    : render(std::move(renderFunction)) {}

ofSoundStreamFailover::~ofSoundStreamFailover() { close(); }

bool ofSoundStreamFailover::open(std::unique_ptr<ofSoundBackend> candidate, const ofSoundStreamSettings& wanted,
                                 ofSoundStreamFormat& opened) {
    close();
    settings = wanted;
    ofSoundBackend* raw = candidate.get();
    const bool watched = raw->isWatchedForFailure();
    if (!raw->open(settings, watched ? watchedRender(raw) : render, opened)) return false;
    format = opened;
    watchdog = ofSoundStreamWatchdog(format.sampleRate, format.bufferSize, settings.numBuffers);
    failuresSeen = 0;
    if (!raw->start()) {
        ofLogError(messages::logModule) << messages::kDidNotStart;
        raw->close();
        return false;
    }
    device = std::move(candidate);
    if (watched) {
        {
            std::lock_guard<std::mutex> lock(supervisorMutex);
            stopRequested = false;
        }
        supervisor = std::thread([this] { supervise(); });
    }
    return true;
}

void ofSoundStreamFailover::close() {
    {
        std::lock_guard<std::mutex> lock(supervisorMutex);
        stopRequested = true;
    }
    wake.notify_all();
    if (supervisor.joinable()) supervisor.join();
    if (device) device->close();
    device.reset();
    if (standInOutput) standInOutput->close();
    standInOutput.reset();
    standingIn.store(false, std::memory_order_release);
    deviceFailed.store(false, std::memory_order_release);
}

ofSoundRenderFunction ofSoundStreamFailover::watchedRender(ofSoundBackend* watchedDevice) {
    return [this, watchedDevice](float* output, float* input, size_t frames) {
        if (!deviceFailed.load(std::memory_order_relaxed)) {
            const uint64_t failures = watchedDevice->getFailureCount();
            const auto verdict = watchdog.onBlock(steadySeconds(), failures != failuresSeen);
            failuresSeen = failures;
            if (verdict == ofSoundStreamWatchdog::Verdict::HEALTHY) {
                render(output, input, frames);
                return;
            }
            failureVerdict.store(int(verdict), std::memory_order_relaxed);
            deviceFailed.store(true, std::memory_order_release);
        }
        // A failed device's blocks stay silent and never reach the listener.
        if (output) std::fill(output, output + frames * size_t(std::max(0, settings.numOutputChannels)), 0.f);
    };
}

void ofSoundStreamFailover::supervise() {
    std::unique_lock<std::mutex> lock(supervisorMutex);
    while (!wake.wait_for(lock, pollInterval, [this] { return stopRequested; })) {
        lock.unlock();
        if (device && deviceFailed.load(std::memory_order_acquire)) {
            standIn();
        } else if (!device && std::chrono::steady_clock::now() >= nextReopen && !reopen()) {
            nextReopen = std::chrono::steady_clock::now() + reopenInterval;
        }
        lock.lock();
    }
}

void ofSoundStreamFailover::standIn() {
    const auto verdict = ofSoundStreamWatchdog::Verdict(failureVerdict.load(std::memory_order_relaxed));
    const std::string reason = device->getFirstFailure();
    ofLogError(messages::logModule)
        << messages::kDeviceLost
        << (verdict == ofSoundStreamWatchdog::Verdict::RUNAWAY ? messages::kRunaway : messages::kFailingWrites)
        << (reason.empty() ? std::string() : messages::kReason + reason);
    // The failed device's thread no longer calls the listener: the stand-in
    // may start before the device is closed, which can take a while.
    startStandIn();
    device->close();
    device.reset();
    nextReopen = std::chrono::steady_clock::now() + reopenInterval;
}

bool ofSoundStreamFailover::startStandIn() {
    ofSoundStreamSettings standInSettings = settings;
    standInSettings.sampleRate = format.sampleRate;
    standInSettings.bufferSize = format.bufferSize;
    auto output = std::make_unique<ofNullSoundOutput>();
    ofSoundStreamFormat opened;
    if (!output->open(standInSettings, render, opened) || !output->start()) {
        ofLogError(messages::logModule) << messages::kStandInFailed;
        return false;
    }
    standInOutput = std::move(output);
    standingIn.store(true, std::memory_order_release);
    return true;
}

bool ofSoundStreamFailover::reopen() {
    // The same device on the same audio system: the default system may be
    // another one while the device's own is away.
    ofSoundStreamSettings deviceSettings = settings;
    if (format.api != ofSoundDevice::Api::UNSPECIFIED) deviceSettings.setApi(format.api);
    std::unique_ptr<ofSoundBackend> candidate = ofCreateSoundBackend();
    // Quietly, while the device is not even listed.
    if (!isListed(candidate->listDevices(deviceSettings.getApi()), deviceSettings)) return false;
    ofSoundBackend* raw = candidate.get();
    ofSoundStreamFormat opened;
    if (!raw->open(deviceSettings, watchedRender(raw), opened)) return false;
    if (opened.sampleRate != format.sampleRate || opened.bufferSize != format.bufferSize) {
        // The listener was set up for the stream's rate: keep standing in.
        raw->close();
        return false;
    }
    // One thread calls the listener at a time: the stand-in stops first.
    if (standInOutput) standInOutput->close();
    standInOutput.reset();
    watchdog = ofSoundStreamWatchdog(format.sampleRate, format.bufferSize, settings.numBuffers);
    failuresSeen = 0;
    deviceFailed.store(false, std::memory_order_release);
    if (!raw->start()) {
        raw->close();
        startStandIn();
        return false;
    }
    device = std::move(candidate);
    standingIn.store(false, std::memory_order_release);
    ofLogNotice(messages::logModule) << messages::kDeviceBack;
    return true;
}
