#pragma once
// 8-bit RGB to 8-bit YUV 4:2:0 on the CPU, in whole integer steps: each luma
// sample from its pixel and each chroma sample from the mean of the 2 x 2
// pixels it covers, each rounded once, with the weights of a scaler
// coefficient table (see SwsColorSpace.h). The planes land end to end (Y rows
// of width bytes, then U and V rows of width / 2), as an encoder's buffer
// takes them.
#include <cstddef>
#include <cstdint>

namespace yuv420 {

// RGB to Y, U and V in fixed point: 16 fraction bits per 8-bit step.
struct Weights {
    int32_t luma[3] = {};  // R, G, B
    int32_t blue[3] = {};  // per a sum of four pixels
    int32_t red[3] = {};
    int32_t lumaOffset = 0;  // 16 or 0, in whole steps
};

// coefficients is a scaler coefficient table; fullRange gives Y and chroma
// the whole 0..255.
Weights weightsFor(const int* coefficients, bool fullRange);

// Converts a BGRA picture (width and height even) whose rows lie rowBytes
// apart, the first row at the bottom as a framebuffer holds it, into
// width x height x 3 / 2 bytes at planes, top row first.
void packBottomUpBgra(const uint8_t* bgra, ptrdiff_t rowBytes, int width, int height, const Weights& weights,
                      uint8_t* planes);

}  // namespace yuv420
