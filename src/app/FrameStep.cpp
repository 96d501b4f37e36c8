/*
 * Steps 1000 / fps milliseconds from the earlier of the position and the last picture, then caps
 * the result at the last picture. At 25 fps, stepping back from 1000 gives 960.
 */
#include "FrameStep.h"

#include <algorithm>
#include <cmath>

std::optional<int64_t> frameStepTarget(int64_t positionMs, double fps, int direction, int64_t lastPictureMs) {
    if (!(fps > 0) || !std::isfinite(fps)) return std::nullopt;
    const int64_t from = std::min(positionMs, lastPictureMs);
    return std::min(lastPictureMs, static_cast<int64_t>(from + direction * (1000.0 / fps)));
}
