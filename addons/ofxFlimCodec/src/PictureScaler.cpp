/*
 * Keeps one swscale context for a fixed pair of sizes and formats: setup builds it and records
 * both heights, setColorspace tunes it, and scale uses it and checks that every destination row
 * was written. Without a context the last two do nothing or return false.
 */
#include "PictureScaler.h"

extern "C" {
#include <libswscale/swscale.h>
}

void PictureScaler::clear() { context.reset(); }

bool PictureScaler::setup(int sourceWidth, int sourceH, AVPixelFormat from, int destinationWidth, int destinationH,
                          AVPixelFormat to) {
    sourceHeight = sourceH;
    destinationHeight = destinationH;
    // Each setup replaces the previous context; when FFmpeg refuses, context is left null and
    // isReady is false.
    context.reset(sws_getContext(sourceWidth, sourceH, from, destinationWidth, destinationH, to, SWS_FAST_BILINEAR,
                                 nullptr, nullptr, nullptr));
    return context != nullptr;
}

void PictureScaler::setColorspace(const int* sourceTable, int sourceFullRange, const int* destinationTable,
                                  int destinationFullRange) {
    // Brightness 0 and contrast and saturation of 1 << 16, which is 1.0 in 16.16 fixed point,
    // leave the levels as the tables give them.
    if (context)
        sws_setColorspaceDetails(context.get(), sourceTable, sourceFullRange, destinationTable, destinationFullRange,
                                 0, 1 << 16, 1 << 16);
}

bool PictureScaler::scale(const uint8_t* const source[4], const int sourceStride[4], uint8_t* const destination[4],
                          const int destinationStride[4]) {
    // The scaler answers with the rows it wrote.
    return context && sws_scale(context.get(), source, sourceStride, 0, sourceHeight, destination,
                                destinationStride) == destinationHeight;
}

int PictureScaler::paddedRowBytes(int width, int bytesPerPixel) {
    const int bytes = width * bytesPerPixel;
    // Rounds up to a multiple of 64: width 10 at 3 bytes is 30 bytes, padded to 64; width 22 is 66
    // bytes, padded to 128.
    return (bytes + rowAlignment - 1) / rowAlignment * rowAlignment;
}

ofxFlimFramePtr PictureScaler::allocatePicture(int width, int height, AVPixelFormat format) {
    ofxFlimFramePtr picture(av_frame_alloc());
    if (!picture) return picture;
    picture->format = format;
    picture->width = width;
    picture->height = height;
    // Rows aligned to 64 bytes, and FFmpeg adds room after the last.
    if (av_frame_get_buffer(picture.get(), rowAlignment) < 0) picture.reset();
    return picture;
}
