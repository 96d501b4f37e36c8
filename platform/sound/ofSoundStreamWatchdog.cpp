#include "ofSoundStreamWatchdog.h"

#include <algorithm>

ofSoundStreamWatchdog::ofSoundStreamWatchdog(int sampleRate, int bufferSize, int numBuffers) {
    blockSeconds = sampleRate > 0 ? double(std::max(0, bufferSize)) / double(sampleRate) : 0.0;
    // A fresh stream fills all its buffers at once; twice that is still a
    // working device, however large its buffers.
    allowedLead = std::max(minimumLeadSeconds, 2.0 * double(std::max(1, numBuffers)) * blockSeconds);
}

ofSoundStreamWatchdog::Verdict ofSoundStreamWatchdog::onBlock(double now, bool lastWriteFailed) {
    if (verdict != Verdict::HEALTHY) return verdict;
    if (started) {
        const double elapsed = std::max(0.0, now - lastTime);
        lead = std::max(0.0, lead - elapsed * (1.0 + driftTolerance));
    }
    started = true;
    lastTime = now;
    lead += blockSeconds;
    failuresInARow = lastWriteFailed ? failuresInARow + 1 : 0;
    if (failuresInARow >= failedWritesInARow) {
        verdict = Verdict::FAILING_WRITES;
    } else if (lead > allowedLead) {
        verdict = Verdict::RUNAWAY;
    }
    return verdict;
}
