/*
 * Stands in for a sound device. open checks the rate and block size and sizes zeroed buffers.
 * start launches a thread that calls the render function once per block period, and close stops
 * and joins it. The destructor and each open close first. stopRequested, under the mutex and
 * paired with the condition variable, lets close interrupt the wait between blocks.
 */
#include "ofNullSoundOutput.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "ofThreadStart.h"

ofSoundDevice ofNullSoundOutput::device() {
    ofSoundDevice d;
    d.api = ofSoundDevice::Api::UNSPECIFIED;
    d.name = "Null output";
    d.deviceID = ofSoundDevice::NULL_OUTPUT_ID;
    d.outputChannels = 2;
    d.isDefaultOutput = true;
    d.sampleRates = {22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000};
    return d;
}

ofNullSoundOutput::~ofNullSoundOutput() { close(); }

std::vector<ofSoundDevice> ofNullSoundOutput::listDevices(ofSoundDevice::Api) { return {device()}; }

bool ofNullSoundOutput::open(const ofSoundStreamSettings& settings, ofSoundRenderFunction renderFunction,
                             ofSoundStreamFormat& opened) {
    close();
    openFailure.clear();
    if (settings.sampleRate <= 0 || settings.bufferSize <= 0) {
        openFailure = "null output: invalid rate " + std::to_string(settings.sampleRate) + " or block size " +
                      std::to_string(settings.bufferSize);
        return false;
    }
    render = std::move(renderFunction);
    sampleRate = settings.sampleRate;
    bufferSize = settings.bufferSize;
    // Negative channel counts give empty buffers; for example, 512 frames and 2 channels give 1024
    // floats.
    output.assign(size_t(bufferSize) * size_t(std::max(0, settings.numOutputChannels)), 0.f);
    input.assign(size_t(bufferSize) * size_t(std::max(0, settings.numInputChannels)), 0.f);
    opened.sampleRate = sampleRate;
    opened.bufferSize = bufferSize;
    return true;
}

bool ofNullSoundOutput::start() {
    // Needs a prior successful open, and refuses to start a second thread while one is joinable.
    if (!render || thread.joinable()) return false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopRequested = false;
    }
    // At the process limit there is no thread to ask for blocks: the output does not start.
    return ofStartThread(thread, "null sound output", [this] { run(); }, openFailure);
}

void ofNullSoundOutput::close() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopRequested = true;
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();
}

void ofNullSoundOutput::run() {
    using Clock = std::chrono::steady_clock;
    // For example, 512 frames at 48000 Hz give a period of about 10.7 ms. maxLag is then 500 ms,
    // since eight periods are only about 85 ms.
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(double(bufferSize) / double(sampleRate)));
    // A busy machine may wake the thread late: the missed blocks follow at
    // once so the block rate holds on average; after a long stall (over half
    // a second) the clock restarts instead of bursting.
    const auto maxLag = std::max<Clock::duration>(period * 8, std::chrono::milliseconds(500));
    auto next = Clock::now();
    float* in = input.empty() ? nullptr : input.data();
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            // Returns true only when stopRequested is set. A deadline already in the past returns
            // at once, which is how missed blocks catch up.
            if (wake.wait_until(lock, next, [this] { return stopRequested; })) return;
        }
        // Cleared each block, so a render function that writes nothing leaves silence rather than
        // the previous block.
        std::fill(output.begin(), output.end(), 0.f);
        render(output.data(), in, size_t(bufferSize));
        next += period;
        const auto now = Clock::now();
        if (now - next > maxLag) next = now;
    }
}
