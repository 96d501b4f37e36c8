#pragma once
// Converts a drawn picture to 8-bit YUV 4:2:0 on the renderer, so a render to
// a YUV encoder reads back a byte and a half a pixel instead of four and no
// CPU conversion competes with the encoder for the cores.
//
// convert() draws the picture's Y, U and V planes into a framebuffer of its
// own, laid out end to end with rows exactly as wide as the planes (Y rows of
// width bytes, then U and V rows of width / 2), and readBack() copies them in
// that order into planeBytes() bytes. Each chroma sample is the mean of the
// 2 x 2 pixels it covers; the colour coefficients and range are the ones the
// scaler takes. Only sizes the layout expresses exactly are taken (fits()):
// callers convert other sizes on the CPU. Everything runs on the thread that
// holds the OpenGL context; setup() returns false (and logs why) when the
// shaders or the framebuffer are missing.
#include <cstddef>
#include <cstdint>

#include "ofFbo.h"
#include "ofShader.h"
#include "ofTexture.h"

class YuvPlaneConverter {
public:
    YuvPlaneConverter() = default;
    YuvPlaneConverter(const YuvPlaneConverter&) = delete;
    YuvPlaneConverter& operator=(const YuvPlaneConverter&) = delete;

    // Whether pictures of this size convert here: a width of whole groups of
    // eight pixels and a height of whole groups of four.
    static bool fits(int width, int height);
    // The bytes readBack() writes for a picture of this size.
    static size_t planeBytes(int width, int height) { return size_t(width) * size_t(height) * 3 / 2; }

    // coefficients is a scaler coefficient table (see SwsColorSpace.h);
    // fullRange gives Y and chroma the whole 0..255.
    bool setup(int width, int height, const int* coefficients, bool fullRange);
    bool isReady() const { return ready; }
    void clear();

    // Draws the planes of picture, a texture of the set-up size whose rows
    // run bottom-up (a framebuffer's). The renderer runs it while the caller
    // goes on; readBack() waits for it.
    void convert(const ofTexture& picture);
    // Copies the planes of the last convert() into destination.
    bool readBack(uint8_t* destination);

private:
    void setWeights(const int* coefficients, bool fullRange);

    bool ready = false;
    int width = 0, height = 0;
    ofShader lumaShader, chromaShader;
    ofFbo planes;
    float lumaWeights[3] = {}, blueWeights[3] = {}, redWeights[3] = {};
    float lumaOffset = 0;
};
