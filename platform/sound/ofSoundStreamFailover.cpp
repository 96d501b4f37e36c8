#include "ofSoundStreamFailover.h"

#include <algorithm>

#include "ofLog.h"
#include "ofNullSoundOutput.h"
#include "ofSoundOutputLookup.h"

namespace messages {
constexpr const char* logModule = "ofSoundStream";
constexpr const char* kDeviceLost = "the audio device failed; the null output plays in its place until it is back";
constexpr const char* kRunaway = " (it asked for blocks far faster than it plays them)";
constexpr const char* kFailingWrites = " (its writes fail)";
constexpr const char* kReason = ": ";
constexpr const char* kCannotOpen = "cannot open the audio device at ";
constexpr const char* kHz = " Hz: ";
constexpr const char* kTriedAgain = " (tried again every few seconds while the null output plays)";
constexpr const char* kOtherFormat = "the audio device is listed but opens at ";
constexpr const char* kWithBlocksOf = " Hz with blocks of ";
constexpr const char* kFrames = " frames";
constexpr const char* kInsteadOf = " instead of ";
constexpr const char* kKeepsStandingIn = "; the null output plays on until the audio settings are applied";
constexpr const char* kStandInFailed = "the null output did not start in place of the audio device";
constexpr const char* kDidNotStart = "the audio stream opened but did not start";
constexpr const char* kDeviceBack = "the audio device is back; the stream plays on it again";
constexpr const char* kDeviceArrived = "the audio device is listed now; the stream plays on it";
}  // namespace messages

namespace {
double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

ofSoundStreamFailover::ofSoundStreamFailover(ofSoundRenderFunction renderFunction,
                                             std::chrono::milliseconds retryEvery)
    : render(std::move(renderFunction)), retryInterval(retryEvery) {}

ofSoundStreamFailover::~ofSoundStreamFailover() { close(); }

bool ofSoundStreamFailover::open(std::unique_ptr<ofSoundBackend> candidate, const ofSoundStreamSettings& wanted,
                                 ofSoundStreamFormat& opened) {
    close();
    settings = wanted;
    ofSoundBackend* raw = candidate.get();
    const bool watched = raw->isWatchedForFailure();
    if (!raw->open(settings, watched ? watchedRender(raw) : render, opened)) {
        const std::string reason = raw->getOpenFailure();
        if (!reason.empty()) {
            ofLogError(messages::logModule) << messages::kCannotOpen << settings.sampleRate << messages::kHz << reason;
        }
        return false;
    }
    format = opened;
    watchdog = ofSoundStreamWatchdog(format.sampleRate, format.bufferSize, settings.numBuffers);
    failuresSeen = 0;
    if (!raw->start()) {
        ofLogError(messages::logModule) << messages::kDidNotStart;
        raw->close();
        return false;
    }
    device = std::move(candidate);
    neverOpened = false;
    if (watched) startSupervisor();
    return true;
}

bool ofSoundStreamFailover::standInFor(const ofSoundStreamSettings& wanted, ofSoundStreamFormat& opened) {
    close();
    settings = wanted;
    format = ofSoundStreamFormat{};
    format.sampleRate = settings.sampleRate;
    format.bufferSize = settings.bufferSize;
    if (!startStandIn()) return false;
    opened = format;
    neverOpened = true;
    failedTryLogged = false;
    otherFormatLogged = false;
    nextReopen = std::chrono::steady_clock::now() + retryInterval;
    startSupervisor();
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

void ofSoundStreamFailover::startSupervisor() {
    {
        std::lock_guard<std::mutex> lock(supervisorMutex);
        stopRequested = false;
    }
    supervisor = std::thread([this] { supervise(); });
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
            nextReopen = std::chrono::steady_clock::now() + retryInterval;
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
    failedTryLogged = false;
    otherFormatLogged = false;
    nextReopen = std::chrono::steady_clock::now() + retryInterval;
}

bool ofSoundStreamFailover::startStandIn() {
    // The listener was set up for what the device opened, not what was asked.
    ofSoundStreamSettings standInSettings = settings;
    standInSettings.sampleRate = format.sampleRate;
    standInSettings.bufferSize = format.bufferSize;
    auto output = std::make_unique<ofNullSoundOutput>();
    ofSoundStreamFormat opened;
    if (!output->open(standInSettings, render, opened) || !output->start()) {
        ofLogError(messages::logModule) << messages::kStandInFailed << messages::kReason << output->getOpenFailure();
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
    const std::vector<ofSoundDevice> devices = candidate->listDevices(deviceSettings.getApi());
    const ofSoundDevice* listed = ofFindListedOutput(devices, settings.getOutDevice());
    if (!listed) return false;
    // A device named by name opens under the id it is listed with now.
    if (settings.getOutDevice()) deviceSettings.setOutDevice(*listed);
    ofSoundBackend* raw = candidate.get();
    const bool watched = raw->isWatchedForFailure();
    ofSoundStreamFormat opened;
    if (!raw->open(deviceSettings, watched ? watchedRender(raw) : render, opened)) {
        const std::string reason = raw->getOpenFailure();
        if (!failedTryLogged && !reason.empty()) {
            ofLogNotice(messages::logModule) << messages::kCannotOpen << deviceSettings.sampleRate << messages::kHz
                                             << reason << messages::kTriedAgain;
            failedTryLogged = true;
        }
        return false;
    }
    if (opened.sampleRate != format.sampleRate || opened.bufferSize != format.bufferSize) {
        // The listener was set up for the stream's rate: keep standing in.
        raw->close();
        if (!otherFormatLogged) {
            ofLogWarning(messages::logModule)
                << messages::kOtherFormat << opened.sampleRate << messages::kWithBlocksOf << opened.bufferSize
                << messages::kFrames << messages::kInsteadOf << format.sampleRate << messages::kWithBlocksOf
                << format.bufferSize << messages::kFrames << messages::kKeepsStandingIn;
            otherFormatLogged = true;
        }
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
    format.api = opened.api;
    // Said before anyone can see the stream on the device again.
    ofLogNotice(messages::logModule) << (neverOpened ? messages::kDeviceArrived : messages::kDeviceBack);
    neverOpened = false;
    standingIn.store(false, std::memory_order_release);
    return true;
}
