#pragma once
// Waiting for another thread in the media tests: poll a condition until it
// holds or a deadline passes, instead of sleeping a fixed time. `pump` runs
// before each check for what the test's own thread must service meanwhile
// (the player's update). The condition is checked once more at the deadline.
// A local stand-in for the shared test helper of the same shape.
#include <chrono>
#include <functional>
#include <thread>

namespace media_support {

inline bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds deadline,
                    const std::function<void()>& pump = {}) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        if (pump) pump();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= end) {
            if (pump) pump();
            return done();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace media_support
