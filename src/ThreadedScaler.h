#pragma once
// A picture converter that splits each picture into slices, one per core.
// FFmpeg uses its threads only through the frame interface, so plain buffers
// are wrapped as frames without copying.
extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

struct SwsContext;

class ThreadedScaler {
public:
    ThreadedScaler() = default;
    ~ThreadedScaler();
    ThreadedScaler(const ThreadedScaler&) = delete;
    ThreadedScaler& operator=(const ThreadedScaler&) = delete;

    // Same size in and out, fast bilinear. False when FFmpeg refuses.
    bool setup(int width, int height, AVPixelFormat from, AVPixelFormat to);
    // Colour-space coefficients and ranges, as sws_setColorspaceDetails takes them.
    void setColorspace(const int* sourceTable, int sourceFullRange, const int* destinationTable,
                       int destinationFullRange);
    bool isReady() const { return context != nullptr; }
    void clear();

    bool scale(const AVFrame* source, uint8_t* const destination[4], const int destinationStride[4]);
    bool scale(const uint8_t* const source[4], const int sourceStride[4], uint8_t* const destination[4],
               const int destinationStride[4]);

private:
    SwsContext* context = nullptr;
    AVFrame* in = nullptr;
    AVFrame* out = nullptr;
    int width = 0, height = 0;
    AVPixelFormat fromFormat = AV_PIX_FMT_NONE, toFormat = AV_PIX_FMT_NONE;
};
