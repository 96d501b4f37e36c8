#pragma once
// Plays a stream on its device and keeps it playing at real time when the
// device fails. The device's blocks pass an ofSoundStreamWatchdog on the audio
// thread; the first block it finds failed, and every later one, is dropped
// (the listener is not called). A supervisor thread then logs the loss once,
// starts the null output at the stream's rate and block size in its place and
// closes the failed device; every few seconds, once the device is listed again,
// it opens the device anew with the same settings on the same audio system and,
// when that runs at the same rate and block size, hands back to it. Neither
// the audio threads nor the caller ever wait on a reopen.
//
// The listener is called by one audio thread at a time: the stand-in starts
// after the device's thread stopped calling it, and the device starts again
// only after the stand-in was closed.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "ofSoundBackend.h"
#include "ofSoundStreamWatchdog.h"

class ofSoundStreamFailover {
public:
    // How often the supervisor looks at the device.
    static constexpr std::chrono::milliseconds pollInterval{100};
    // How often a lost device is tried again.
    static constexpr std::chrono::milliseconds reopenInterval{3000};

    // `render` fills one block for the listener.
    explicit ofSoundStreamFailover(ofSoundRenderFunction render);
    ~ofSoundStreamFailover();
    ofSoundStreamFailover(const ofSoundStreamFailover&) = delete;
    ofSoundStreamFailover& operator=(const ofSoundStreamFailover&) = delete;

    // Opens and starts the stream on `device` as the settings ask and reports
    // what opened; false, with everything closed, when it does not run. From
    // then on a device that can fail is watched.
    bool open(std::unique_ptr<ofSoundBackend> device, const ofSoundStreamSettings& settings,
              ofSoundStreamFormat& opened);
    // Stops the supervisor and every output; no block is rendered after it returns.
    void close();

    // Whether the null output stands in for the failed device.
    bool isStandingIn() const { return standingIn.load(std::memory_order_acquire); }

private:
    // The render function of one device stream: watched, and dropped once failed.
    ofSoundRenderFunction watchedRender(ofSoundBackend* device);
    void supervise();
    void standIn();
    bool reopen();
    bool startStandIn();

    const ofSoundRenderFunction render;

    // Set by open before any thread starts; read only afterwards.
    ofSoundStreamSettings settings;
    ofSoundStreamFormat format;

    // The supervisor's (and the caller's in open and close, while no
    // supervisor runs): the outputs.
    std::unique_ptr<ofSoundBackend> device;
    std::unique_ptr<ofSoundBackend> standInOutput;
    std::chrono::steady_clock::time_point nextReopen;

    // The running device's audio thread only; reset while no device runs.
    ofSoundStreamWatchdog watchdog;
    uint64_t failuresSeen = 0;

    // Written by the device's audio thread, read by the supervisor.
    std::atomic<bool> deviceFailed{false};
    std::atomic<int> failureVerdict{int(ofSoundStreamWatchdog::Verdict::HEALTHY)};
    // Written by the supervisor, read by anyone.
    std::atomic<bool> standingIn{false};

    // Guarded by supervisorMutex: the supervisor's stop request.
    std::mutex supervisorMutex;
    std::condition_variable wake;
    bool stopRequested = false;
    std::thread supervisor;
};
