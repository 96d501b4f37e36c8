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
        // When it was published (steady seconds) and for how long the sound
        // then handed out plays: between two blocks the sound goes on while
        // the published time stands still.
        double publishedAt = 0;
        double runsFor = 0;
        // Which publication this is: a later one has a larger number.
        uint32_t sequence = 0;
        // The time the sound has reached at a moment: the published time,
        // moved on by the time since, at most to the end of its block.
        double timeAt(double moment) const;
    };

    // runsFor: the length of the sound handed out from this time on (0 for
    // a clock that stands, such as a seek's).
    void publish(int64_t position, double time, double runsFor = 0);
    // Publishes only if nothing was published since `from` was read, so a
    // clock moved on from an old reading never overwrites a newer one (such
    // as a seek's); false when it didn't.
    bool publishOver(const Reading& from, int64_t position, double time, double runsFor = 0);
    Reading read() const;
    // The steady clock the publications are stamped with, in seconds.
    static double now();

private:
    // Odd while a write is under way.
    std::atomic<uint32_t> sequence{0};
    std::atomic<int64_t> position{0};
    std::atomic<double> time{0};
    std::atomic<double> publishedAt{0};
    std::atomic<double> runsFor{0};
};
