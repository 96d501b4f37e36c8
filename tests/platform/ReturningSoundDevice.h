#pragma once
// A stream standing in with the null output for a device that is not listed
// yet, on the scripted audio system (installed while the object lives); the
// device is then listed and started, and the test renders its blocks on its
// own thread, when it likes. The listener fills its blocks with 0.5 and
// counts the calls that came from the test's thread, the device's.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "LogCapture.h"
#include "RecordingSoundBackend.h"
#include "WaitUntil.h"
#include "ofSoundStreamFailover.h"

namespace returning_device {

constexpr int kRate = 48000;
constexpr size_t kBlock = 480;  // 10 ms

// What a device's block held when it came back: all silence, the listener's
// 0.5 throughout, or something else (what its buffer held before).
inline std::string describeBlock(const std::vector<float>& block) {
    if (block.empty()) return "no block (the device does not run)";
    if (std::all_of(block.begin(), block.end(), [](float v) { return v == 0.f; })) return "silence";
    if (std::all_of(block.begin(), block.end(), [](float v) { return v == 0.5f; })) return "the listener's sound";
    return "other samples, the first " + std::to_string(block[0]);
}

class ReturningDevice {
public:
    ReturningDevice()
        : failover(
              [this](float* out, float*, size_t frames) {
                  std::fill(out, out + frames * 2, 0.5f);
                  if (std::this_thread::get_id() == testThread) callsFromTheDevice.fetch_add(1);
              },
              std::chrono::milliseconds(50)) {
        sound->watchedForFailure = true;
    }
    ~ReturningDevice() { failover.close(); }
    ReturningDevice(const ReturningDevice&) = delete;
    ReturningDevice& operator=(const ReturningDevice&) = delete;

    // Standing in from the start (with `numBuffers` of `blockFrames` frames);
    // true once the device is listed and started.
    bool standInThenListTheDevice(int numBuffers = 4, size_t blockFrames = kBlock) {
        ofSoundStreamFormat opened;
        ofSoundStreamSettings settings = testing_support::makeStreamSettings(kRate, int(blockFrames));
        settings.numBuffers = numBuffers;
        if (!failover.standInFor(settings, opened)) return false;
        {
            std::lock_guard<std::mutex> lock(sound->mutex);
            sound->devices = {testing_support::makeSoundDevice(0, "Speakers", 2, 0, true)};
        }
        // Said just before the device is handed the listener.
        return waitUntil([&] { return log.count("the audio device is listed now") == 1; }, std::chrono::seconds(10));
    }

    // Blocks 10 ms apart, as the device plays them once its buffers are full,
    // until it took the listener over.
    bool deviceTakesOverAtItsPace() {
        return waitUntil([&] { return !failover.isStandingIn(); }, std::chrono::seconds(10),
                         [&] { sound->renderBlock(kBlock); }, std::chrono::milliseconds(10));
    }

    const std::thread::id testThread = std::this_thread::get_id();
    testing_support::ScopedRecordingSound sound;
    testing_support::LogCapture log;
    std::atomic<int> callsFromTheDevice{0};
    ofSoundStreamFailover failover;
};

}  // namespace returning_device
