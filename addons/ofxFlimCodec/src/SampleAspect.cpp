/*
 * Turns a stream's sample aspect into the square-pixel width of its pictures: sampleAspectOf asks
 * FFmpeg for the ratio, and squarePixelWidth scales the width by it, keeping it for unknown,
 * square or out-of-range ratios.
 */
#include "SampleAspect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

// a/b compared with c/d, exactly (all positive).
bool below(AVRational a, AVRational b) { return int64_t(a.num) * b.den < int64_t(b.num) * a.den; }

}  // namespace

int squarePixelWidth(int width, AVRational sampleAspect) {
    if (width <= 0 || sampleAspect.num <= 0 || sampleAspect.den <= 0 || sampleAspect.num == sampleAspect.den)
        return width;
    if (below(sampleAspect, kNarrowestSampleAspect) || below(kWidestSampleAspect, sampleAspect)) return width;
    const double shown = double(width) * sampleAspect.num / sampleAspect.den;
    // Example: 720 wide at 16:11 shows as 1047.27; half of that, 523.64, rounds to 524, giving
    // 1048.
    return std::max(2, int(std::lround(shown / 2)) * 2);
}

AVRational sampleAspectOf(AVFormatContext* input, AVStream* stream) {
    if (!input || !stream) return AVRational{0, 1};
    return av_guess_sample_aspect_ratio(input, stream, nullptr);
}
