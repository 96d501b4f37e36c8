#pragma once
// Tells a failed output device from a working one, block by block, on the
// audio thread. A device that fails (its sound server gone, the card pulled
// out) seldom stops asking for blocks: each write fails at once and the audio
// system asks for the next, so blocks come as fast as they can be made and
// everything clocked by them runs away. Either sign is enough:
//  - blocks ahead of real time by more than the stream's buffers can hold
//    (counted in a leaky bucket that forgives a few percent of clock drift
//    between the device and this machine, and never credits a stall);
//  - writes that failed on several blocks in a row (one failure, such as an
//    underrun on a busy machine, is not a lost device).
// A pure decision: the caller passes the time; no locks, no allocation.
class ofSoundStreamWatchdog {
public:
    enum class Verdict { HEALTHY, RUNAWAY, FAILING_WRITES };

    // How far ahead of real time a stream's blocks may run at least, s.
    static constexpr double minimumLeadSeconds = 1.0;
    // How much faster than its rate a working device may ask for blocks.
    static constexpr double driftTolerance = 0.05;
    // Failed writes in a row that mean the device is gone.
    static constexpr int failedWritesInARow = 8;

    ofSoundStreamWatchdog() = default;
    ofSoundStreamWatchdog(int sampleRate, int bufferSize, int numBuffers);

    // A block is about to be rendered at `now` (seconds from any fixed
    // origin); `lastWriteFailed` says whether the device reported a failure
    // since the block before. Once not HEALTHY, the verdict stays.
    Verdict onBlock(double now, bool lastWriteFailed);

    // The lead of blocks over real time that counts as running away, s.
    double allowedLeadSeconds() const { return allowedLead; }

private:
    double blockSeconds = 0;
    double allowedLead = minimumLeadSeconds;
    double lead = 0;
    double lastTime = 0;
    bool started = false;
    int failuresInARow = 0;
    Verdict verdict = Verdict::HEALTHY;
};
