#pragma once
// Tightly packed 8-bit pixels (1, 3 or 4 channels), first row on top.
#include <cstddef>
#include <vector>

#include "ofColor.h"
#include "ofGraphicsConstants.h"

class ofPixels {
public:
    ofPixels() = default;

    void allocate(size_t width, size_t height, size_t channels);
    void allocate(size_t width, size_t height, ofPixelFormat format);
    void allocate(size_t width, size_t height, ofImageType type);
    // Copies width x height x channels bytes from data.
    void setFromPixels(const unsigned char* data, size_t width, size_t height, size_t channels);
    void clear();
    bool isAllocated() const { return !data.empty(); }

    unsigned char* getData() { return data.data(); }
    const unsigned char* getData() const { return data.data(); }
    unsigned char& operator[](size_t i) { return data[i]; }
    const unsigned char& operator[](size_t i) const { return data[i]; }

    size_t getWidth() const { return width; }
    size_t getHeight() const { return height; }
    size_t getNumChannels() const { return channels; }
    size_t getBytesPerPixel() const { return channels; }
    size_t getBytesStride() const { return width * channels; }
    size_t getTotalBytes() const { return data.size(); }
    size_t size() const { return data.size(); }
    ofImageType getImageType() const;
    ofPixelFormat getPixelFormat() const;

    // Grey pixels read as grey with full alpha; RGB with full alpha.
    ofColor getColor(size_t x, size_t y) const;
    void setColor(size_t x, size_t y, const ofColor& color);
    // Fills every pixel with the colour.
    void setColor(const ofColor& color);

    void mirror(bool vertical, bool horizontal);

private:
    std::vector<unsigned char> data;
    size_t width = 0, height = 0, channels = 0;
};
