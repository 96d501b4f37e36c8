#pragma once
// How the footage player reaches a new position while paused: from a picture
// its ring already holds (a step to the next or the previous picture), by
// decoding on from where the decoder stands (a target just past the newest
// picture), or by a seek that flushes the decoders and decodes from the key
// picture before the target. Pure.
#include <vector>

enum class PositionWay { FromRing, DecodeOn, Seek };

struct PositionPlan {
    PositionWay way = PositionWay::Seek;
    int slot = -1;  // the ring slot to show, for FromRing
};

struct RingState {
    // Each slot's picture time in seconds; -1 or less for an empty slot.
    std::vector<double> slotTimes;
    int newest = 0;  // the slot written last
    // The decoder reads on from behind the newest picture: the file hasn't
    // ended and no seek is under way or owed.
    bool decoderGoesOn = false;
};

// The ring is overwritten in turn, so the slots from the newest back, while
// their times fall, are the pictures decoded in one go up to where the
// decoder stands: a target among them is served without a seek when one of
// them lies within half a picture of it (the picture a seek would land on),
// and a target at most one ring's span past the newest is decoded on to.
// While playing, every new position is a seek.
PositionPlan planPosition(const RingState& ring, double target, double frameDuration, bool paused);

// How a step of one picture forward or back, while paused, reaches its
// picture: the pictures' own times decide, never a duration added to a
// clock, so a step neither repeats nor skips a picture whatever the frame
// rate, the sound's time base or the pictures' lengths.
enum class StepWay {
    FromRing,    // the neighbour is in the ring: show it (slot)
    DecodeOn,    // forward from the newest picture: decode on to the next one
    SeekToBase,  // the picture on show is not in the ring, or is its oldest:
                 // seek to it first (the seek decodes up to it from a key
                 // picture before), then step from the ring
    Stay,        // back from the footage's first picture, forward from its last
};

struct StepPlan {
    StepWay way = StepWay::Stay;
    int slot = -1;  // for FromRing
};

// base is the time of the picture on show; a picture within tolerance of it
// is that picture. direction +1 forward, -1 back. Forward from the newest
// picture decodes on while the decoder goes on, else stays (the file's last
// picture). Back from the oldest one seeks to the picture on show, unless it
// is the footage's first (at or before tolerance).
StepPlan planStep(const RingState& ring, double base, int direction, double tolerance);
