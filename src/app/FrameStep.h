#pragma once
// One frame back or forward from a footage position in whole milliseconds,
// as the arrow keys and the transport bar's step buttons move. Pure.
#include <cstdint>
#include <optional>

// The position one frame away (direction -1 back, +1 forward), truncated to
// whole milliseconds; none when the frame rate is not a positive finite
// number. lastPictureMs is where the footage's last picture starts: a step
// forward goes no further, and a step from beyond it (the timeline's end)
// counts from it, so the step back from the last picture always reaches the
// one before.
std::optional<int64_t> frameStepTarget(int64_t positionMs, double fps, int direction, int64_t lastPictureMs);
