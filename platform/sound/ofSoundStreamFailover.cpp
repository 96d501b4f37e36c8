#include "ofSoundStreamFailover.h"

#include <algorithm>

#include "ofLog.h"
#include "ofNullSoundOutput.h"
#include "ofSoundOutputLookup.h"
#include "ofThreadStart.h"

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
constexpr const char* kUnwatched = "; the stream is closed: a device no one watches would fall silent for good";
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
    threadFailure.clear();
    settings = wanted;
    ofSoundBackend* raw = candidate.get();
    const bool watched = raw->isWatchedForFailure();
    handOver.feed(ofSoundHandOver::Output::DEVICE);
    if (!raw->open(settings, deviceRender(raw), opened)) {
        const std::string reason = raw->getOpenFailure();
        if (!reason.empty()) {
            ofLogError(messages::logModule) << messages::kCannotOpen << settings.sampleRate << messages::kHz << reason;
        }
        return false;
    }
    format = opened;
    blockSeconds = double(format.bufferSize) / format.sampleRate;
    watchdog = ofSoundStreamWatchdog(format.sampleRate, format.bufferSize, settings.numBuffers);
    failuresSeen = 0;
    if (!raw->start()) {
        const std::string reason = raw->getOpenFailure();
        ofLogError(messages::logModule) << messages::kDidNotStart
                                        << (reason.empty() ? std::string() : messages::kReason + reason);
        // The null output's one way not to start is a thread it could not have.
        if (!watched) threadFailure = reason;
        raw->close();
        return false;
    }
    device = std::move(candidate);
    neverOpened = false;
    if (watched && !startSupervisor()) {
        close();
        return false;
    }
    return true;
}

bool ofSoundStreamFailover::standInFor(const ofSoundStreamSettings& wanted, ofSoundStreamFormat& opened) {
    close();
    threadFailure.clear();
    settings = wanted;
    format = ofSoundStreamFormat{};
    format.sampleRate = settings.sampleRate;
    format.bufferSize = settings.bufferSize;
    blockSeconds = double(format.bufferSize) / format.sampleRate;
    if (!startStandIn(threadFailure)) return false;
    opened = format;
    neverOpened = true;
    failedTryLogged = false;
    otherFormatLogged = false;
    nextReopen = std::chrono::steady_clock::now() + retryInterval;
    if (!startSupervisor()) {
        close();
        return false;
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
    handOver.feed(ofSoundHandOver::Output::NONE);
    deviceFailed.store(false, std::memory_order_release);
}

bool ofSoundStreamFailover::startSupervisor() {
    {
        std::lock_guard<std::mutex> lock(supervisorMutex);
        stopRequested = false;
    }
    if (ofStartThread(supervisor, "sound supervisor", [this] { supervise(); }, threadFailure)) return true;
    ofLogError(messages::logModule) << threadFailure << messages::kUnwatched;
    return false;
}

void ofSoundStreamFailover::renderAs(ofSoundHandOver::Output output, bool takesOver, float* out, float* in,
                                     size_t frames) {
    if (handOver.enter(output, takesOver)) {
        render(out, in, frames);
        handOver.leave();
        return;
    }
    if (out) std::fill(out, out + frames * size_t(std::max(0, settings.numOutputChannels)), 0.f);
}

ofSoundRenderFunction ofSoundStreamFailover::standInRender() {
    return [this](float* output, float* input, size_t frames) {
        renderAs(ofSoundHandOver::Output::STAND_IN, false, output, input, frames);
    };
}

ofSoundRenderFunction ofSoundStreamFailover::deviceRender(ofSoundBackend* device) {
    const bool watched = device->isWatchedForFailure();
    return [this, device, watched](float* output, float* input, size_t frames) {
        if (!deviceFailed.load(std::memory_order_relaxed)) {
            const double now = steadySeconds();
            auto verdict = ofSoundStreamWatchdog::Verdict::HEALTHY;
            if (watched) {
                const uint64_t failures = device->getFailureCount();
                verdict = watchdog.onBlock(now, failures != failuresSeen);
                failuresSeen = failures;
            }
            if (verdict == ofSoundStreamWatchdog::Verdict::HEALTHY) {
                // It takes the listener over from the null output once it
                // asks at its pace, or when the supervisor says so.
                const bool takesOver = pace.onBlock(now) || takeOverNow.load(std::memory_order_relaxed);
                renderAs(ofSoundHandOver::Output::DEVICE, takesOver, output, input, frames);
                return;
            }
            failureVerdict.store(int(verdict), std::memory_order_relaxed);
            deviceFailed.store(true, std::memory_order_release);
            // The null output takes over within a block or two, not at the
            // supervisor's next look.
            wake.notify_all();
        }
        // A failed device's blocks stay silent and never reach the listener.
        if (output) std::fill(output, output + frames * size_t(std::max(0, settings.numOutputChannels)), 0.f);
    };
}

void ofSoundStreamFailover::supervise() {
    const auto deviceJustFailed = [this] { return device && deviceFailed.load(std::memory_order_acquire); };
    std::unique_lock<std::mutex> lock(supervisorMutex);
    for (;;) {
        wake.wait_for(lock, pollInterval, [&] { return stopRequested || deviceJustFailed(); });
        if (stopRequested) return;
        lock.unlock();
        if (deviceJustFailed()) {
            standIn();
        } else if (!device && std::chrono::steady_clock::now() >= nextReopen && !reopen()) {
            nextReopen = std::chrono::steady_clock::now() + retryInterval;
        }
        finishHandOver();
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
    // may start before the device is closed, which can take a while. One
    // that still plays (the device failed before its first block took over)
    // simply goes on.
    if (standInOutput) {
        handOver.feed(ofSoundHandOver::Output::STAND_IN);
    } else {
        std::string noThread;
        startStandIn(noThread);
    }
    device->close();
    device.reset();
    failedTryLogged = false;
    otherFormatLogged = false;
    nextReopen = std::chrono::steady_clock::now() + retryInterval;
}

bool ofSoundStreamFailover::startStandIn(std::string& noThread) {
    // The listener was set up for what the device opened, not what was asked.
    ofSoundStreamSettings standInSettings = settings;
    standInSettings.sampleRate = format.sampleRate;
    standInSettings.bufferSize = format.bufferSize;
    auto output = std::make_unique<ofNullSoundOutput>();
    ofSoundStreamFormat opened;
    handOver.feed(ofSoundHandOver::Output::STAND_IN);
    const bool outputOpened = output->open(standInSettings, standInRender(), opened);
    if (!outputOpened || !output->start()) {
        ofLogError(messages::logModule) << messages::kStandInFailed << messages::kReason << output->getOpenFailure();
        // An output that opened fails to start only for want of its thread.
        if (outputOpened) noThread = output->getOpenFailure();
        return false;
    }
    standInOutput = std::move(output);
    return true;
}

void ofSoundStreamFailover::finishHandOver() {
    if (!standInOutput || !device) return;
    if (handOver.feeding() == ofSoundHandOver::Output::DEVICE) {
        standInOutput->close();
        standInOutput.reset();
    } else if (std::chrono::steady_clock::now() - handedOverAt > longestHandOver) {
        // A healthy device that never seems to ask at its pace still gets
        // the listener: the sound must reach it.
        takeOverNow.store(true, std::memory_order_relaxed);
    }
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
    ofSoundStreamFormat opened;
    if (!raw->open(deviceSettings, deviceRender(raw), opened)) {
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
    // Make before break: the stand-in plays on while the device starts, and
    // is closed only once the device took the listener over.
    watchdog = ofSoundStreamWatchdog(format.sampleRate, format.bufferSize, settings.numBuffers);
    failuresSeen = 0;
    pace = ofSoundDevicePace(blockSeconds);
    takeOverNow.store(false, std::memory_order_relaxed);
    deviceFailed.store(false, std::memory_order_release);
    if (!raw->start()) {
        raw->close();
        std::string noThread;
        if (!standInOutput) startStandIn(noThread);
        return false;
    }
    device = std::move(candidate);
    format.api = opened.api;
    // Said before anyone can see the stream on the device again.
    ofLogNotice(messages::logModule) << (neverOpened ? messages::kDeviceArrived : messages::kDeviceBack);
    neverOpened = false;
    if (standInOutput) {
        handOver.handToDevice();
        handedOverAt = std::chrono::steady_clock::now();
    } else {
        handOver.feed(ofSoundHandOver::Output::DEVICE);
    }
    return true;
}
