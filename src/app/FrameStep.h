#pragma once
// One frame back or forward from a footage position in whole milliseconds,
// as the arrow keys and the transport bar's step buttons move. Pure.
#include <cstdint>
#include <optional>

// The position one frame away (direction -1 back, +1 forward), truncated to
// whole milliseconds; none when the frame rate is not a positive finite number.
std::optional<int64_t> frameStepTarget(int64_t positionMs, double fps, int direction);
