#include "FrameStep.h"

#include <cmath>

std::optional<int64_t> frameStepTarget(int64_t positionMs, double fps, int direction) {
    if (!(fps > 0) || !std::isfinite(fps)) return std::nullopt;
    return static_cast<int64_t>(positionMs + direction * (1000.0 / fps));
}
