#pragma once
// The footage player's clock published as one snapshot: its position in the
// clock's unit and the same in seconds are written together and read
// together, so no reader pairs a new position with an old time. A sequence
// lock: readers never block a writer and retry only while a write is under
// way (a few stores); writers, on any thread, take turns.
#include <atomic>
#include <cstdint>

class PlaybackClock {
public:
    struct Reading {
        int64_t position = 0;  // in the clock's unit
        double time = 0;       // seconds
    };

    void publish(int64_t position, double time);
    Reading read() const;

private:
    // Odd while a write is under way.
    std::atomic<uint32_t> sequence{0};
    std::atomic<int64_t> position{0};
    std::atomic<double> time{0};
};
