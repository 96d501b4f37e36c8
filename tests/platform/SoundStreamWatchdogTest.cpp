// The decision that tells a failed output device from a working one, fed the
// block times and write failures of typical working and failed devices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ofSoundStreamWatchdog.h"

namespace {

using Verdict = ofSoundStreamWatchdog::Verdict;

// A run of blocks `interval` seconds apart; every `failEvery`-th block's write
// failed (0: none).
struct Phase {
    int blocks;
    double interval;
    int failEvery = 0;
};

struct Case {
    std::string name;
    int sampleRate, bufferSize, numBuffers;
    std::vector<Phase> phases;
    Verdict expected;
    // The latest block (counted from 1) at which the verdict may come.
    int latestBlock = 0;
};

constexpr double block512 = 512.0 / 44100.0;  // one 512-frame block at 44100 Hz, s

// Feeds the phases; returns the final verdict and the block that first gave it.
Verdict run(const Case& c, int& firstFailedBlock) {
    ofSoundStreamWatchdog watchdog(c.sampleRate, c.bufferSize, c.numBuffers);
    double now = 1000.0;
    int index = 0;
    Verdict verdict = Verdict::HEALTHY;
    firstFailedBlock = 0;
    for (const Phase& phase : c.phases) {
        for (int i = 0; i < phase.blocks; ++i) {
            ++index;
            const bool failed = phase.failEvery > 0 && index % phase.failEvery == 0;
            verdict = watchdog.onBlock(now, failed);
            if (verdict != Verdict::HEALTHY && firstFailedBlock == 0) firstFailedBlock = index;
            now += phase.interval;
        }
    }
    return verdict;
}

}  // namespace

TEST(SoundStreamWatchdog, TellsFailedDevicesFromWorkingOnes) {
    const int minute = int(60.0 / block512);
    const Case cases[] = {
        {"blocks at the stream's rate for an hour", 44100, 512, 4, {{60 * minute, block512}}, Verdict::HEALTHY},
        {"a fresh stream fills its four buffers at once, then plays", 44100, 512, 4,
         {{4, 0.0}, {minute, block512}}, Verdict::HEALTHY},
        {"six large buffers filled at once, then played", 44100, 4096, 6,
         {{6, 0.0}, {200, 4096.0 / 44100.0}}, Verdict::HEALTHY},
        {"a device clock 2 % fast for an hour", 44100, 512, 4, {{60 * minute, block512 / 1.02}},
         Verdict::HEALTHY},
        {"late blocks catching up after a stall of the machine", 44100, 512, 4,
         {{100, block512}, {1, 0.5}, {43, 0.0}, {minute, block512}}, Verdict::HEALTHY},
        {"an underrun now and then on a busy machine", 44100, 512, 4, {{10 * minute, block512, 50}},
         Verdict::HEALTHY},
        {"seven failed writes in a row, then working again", 44100, 512, 4,
         {{7, block512, 1}, {minute, block512}}, Verdict::HEALTHY},
        // A lost server: each write fails at once and the next block is asked for.
        {"blocks as fast as they can be made", 44100, 512, 4, {{100, block512}, {10000, 0.0001}},
         Verdict::RUNAWAY, 100 + int(1.0 / block512) + 2},
        {"blocks at four times the stream's rate", 44100, 512, 4, {{minute, block512 / 4}}, Verdict::RUNAWAY,
         int(1.0 / (block512 * 0.7375)) + 2},  // each block 1 - 1.05 / 4 of a block further ahead
        {"a stall earns no credit for a burst beyond the buffers", 44100, 512, 4,
         {{100, block512}, {1, 10.0}, {200, 0.0}}, Verdict::RUNAWAY, 101 + int(1.0 / block512) + 1},
        {"every write fails at the stream's rate", 44100, 512, 4, {{minute, block512, 1}},
         Verdict::FAILING_WRITES, 8},
        {"a verdict stays when blocks come at the rate again", 48000, 256, 2,
         {{500, 0.0}, {minute, 256.0 / 48000.0}}, Verdict::RUNAWAY, int(1.0 / (256.0 / 48000.0)) + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int firstFailed = 0;
        EXPECT_EQ(run(c, firstFailed), c.expected);
        if (c.expected != Verdict::HEALTHY) {
            EXPECT_GT(firstFailed, 0);
            EXPECT_LE(firstFailed, c.latestBlock);
        }
    }
}
