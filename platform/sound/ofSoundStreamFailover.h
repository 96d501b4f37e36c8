#pragma once
// Plays a stream on its device and keeps it playing at real time when the
// device fails or is not there yet. The device's blocks pass an
// ofSoundStreamWatchdog on the audio thread; the first block it finds failed,
// and every later one, is dropped (the listener is not called) and wakes a
// supervisor thread, which logs the loss once, starts the null output at the
// rate and block size the device had opened with in its place and closes the
// failed device.
// A stream whose device is not listed when it opens starts on the null output
// the same way. Every few seconds, once the device is listed, the supervisor
// opens it with the stream's settings on its audio system and, when it runs at
// the stream's rate and block size, hands over to it; a device that opens
// otherwise is closed again, as the listener was set up for the stream's rate.
// A failed try is logged once per loss, not once per try. Neither the audio
// threads nor the caller ever wait on a reopen.
//
// A move back to the device leaves no gap in the blocks: the device is
// started while the null output still plays, its first block once it asks
// at its own pace (ofSoundDevicePace: not in the run that fills its
// buffers) takes the listener over (ofSoundHandOver), and the null output is
// closed after. A device slow to settle (a sound server that just came up
// asks for a few blocks at once, then for none for a second) so costs
// nothing: the null output plays on until then. The listener is called by
// one audio thread at a time all along.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "ofSoundBackend.h"
#include "ofSoundDevicePace.h"
#include "ofSoundHandOver.h"
#include "ofSoundStreamWatchdog.h"

class ofSoundStreamFailover {
public:
    // How often the supervisor looks at the device.
    static constexpr std::chrono::milliseconds pollInterval{100};
    // How often a device that is away is tried again, unless told otherwise.
    static constexpr std::chrono::milliseconds reopenInterval{3000};
    // How long the null output plays on at most once the device that is back
    // started, waiting for it to ask at its pace.
    static constexpr std::chrono::milliseconds longestHandOver{3000};

    // `render` fills one block for the listener; an away device is tried
    // again every `retryInterval`.
    explicit ofSoundStreamFailover(ofSoundRenderFunction render,
                                   std::chrono::milliseconds retryInterval = reopenInterval);
    ~ofSoundStreamFailover();
    ofSoundStreamFailover(const ofSoundStreamFailover&) = delete;
    ofSoundStreamFailover& operator=(const ofSoundStreamFailover&) = delete;

    // Opens and starts the stream on `device` as the settings ask and reports
    // what opened; false, with everything closed and a log line, when it does
    // not run. From then on a device that can fail is watched.
    bool open(std::unique_ptr<ofSoundBackend> device, const ofSoundStreamSettings& settings,
              ofSoundStreamFormat& opened);
    // Starts the null output at the settings' rate and block size in place of
    // the output device they ask for (the default output when they name
    // none), which is not listed, and moves to that device once it is listed
    // and opens. False, with everything closed, when the null output does not start.
    bool standInFor(const ofSoundStreamSettings& settings, ofSoundStreamFormat& opened);
    // Stops the supervisor and every output; no block is rendered after it returns.
    void close();

    // Whether the null output stands in for the failed or missing device:
    // from the loss until a block of the device that is back took over.
    bool isStandingIn() const { return handOver.feeding() == ofSoundHandOver::Output::STAND_IN; }
    // Why the last open or standInFor failed when it was for a thread that
    // could not start (the process is at its limit of processes); empty
    // when it did not fail so.
    const std::string& getThreadFailure() const { return threadFailure; }

private:
    // The render function of one device stream: watched when it can fail,
    // dropped once failed, and passed on only while the device feeds.
    ofSoundRenderFunction deviceRender(ofSoundBackend* device);
    // The null output's: passed on only while it feeds.
    ofSoundRenderFunction standInRender();
    // Renders a block for `output` when it may enter the listener; else leaves it silent.
    void renderAs(ofSoundHandOver::Output output, bool takesOver, float* out, float* in, size_t frames);
    // False, logged, with threadFailure saying why, when it cannot start.
    bool startSupervisor();
    void supervise();
    void standIn();
    bool reopen();
    // False, logged, when the null output does not start; `noThread` then
    // says why when it was for want of its thread.
    bool startStandIn(std::string& noThread);
    // Once a block of the device took the listener over, the stand-in goes;
    // a device that has not after longestHandOver is given it.
    void finishHandOver();

    const ofSoundRenderFunction render;
    const std::chrono::milliseconds retryInterval;

    // Set by open or standInFor before any thread starts; read only afterwards.
    ofSoundStreamSettings settings;
    // Likewise; the supervisor alone notes the audio system of a device it opened.
    ofSoundStreamFormat format;
    // Set with it: one block's time at what opened, s.
    double blockSeconds = 0;

    // The supervisor's (and the caller's in open, standInFor and close, while
    // no supervisor runs): the outputs, and what was said about the device
    // since it went away.
    std::unique_ptr<ofSoundBackend> device;
    std::unique_ptr<ofSoundBackend> standInOutput;
    std::chrono::steady_clock::time_point nextReopen;
    std::chrono::steady_clock::time_point handedOverAt;
    bool neverOpened = false;
    bool failedTryLogged = false;
    bool otherFormatLogged = false;
    // The caller's, set by open and standInFor.
    std::string threadFailure;

    // The running device's audio thread only; reset while no device runs.
    ofSoundStreamWatchdog watchdog;
    uint64_t failuresSeen = 0;
    ofSoundDevicePace pace;

    // Entered by the audio threads; switched by the supervisor (and by the
    // caller while none runs).
    ofSoundHandOver handOver;

    // Written by the supervisor, read by the device's audio thread: its next
    // block takes the listener over whatever its pace.
    std::atomic<bool> takeOverNow{false};

    // Written by the device's audio thread, read by the supervisor.
    std::atomic<bool> deviceFailed{false};
    std::atomic<int> failureVerdict{int(ofSoundStreamWatchdog::Verdict::HEALTHY)};

    // Guarded by supervisorMutex: the supervisor's stop request. A failed
    // device's audio thread notifies `wake` without it (the wait's timeout
    // covers a notification lost in between).
    std::mutex supervisorMutex;
    std::condition_variable wake;
    bool stopRequested = false;
    std::thread supervisor;
};
