#include "ShownFootageWindow.h"

#include <algorithm>

namespace {

// A picture that starts less than this many frames before the footage's end
// as shown starts at that end: the file's time base rounds.
constexpr double kShownEndMargin = 0.5;

}  // namespace

ShownFootageWindow windowOnShownFootage(double start, double end, double footageDuration, double shownDuration,
                                        bool shownExact, double fps) {
    ShownFootageWindow window;
    window.start = start;
    window.end = end;
    window.askedEnd = start >= 0 ? end : footageDuration;
    window.progressEnd = end;
    if (!(shownDuration > 0)) return window;
    const double lastStart = fps > 0 ? shownDuration - kShownEndMargin / fps : shownDuration;
    if (!shownExact) {
        // A guess is never where a render stops.
        if (start >= 0 && end >= lastStart) {
            window.end = kFileEnd;
            window.progressEnd = shownDuration;
        }
        return window;
    }
    // The part the preview showed: the window ends before the first picture
    // that starts at the footage's end as shown.
    window.askedEnd = start >= 0 ? std::min(end, shownDuration) : shownDuration;
    window.end = start >= 0 ? std::min(end, lastStart) : lastStart;
    window.progressEnd = window.end;
    window.start = std::max(start, 0.0);
    return window;
}
