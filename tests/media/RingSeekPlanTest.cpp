#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RingSeekPlan.h"

namespace {

constexpr double frame = 0.04;  // 25 fps

// A ring of size slots holding pictures first, first + 1, ..., last (in
// pictures of 40 ms), the newest at slot newest and the older ones before it
// in turn; the slots not reached stay empty unless fill gives them a time.
RingState ringOf(int size, int newest, int first, int last, double fill = -1) {
    RingState ring;
    ring.slotTimes.assign(static_cast<size_t>(size), fill);
    ring.newest = newest;
    ring.decoderGoesOn = true;
    int slot = newest;
    for (int picture = last; picture >= first; --picture) {
        ring.slotTimes[static_cast<size_t>(slot)] = picture * frame;
        slot = (slot + size - 1) % size;
    }
    return ring;
}

const char* nameOf(PositionWay way) {
    switch (way) {
        case PositionWay::FromRing: return "FromRing";
        case PositionWay::DecodeOn: return "DecodeOn";
        case PositionWay::Seek: return "Seek";
    }
    return "?";
}

struct Case {
    const char* what;
    RingState ring;
    double target;
    bool paused;
    PositionWay way;
    double shownTime;  // of the slot chosen, for FromRing
};

TEST(RingSeekPlan, ServesFromTheRingDecodesOnOrSeeks) {
    // 35 slots; pictures 118..133 (4.72 s to 5.32 s) with the newest in slot 3,
    // so the run wraps round the end of the ring.
    const RingState paused = ringOf(35, 3, 118, 133);
    RingState ended = paused;
    ended.decoderGoesOn = false;
    // The slots before the run hold pictures from before a seek back (later times).
    const RingState afterSeekBack = ringOf(35, 3, 118, 133, 9.0);
    // Picture 133 missing: 134 was decoded after 132.
    RingState gap = ringOf(35, 2, 118, 132);
    gap.newest = 3;
    gap.slotTimes[3] = 134 * frame;
    // An empty slot ends the run too.
    RingState emptySlot = paused;
    emptySlot.slotTimes[1] = -1;
    const Case cases[] = {
        {"next picture", paused, 5.04, true, PositionWay::FromRing, 5.04},
        {"previous picture", paused, 4.96, true, PositionWay::FromRing, 4.96},
        {"the oldest of the run", paused, 4.72, true, PositionWay::FromRing, 4.72},
        {"the newest", paused, 5.32, true, PositionWay::FromRing, 5.32},
        {"a target between pictures, nearer the earlier", paused, 5.055, true, PositionWay::FromRing, 5.04},
        {"a target between pictures, nearer the later", paused, 5.065, true, PositionWay::FromRing, 5.08},
        {"whole milliseconds at 29.97 fps style drift", paused, 5.039, true, PositionWay::FromRing, 5.04},
        {"just past the newest", paused, 5.36, true, PositionWay::DecodeOn, -1},
        {"one ring's span past the newest", paused, 5.32 + 35 * frame, true, PositionWay::DecodeOn, -1},
        {"beyond a ring's span", paused, 5.32 + 36 * frame, true, PositionWay::Seek, -1},
        {"past the newest at the end of the file", ended, 5.36, true, PositionWay::Seek, -1},
        {"in the ring at the end of the file", ended, 5.2, true, PositionWay::FromRing, 5.2},
        {"before the run", paused, 4.68, true, PositionWay::Seek, -1},
        {"far back", paused, 2.0, true, PositionWay::Seek, -1},
        {"held from before a seek, not in the run", afterSeekBack, 9.0, true, PositionWay::Seek, -1},
        {"in the run after a seek back", afterSeekBack, 5.0, true, PositionWay::FromRing, 5.0},
        {"next to a missing picture", gap, 5.28, true, PositionWay::FromRing, 5.28},
        {"a missing picture", gap, 5.32, true, PositionWay::Seek, -1},
        {"behind an empty slot", emptySlot, 5.24, true, PositionWay::Seek, -1},
        {"before an empty slot", emptySlot, 5.28, true, PositionWay::FromRing, 5.28},
        {"while playing", paused, 5.04, false, PositionWay::Seek, -1},
        {"an empty ring", ringOf(35, 0, 1, 0), 0.0, true, PositionWay::Seek, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PositionPlan plan = planPosition(c.ring, c.target, frame, c.paused);
        EXPECT_STREQ(nameOf(plan.way), nameOf(c.way));
        if (c.way == PositionWay::FromRing) {
            ASSERT_GE(plan.slot, 0);
            EXPECT_NEAR(c.ring.slotTimes[static_cast<size_t>(plan.slot)], c.shownTime, 1e-9);
        }
    }
}

}  // namespace

namespace {

const char* nameOf(StepWay way) {
    switch (way) {
        case StepWay::FromRing: return "FromRing";
        case StepWay::DecodeOn: return "DecodeOn";
        case StepWay::SeekToBase: return "SeekToBase";
        case StepWay::Stay: return "Stay";
    }
    return "?";
}

// A step goes from the picture on show to its neighbour among the pictures
// decoded in one go, by their own times, whatever their lengths.
TEST(RingSeekPlan, StepsGoToTheNeighbouringPictureByItsOwnTime) {
    struct StepCase {
        const char* what;
        RingState ring;
        double base;
        int direction;
        StepWay way;
        double shownTime;  // of the slot chosen, for FromRing
    };
    const RingState paused = ringOf(35, 3, 118, 133);  // 4.72 s to 5.32 s
    RingState ended = paused;
    ended.decoderGoesOn = false;
    // Pictures of 20, 40 and 60 ms in turn.
    RingState variable;
    variable.slotTimes = {0.0, 0.02, 0.06, 0.12, 0.14, 0.18, -1, -1};
    variable.newest = 5;
    variable.decoderGoesOn = true;
    // From the start of the footage, before the decoder has reached the picture on show.
    const RingState behind = ringOf(35, 1, 0, 1);
    const RingState fromStart = ringOf(35, 5, 0, 5);
    const StepCase cases[] = {
        {"forward", paused, 5.0, 1, StepWay::FromRing, 5.04},
        {"back", paused, 5.0, -1, StepWay::FromRing, 4.96},
        {"forward at 29.97 fps style times", paused, 5.0 + 1e-5, 1, StepWay::FromRing, 5.04},
        {"forward from a short picture", variable, 0.0, 1, StepWay::FromRing, 0.02},
        {"forward from a long picture", variable, 0.06, 1, StepWay::FromRing, 0.12},
        {"back to a long picture", variable, 0.12, -1, StepWay::FromRing, 0.06},
        {"forward from the newest", paused, 5.32, 1, StepWay::DecodeOn, -1},
        {"forward from the last picture of the file", ended, 5.32, 1, StepWay::Stay, -1},
        {"back at the end of the file", ended, 5.32, -1, StepWay::FromRing, 5.28},
        {"back from the oldest", paused, 4.72, -1, StepWay::SeekToBase, -1},
        {"back from the footage's first picture", fromStart, 0.0, -1, StepWay::Stay, -1},
        {"forward from the footage's first picture", fromStart, 0.0, 1, StepWay::FromRing, 0.04},
        {"a picture on show not in the ring", paused, 2.0, 1, StepWay::SeekToBase, -1},
        {"forward, the decoder behind the picture on show", behind, 0.2, 1, StepWay::DecodeOn, -1},
        {"back, the decoder behind the picture on show", behind, 0.2, -1, StepWay::SeekToBase, -1},
        {"an empty ring", ringOf(35, 0, 1, 0), 1.0, 1, StepWay::SeekToBase, -1},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.what);
        const StepPlan plan = planStep(c.ring, c.base, c.direction, 1e-4);
        EXPECT_STREQ(nameOf(plan.way), nameOf(c.way));
        if (c.way == StepWay::FromRing) {
            ASSERT_GE(plan.slot, 0);
            EXPECT_NEAR(c.ring.slotTimes[static_cast<size_t>(plan.slot)], c.shownTime, 1e-9);
        }
    }
}

}  // namespace
