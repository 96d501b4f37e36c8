#include "PlaybackClock.h"

#include <algorithm>
#include <chrono>
#include <thread>

double PlaybackClock::now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double PlaybackClock::Reading::timeAt(double moment) const {
    return time + std::clamp(moment - publishedAt, 0.0, runsFor);
}

// Every access is sequentially consistent: a reader that saw any store of a
// write sees the odd sequence that came before it, or a later one.
void PlaybackClock::publish(int64_t newPosition, double newTime, double newRunsFor) {
    const double stamp = now();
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
    publishedAt.store(stamp);
    runsFor.store(newRunsFor);
    sequence.store(current + 2);
}

bool PlaybackClock::publishOver(const Reading& from, int64_t newPosition, double newTime, double newRunsFor) {
    const double stamp = now();
    uint32_t expected = from.sequence;
    // Fails if another write has begun or ended since the reading.
    if (!sequence.compare_exchange_strong(expected, from.sequence + 1)) return false;
    position.store(newPosition);
    time.store(newTime);
    publishedAt.store(stamp);
    runsFor.store(newRunsFor);
    sequence.store(from.sequence + 2);
    return true;
}

PlaybackClock::Reading PlaybackClock::read() const {
    for (;;) {
        const uint32_t before = sequence.load();
        if (before & 1u) {
            std::this_thread::yield();
            continue;
        }
        Reading reading{position.load(), time.load(), publishedAt.load(), runsFor.load(), before};
        if (sequence.load() == before) return reading;
    }
}
