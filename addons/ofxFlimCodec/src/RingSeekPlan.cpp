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

StepPlan planStep(const RingState& ring, double base, int direction, double tolerance) {
    const int count = static_cast<int>(ring.slotTimes.size());
    StepPlan plan;
    const bool atStart = base <= tolerance;
    if (count == 0 || ring.newest < 0 || ring.newest >= count || ring.slotTimes[ring.newest] <= -1) {
        plan.way = direction < 0 && atStart ? StepWay::Stay : StepWay::SeekToBase;
        return plan;
    }
    // The run of pictures decoded in one go, newest first.
    std::vector<int> run;
    double later = std::numeric_limits<double>::infinity();
    for (int seen = 0, slot = ring.newest; seen < count; ++seen, slot = (slot + count - 1) % count) {
        const double time = ring.slotTimes[slot];
        if (time <= -1 || time >= later) break;
        run.push_back(slot);
        later = time;
    }
    int at = -1;
    for (int i = 0; i < static_cast<int>(run.size()); ++i)
        if (std::fabs(ring.slotTimes[run[i]] - base) <= tolerance) at = i;
    if (at < 0) {
        // Every picture held lies before the one on show (the decoder has
        // only just started from before it): the next one is decoded on to.
        if (direction > 0 && ring.decoderGoesOn && ring.slotTimes[run.front()] < base) {
            plan.way = StepWay::DecodeOn;
            return plan;
        }
        plan.way = direction < 0 && atStart ? StepWay::Stay : StepWay::SeekToBase;
        return plan;
    }
    if (direction > 0) {
        if (at > 0) return {StepWay::FromRing, run[at - 1]};
        plan.way = ring.decoderGoesOn ? StepWay::DecodeOn : StepWay::Stay;
        return plan;
    }
    if (at + 1 < static_cast<int>(run.size())) return {StepWay::FromRing, run[at + 1]};
    plan.way = atStart ? StepWay::Stay : StepWay::SeekToBase;
    return plan;
}
