/*
 * Stores 8-bit pixels in one flat row-major vector, first row first, and derives the image type
 * and pixel format from the channel count alone. Every allocate overload ends in the channel-count
 * version, which zero-fills the buffer, or clears the object when any size is zero, which includes
 * a format or type that maps to zero channels. Per-pixel access checks bounds and converts between
 * channel layouts and ofColor.
 */
#include "ofPixels.h"

#include <algorithm>
#include <cstring>

namespace {
// Zero for an unknown format or type makes allocate clear the object instead of allocating.
size_t channelsOf(ofPixelFormat format) {
    switch (format) {
        case OF_PIXELS_GRAY: return 1;
        case OF_PIXELS_RGB: return 3;
        case OF_PIXELS_RGBA: return 4;
        default: return 0;
    }
}

size_t channelsOf(ofImageType type) {
    switch (type) {
        case OF_IMAGE_GRAYSCALE: return 1;
        case OF_IMAGE_COLOR: return 3;
        case OF_IMAGE_COLOR_ALPHA: return 4;
        default: return 0;
    }
}
}  // namespace

void ofPixels::allocate(size_t w, size_t h, size_t c) {
    if (w == 0 || h == 0 || c == 0) {
        clear();
        return;
    }
    width = w;
    height = h;
    channels = c;
    data.assign(w * h * c, 0);
}

void ofPixels::allocate(size_t w, size_t h, ofPixelFormat format) { allocate(w, h, channelsOf(format)); }
void ofPixels::allocate(size_t w, size_t h, ofImageType type) { allocate(w, h, channelsOf(type)); }

// With a null source the zero-filled buffer from allocate is kept; with a zero size the object is
// left cleared.
void ofPixels::setFromPixels(const unsigned char* src, size_t w, size_t h, size_t c) {
    allocate(w, h, c);
    if (src && isAllocated()) std::memcpy(data.data(), src, data.size());
}

void ofPixels::clear() {
    data.clear();
    // shrink_to_fit releases the memory, so a cleared object holds none.
    data.shrink_to_fit();
    width = height = channels = 0;
}

ofImageType ofPixels::getImageType() const {
    switch (channels) {
        case 1: return OF_IMAGE_GRAYSCALE;
        case 3: return OF_IMAGE_COLOR;
        case 4: return OF_IMAGE_COLOR_ALPHA;
        default: return OF_IMAGE_UNDEFINED;
    }
}

ofPixelFormat ofPixels::getPixelFormat() const {
    switch (channels) {
        case 1: return OF_PIXELS_GRAY;
        case 3: return OF_PIXELS_RGB;
        case 4: return OF_PIXELS_RGBA;
        default: return OF_PIXELS_UNKNOWN;
    }
}

// Out-of-range reads return ofColor(0, 0) without touching memory. Index example: width 4, 3
// channels, pixel (1,2) starts at byte (2*4+1)*3 = 27.
ofColor ofPixels::getColor(size_t x, size_t y) const {
    if (x >= width || y >= height) return ofColor(0, 0);
    const unsigned char* p = &data[(y * width + x) * channels];
    switch (channels) {
        case 1: return ofColor(p[0], 255);
        case 2: return ofColor(p[0], p[1]);
        case 3: return ofColor(p[0], p[1], p[2], 255);
        default: return ofColor(p[0], p[1], p[2], p[3]);
    }
}

void ofPixels::setColor(size_t x, size_t y, const ofColor& c) {
    if (x >= width || y >= height) return;
    unsigned char* p = &data[(y * width + x) * channels];
    switch (channels) {
        // Grey targets store the colour's brightness; two-channel targets also keep its alpha in
        // the second byte.
        case 1: p[0] = static_cast<unsigned char>(c.getBrightness()); break;
        case 2: p[0] = static_cast<unsigned char>(c.getBrightness()); p[1] = c.a; break;
        case 3: p[0] = c.r; p[1] = c.g; p[2] = c.b; break;
        default: p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = c.a; break;
    }
}

void ofPixels::setColor(const ofColor& c) {
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < width; ++x) setColor(x, y, c);
}

// Vertical mirroring swaps whole rows through one temporary row, leaving the middle row of an odd
// height in place. Horizontal mirroring swaps one pixel of `channels` bytes at a time: width 5
// swaps x 0 with 4 and 1 with 3.
void ofPixels::mirror(bool vertical, bool horizontal) {
    const size_t stride = getBytesStride();
    if (vertical) {
        std::vector<unsigned char> row(stride);
        for (size_t y = 0; y < height / 2; ++y) {
            unsigned char* a = &data[y * stride];
            unsigned char* b = &data[(height - 1 - y) * stride];
            std::memcpy(row.data(), a, stride);
            std::memcpy(a, b, stride);
            std::memcpy(b, row.data(), stride);
        }
    }
    if (horizontal) {
        for (size_t y = 0; y < height; ++y) {
            for (size_t x = 0; x < width / 2; ++x) {
                unsigned char* a = &data[(y * width + x) * channels];
                unsigned char* b = &data[(y * width + width - 1 - x) * channels];
                std::swap_ranges(a, a + channels, b);
            }
        }
    }
}
