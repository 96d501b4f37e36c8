#include <climits>
#include <cmath>

#include "VelmarLogoHooks.h"

namespace velmar_hooks {

namespace {

TimelineLimitOutput unchanged(const TimelineLimitInput& in) { return {in.start, in.duration, in.limitA, in.limitB}; }

// Clips pinned to the footage's end; a start below 0 passes through on short footage.
TimelineLimitOutput pinnedToEnd(const TimelineLimitInput& in, double length) {
    if (in.keep) return unchanged(in);
    return {in.videoDuration - length, length, -1, -1};
}

// A frame rate that cannot be divided by counts as no frame rate.
bool usableFrameRate(double fps) { return std::isfinite(fps) && fps > 0; }

// Whole frames below t, truncated toward zero through a 32-bit integer;
// false when t * fps does not fit one.
bool frameCount(double t, double fps, int& frames) {
    const double product = t * fps;
    if (!std::isfinite(product) || product >= double(INT_MAX) + 1.0 || product <= double(INT_MIN) - 1.0) {
        return false;
    }
    frames = int(product);
    return true;
}

}  // namespace

bool alwaysAvailable(double, double) { return true; }

TimelineLimitOutput openerTimelineLimits(TimelineLimitInput in) {
    if (in.keep) return unchanged(in);
    return {0.6, 2, 0, 2};
}

TimelineLimitOutput endingTimelineLimits(TimelineLimitInput in) { return pinnedToEnd(in, 5); }
TimelineLimitOutput dealershipTimelineLimits(TimelineLimitInput in) { return pinnedToEnd(in, 3.84); }
TimelineLimitOutput endingUSTimelineLimits(TimelineLimitInput in) { return pinnedToEnd(in, 3); }
TimelineLimitOutput dealershipUSTimelineLimits(TimelineLimitInput in) { return pinnedToEnd(in, 3.84); }

TimelineLimitOutput shortClipTimelineLimits(TimelineLimitInput in) {
    const bool fpsUsable = usableFrameRate(in.fps);
    double s = 0, len = 0;
    if (in.keep) {
        // Snap the released clip to whole frames.
        s = in.start;
        len = in.duration;
        int startFrames = 0, endFrames = 0;
        if (fpsUsable && frameCount(in.start, in.fps, startFrames) &&
            frameCount(in.start + in.duration, in.fps, endFrames)) {
            s = startFrames / in.fps;
            len = endFrames / in.fps - s;
        }
    } else {
        // End the clip just past the playhead, two seconds long.
        const double frameTime = fpsUsable ? 1.0 / in.fps : 0.0;
        s = in.playhead + 0.01 * frameTime - 2;
        len = 2;
    }
    TimelineLimitOutput out;
    out.start = std::max(0.0, s);
    out.duration = std::max(2.0, len);
    const double end = out.start + out.duration;
    out.limitA = end - 3 > 0 ? end - 3 : 0;
    out.limitB = end - 2;
    if (std::fabs(out.limitA - out.limitB) < 1e-4) {
        out.limitA = out.start;
        out.limitB = out.start;
    }
    return out;
}

}  // namespace velmar_hooks
