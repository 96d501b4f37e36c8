#include "PlaybackClock.h"

#include <thread>

// Every access is sequentially consistent: a reader that saw any store of a
// write sees the odd sequence that came before it, or a later one.
void PlaybackClock::publish(int64_t newPosition, double newTime) {
    uint32_t current = sequence.load();
    for (;;) {
        if (current & 1u) {
            std::this_thread::yield();
            current = sequence.load();
            continue;
        }
        if (sequence.compare_exchange_weak(current, current + 1)) break;
    }
    position.store(newPosition);
    time.store(newTime);
    sequence.store(current + 2);
}

PlaybackClock::Reading PlaybackClock::read() const {
    for (;;) {
        const uint32_t before = sequence.load();
        if (before & 1u) {
            std::this_thread::yield();
            continue;
        }
        Reading reading{position.load(), time.load()};
        if (sequence.load() == before) return reading;
    }
}
