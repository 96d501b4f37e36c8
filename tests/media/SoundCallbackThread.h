#pragma once
// Calls a footage player's audioOut from its own thread at the block rate, as
// the platform's sound thread would, and records what each call took and gave.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "ofxFlimVideoPlayer.h"

namespace media_support {

class SoundCallbackThread {
public:
    struct Call {
        ofxFlimVideoPlayer::AudioClock clock;
        float firstLeft = 0;  // the first sample written (left), 0 when none
        double seconds = 0;   // how long the call took
    };

    SoundCallbackThread(ofxFlimVideoPlayer& player, int blockFrames, int rate)
        : player(player), blockFrames(blockFrames), rate(rate) {
        thread = std::thread([this] { run(); });
    }
    ~SoundCallbackThread() { finish(); }
    SoundCallbackThread(const SoundCallbackThread&) = delete;
    SoundCallbackThread& operator=(const SoundCallbackThread&) = delete;

    void finish() {
        stop = true;
        if (thread.joinable()) thread.join();
    }
    double blockSeconds() const { return static_cast<double>(blockFrames) / rate; }
    // From now on, the first call that delivers sound from `from` seconds on
    // is the last one made. Sound from before it (a call still playing the
    // old position while a seek is being taken up) doesn't count.
    void holdAfterNextSound(double from = -1) {
        holdFrom = from;
        holdArmed = true;
    }
    bool held() const { return holding; }

    std::vector<Call> calls() const {
        std::lock_guard<std::mutex> lock(mutex);
        return made;
    }
    double longestCall() const {
        double longest = 0;
        for (const auto& call : calls()) longest = std::max(longest, call.seconds);
        return longest;
    }

private:
    void run() {
        using clock = std::chrono::steady_clock;
        std::vector<float> out(static_cast<size_t>(blockFrames) * 2);
        const auto period = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(blockSeconds()));
        auto next = clock::now();
        while (!stop) {
            if (!holding) {
                std::fill(out.begin(), out.end(), 0.0f);
                const auto start = clock::now();
                Call call;
                call.clock = player.audioOut(out.data(), blockFrames, 2);
                call.seconds = std::chrono::duration<double>(clock::now() - start).count();
                call.firstLeft = call.clock.frames > 0 ? out[0] : 0.0f;
                if (holdArmed && call.clock.frames > 0 && call.clock.time >= holdFrom) holding = true;
                std::lock_guard<std::mutex> lock(mutex);
                made.push_back(call);
            }
            next += period;
            std::this_thread::sleep_until(next);
        }
    }

    ofxFlimVideoPlayer& player;
    const int blockFrames;
    const int rate;
    std::atomic<bool> stop{false};
    std::atomic<double> holdFrom{-1};
    std::atomic<bool> holdArmed{false};
    std::atomic<bool> holding{false};
    mutable std::mutex mutex;
    std::vector<Call> made;
    std::thread thread;
};

}  // namespace media_support
