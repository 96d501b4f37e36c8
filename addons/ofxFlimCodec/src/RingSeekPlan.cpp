#include "RingSeekPlan.h"

#include <cmath>
#include <limits>

PositionPlan planPosition(const RingState& ring, double target, double frameDuration, bool paused) {
    const int count = static_cast<int>(ring.slotTimes.size());
    if (!paused || count == 0 || ring.newest < 0 || ring.newest >= count || !(frameDuration > 0)) return {};
    const double newestTime = ring.slotTimes[ring.newest];
    if (newestTime <= -1) return {};
    const double halfFrame = 0.5 * frameDuration;

    double later = std::numeric_limits<double>::infinity();
    int match = -1;
    for (int seen = 0, slot = ring.newest; seen < count; ++seen, slot = (slot + count - 1) % count) {
        const double time = ring.slotTimes[slot];
        // An empty slot, or one left from before the last seek, ends the run.
        if (time <= -1 || time >= later) break;
        // Walking back, so the earliest picture within reach wins, as a seek's would.
        if (std::fabs(time - target) <= halfFrame) match = slot;
        later = time;
    }
    if (match >= 0) return {PositionWay::FromRing, match};
    if (ring.decoderGoesOn && target > newestTime + halfFrame && target <= newestTime + count * frameDuration)
        return {PositionWay::DecodeOn, -1};
    return {};
}
