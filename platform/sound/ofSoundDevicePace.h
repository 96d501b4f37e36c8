#pragma once
// Tells, block by block on the audio thread, when a device that has just
// started asks for blocks at its own pace. As it starts, a device fills its
// buffers with blocks asked for in a row, and the client of a sound server
// that has just come up then asks for none for a second or more; a stream
// moving to it from the null output keeps the null output feeding the
// listener until the device asks at its pace, so that pause costs nothing.
// At its pace: the last few blocks took at least half the time they play,
// and the newest came at least half a block after the one before (a device
// that asks for two blocks at each wake-up still counts, a run of blocks
// with one late among them does not). A pure decision: the caller passes
// the time; no locks, no allocation.
class ofSoundDevicePace {
public:
    // Blocks looked back over.
    static constexpr int window = 4;

    ofSoundDevicePace() = default;
    explicit ofSoundDevicePace(double blockSeconds) : blockSeconds(blockSeconds) {}

    // A block is asked for at `now` (seconds from any fixed origin): whether
    // the device now asks at its pace.
    bool onBlock(double now);

private:
    double blockSeconds = 0;
    double times[window] = {};  // the last `window` blocks', by block number modulo window
    int seen = 0;
};
