#pragma once
// Converts a drawn picture to 8-bit YUV 4:2:0 for an encoder: copyPicture()
// copies the picture out of its texture and packPlanes() converts it on the
// calling thread, which would otherwise sit waiting for the encoder, so no
// conversion competes with the encoder's threads and no shader passes cost
// the renderer.
//
// packPlanes() writes the picture's Y, U and V planes end to end, with rows
// exactly as wide as the planes (Y rows of width bytes, then U and V rows of
// width / 2), into planeBytes() bytes. Each chroma sample is the mean of the
// 2 x 2 pixels it covers; the colour coefficients and range are the ones the
// scaler takes. Only sizes fits() takes are converted: callers convert
// others on the encoding thread. Everything runs on the thread that holds
// the OpenGL context.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Yuv420Packing.h"
#include "ofTexture.h"

class YuvPlaneConverter {
public:
    YuvPlaneConverter() = default;
    YuvPlaneConverter(const YuvPlaneConverter&) = delete;
    YuvPlaneConverter& operator=(const YuvPlaneConverter&) = delete;

    // Whether pictures of this size convert here: a width of whole groups of
    // eight pixels and a height of whole groups of four.
    static bool fits(int width, int height);
    // The bytes packPlanes() writes for a picture of this size.
    static size_t planeBytes(int width, int height) { return size_t(width) * size_t(height) * 3 / 2; }

    // coefficients is a scaler coefficient table (see SwsColorSpace.h);
    // fullRange gives Y and chroma the whole 0..255.
    bool setup(int width, int height, const int* coefficients, bool fullRange);
    bool isReady() const { return ready; }
    void clear();

    // Copies the rows of picture, a texture of the set-up size whose rows run
    // bottom-up (a framebuffer's), waiting for the renderer to finish it.
    bool copyPicture(const ofTexture& picture);
    // Converts the last copied picture into planeBytes() bytes at destination.
    void packPlanes(uint8_t* destination) const;

private:
    bool ready = false;
    int width = 0, height = 0;
    yuv420::Weights weights;
    std::vector<uint8_t> rows;  // the picture's BGRA rows, bottom-up
};
