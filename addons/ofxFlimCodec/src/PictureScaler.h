#pragma once
// Converts whole pictures between two pixel formats at one size (fast
// bilinear), with the colour-space coefficients the footage asks for.
extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

struct SwsContext;

class PictureScaler {
public:
    PictureScaler() = default;
    ~PictureScaler();
    PictureScaler(const PictureScaler&) = delete;
    PictureScaler& operator=(const PictureScaler&) = delete;

    // False when FFmpeg refuses the pair of formats.
    bool setup(int width, int height, AVPixelFormat from, AVPixelFormat to);
    // Coefficient tables and full-range flags, as sws_setColorspaceDetails takes them.
    void setColorspace(const int* sourceTable, int sourceFullRange, const int* destinationTable,
                       int destinationFullRange);
    bool isReady() const { return context != nullptr; }
    void clear();

    // Strides may be negative (rows stored bottom-up).
    bool scale(const uint8_t* const source[4], const int sourceStride[4], uint8_t* const destination[4],
               const int destinationStride[4]);
    bool scale(const AVFrame* source, uint8_t* const destination[4], const int destinationStride[4]) {
        return scale(source->data, source->linesize, destination, destinationStride);
    }

private:
    SwsContext* context = nullptr;
    int height = 0;
};
