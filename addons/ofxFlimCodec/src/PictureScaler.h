#pragma once
// Converts whole pictures between two pixel formats (fast bilinear), with
// the colour-space coefficients the footage asks for; the picture may be
// stretched to another size on the way (pixels that are not square, shown
// with square ones).
//
// The scaler's vector code works on groups of up to 16 pixels, so for a
// picture a few pixels wide it reads and writes past the end of each row:
// every picture handed to scale() needs rows padded as paddedRowBytes gives
// them (allocatePicture does that), not rows sized exactly width x bytes.
#include "ofxFlimHandles.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

class PictureScaler {
public:
    // Row alignment of the pictures the scaler reads and writes, in bytes.
    static constexpr int rowAlignment = 64;

    PictureScaler() = default;
    PictureScaler(const PictureScaler&) = delete;
    PictureScaler& operator=(const PictureScaler&) = delete;

    // False when FFmpeg refuses the pair of formats or sizes.
    bool setup(int width, int height, AVPixelFormat from, AVPixelFormat to) {
        return setup(width, height, from, width, height, to);
    }
    bool setup(int sourceWidth, int sourceHeight, AVPixelFormat from, int destinationWidth, int destinationHeight,
               AVPixelFormat to);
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

    // Bytes per row of a packed picture the scaler may read or write whole.
    static int paddedRowBytes(int width, int bytesPerPixel);
    // A picture of that size and format with padded rows; null when FFmpeg
    // can't allocate it.
    static ofxFlimFramePtr allocatePicture(int width, int height, AVPixelFormat format);

private:
    ofxFlimScalerPtr context;
    int sourceHeight = 0, destinationHeight = 0;
};
