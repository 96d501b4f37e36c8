#pragma once
// Waiting for another thread in a test: poll a condition until it holds or a
// deadline passes, instead of sleeping a fixed time and hoping the other side
// was quick enough. `pump` runs before each check, for whatever must be
// serviced on the test's own thread for the condition to come true (a loader's
// update(), a window's event poll). Returns whether the condition held; the
// condition is checked one last time at the deadline, so a result that arrives
// just in time still counts. `interval` spaces the checks; a costly check (one
// that starts a program) wants a longer one than the default.
#include <chrono>
#include <functional>
#include <thread>

namespace testing_support {

inline bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline,
                      const std::function<void()>& pump = {},
                      std::chrono::milliseconds interval = std::chrono::milliseconds(2)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        if (pump) pump();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= end) {
            if (pump) pump();
            return done();
        }
        std::this_thread::sleep_for(interval);
    }
}

}  // namespace testing_support

using testing_support::waitUntil;
