#include "PictureScaler.h"

extern "C" {
#include <libswscale/swscale.h>
}

PictureScaler::~PictureScaler() { clear(); }

void PictureScaler::clear() {
    sws_freeContext(context);
    context = nullptr;
}

bool PictureScaler::setup(int width, int h, AVPixelFormat from, AVPixelFormat to) {
    clear();
    height = h;
    context = sws_getContext(width, h, from, width, h, to, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    return context != nullptr;
}

void PictureScaler::setColorspace(const int* sourceTable, int sourceFullRange, const int* destinationTable,
                                  int destinationFullRange) {
    if (context)
        sws_setColorspaceDetails(context, sourceTable, sourceFullRange, destinationTable, destinationFullRange, 0,
                                 1 << 16, 1 << 16);
}

bool PictureScaler::scale(const uint8_t* const source[4], const int sourceStride[4], uint8_t* const destination[4],
                          const int destinationStride[4]) {
    return context && sws_scale(context, source, sourceStride, 0, height, destination, destinationStride) == height;
}
