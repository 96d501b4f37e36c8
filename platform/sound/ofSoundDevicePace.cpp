#include "ofSoundDevicePace.h"

bool ofSoundDevicePace::onBlock(double now) {
    const double previous = times[(seen + window - 1) % window];
    // The slot this block takes held the block `window` blocks back.
    const double windowStart = times[seen % window];
    times[seen % window] = now;
    ++seen;
    if (seen <= window) return false;
    return now - windowStart >= 0.5 * window * blockSeconds && now - previous >= 0.5 * blockSeconds;
}
