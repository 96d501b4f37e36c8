#include "FootageTimeline.h"

#include <algorithm>
#include <cmath>

namespace {

bool positive(const std::optional<double>& value) { return value && std::isfinite(*value) && *value > 0; }
bool finite(const std::optional<double>& value) { return value && std::isfinite(*value); }

int normalisedRotation(int degrees) {
    const int quarter = ((degrees % 360) + 360) % 360;
    return (quarter + 45) / 90 % 4 * 90;
}

}  // namespace

bool formatListHas(const std::string& formats, const std::string& name) {
    size_t at = 0;
    while (at <= formats.size()) {
        const size_t comma = std::min(formats.find(',', at), formats.size());
        if (formats.compare(at, comma - at, name) == 0) return true;
        at = comma + 1;
    }
    return false;
}

bool statesExactVideoDuration(const std::string& format) {
    return formatListHas(format, "mov") || formatListHas(format, "avi");
}

bool isElementaryStream(const std::string& format) {
    for (const char* name : {"h264", "hevc", "mpegvideo", "m4v", "vc1", "cavsvideo"})
        if (formatListHas(format, name)) return true;
    return false;
}

bool endMustBeRead(const FootageProbe& probe) {
    return !(statesExactVideoDuration(probe.format) && positive(probe.streamDuration));
}

bool endReadAfterLoad(const FootageProbe& probe) {
    return endMustBeRead(probe) && !finite(probe.lastPictureEndRead);
}

FootageTimeline footageTimeline(const FootageProbe& probe) {
    FootageTimeline timeline;
    timeline.fps = std::isfinite(probe.frameRate) && probe.frameRate > 0 ? probe.frameRate : 25;
    timeline.rotation = normalisedRotation(probe.rotation);

    // The first picture: the stream's stated start, else what reading found,
    // else the container's start.
    if (finite(probe.streamStart))
        timeline.start = *probe.streamStart;
    else if (finite(probe.firstPictureRead))
        timeline.start = *probe.firstPictureRead;
    else if (finite(probe.containerStart))
        timeline.start = *probe.containerStart;

    double end = timeline.start;
    if (!endMustBeRead(probe)) {
        end = (finite(probe.streamStart) ? *probe.streamStart : timeline.start) + *probe.streamDuration;
        timeline.endExact = true;
    } else if (finite(probe.lastPictureEndRead)) {
        end = *probe.lastPictureEndRead;
        timeline.endExact = true;
    } else if (positive(probe.containerDuration) && !probe.durationFromBitRate) {
        // Nothing could be read: the container's end stands in, no promise
        // (it is the longest stream's). Matroska's counts from 0, not from
        // the first timestamp.
        const bool fromZero = formatListHas(probe.format, "matroska");
        end = (fromZero || !finite(probe.containerStart) ? 0.0 : *probe.containerStart) + *probe.containerDuration;
    } else if (finite(probe.lastPictureEndEstimated)) {
        end = *probe.lastPictureEndEstimated;
    }
    timeline.duration = std::max(0.0, end - timeline.start);
    return timeline;
}
