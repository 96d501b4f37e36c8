/*
 * Every query reads nowMicros, which calls the installed source under a mutex or, when none is
 * installed, the steady clock. Elapsed time is counted from a start that is taken on first use and
 * can be reset.
 */
#include "ofTime.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace {
std::mutex timeMutex;
std::function<uint64_t()> source;

uint64_t steadyMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

uint64_t nowMicros() {
    std::lock_guard<std::mutex> lock(timeMutex);
    return source ? source() : steadyMicros();
}

uint64_t& startMicros() {
    // Initialised on the first call, so the first elapsed-time query or the first reset becomes
    // the starting point.
    static uint64_t start = nowMicros();
    return start;
}
}  // namespace

uint64_t ofGetSystemTimeMicros() { return nowMicros(); }
uint64_t ofGetSystemTimeMillis() { return nowMicros() / 1000; }
uint64_t ofGetSystemTime() { return ofGetSystemTimeMillis(); }

uint64_t ofGetElapsedTimeMicros() {
    uint64_t start = startMicros();
    uint64_t now = nowMicros();
    // A source that returns less than the start gives 0 rather than wrapping around.
    return now > start ? now - start : 0;
}
uint64_t ofGetElapsedTimeMillis() { return ofGetElapsedTimeMicros() / 1000; }
float ofGetElapsedTimef() { return static_cast<float>(ofGetElapsedTimeMicros() / 1000000.0); }

void ofResetElapsedTimeCounter() { startMicros() = nowMicros(); }

void ofSleepMillis(int millis) {
    // Zero or a negative count returns at once.
    if (millis > 0) std::this_thread::sleep_for(std::chrono::milliseconds(millis));
}

void ofSetTimeSource(std::function<uint64_t()> microsSource) {
    {
        std::lock_guard<std::mutex> lock(timeMutex);
        source = std::move(microsSource);
    }
    // Elapsed time counts from the new clock's current reading, so readings from the two clocks
    // are never mixed.
    ofResetElapsedTimeCounter();
}
