#include "DisplayRotation.h"

#include <cmath>

extern "C" {
#include <libavcodec/packet.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

int displayRotationFromMatrixAngle(double counterClockwiseDegrees) {
    if (!std::isfinite(counterClockwiseDegrees)) return 0;
    const double quarters = std::round(-counterClockwiseDegrees / 90.0);
    const long turn = std::lround(std::fmod(quarters, 4.0));
    return static_cast<int>(((turn % 4) + 4) % 4) * 90;
}

int displayRotationOfMatrix(const int32_t* matrix) {
    if (!matrix) return 0;
    return displayRotationFromMatrixAngle(av_display_rotation_get(matrix));
}

int displayRotationOf(const AVStream* stream) {
    if (!stream) return 0;
    size_t size = 0;
    // FFmpeg 5.1 keeps the container's matrix in the stream's side data.
    const uint8_t* data = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (!data || size < 9 * sizeof(int32_t)) return 0;
    return displayRotationOfMatrix(reinterpret_cast<const int32_t*>(data));
}
