#include "Yuv420Packing.h"

#include <algorithm>
#include <cmath>

namespace yuv420 {

namespace {

// Unit of the scaler's coefficient tables, and of the fixed point here.
constexpr double kTableOne = 65536.0;
constexpr int kShift = 16;
constexpr int32_t kHalf = 1 << (kShift - 1);

int32_t fixedPoint(double value) { return int32_t(std::lround(value * (1 << kShift))); }

uint8_t clampToByte(int32_t value) { return uint8_t(std::clamp(value, 0, 255)); }

}  // namespace

Weights weightsFor(const int* coefficients, bool fullRange) {
    // The tables hold the limited-range YUV to RGB factors of red from V
    // (2 (1 - Kr) x 255 / 224) and of blue from U (2 (1 - Kb) x 255 / 224).
    const double kr = 1.0 - double(coefficients[0]) / kTableOne * 224.0 / 255.0 / 2.0;
    const double kb = 1.0 - double(coefficients[1]) / kTableOne * 224.0 / 255.0 / 2.0;
    const double kg = 1.0 - kr - kb;
    const double lumaSpan = (fullRange ? 255.0 : 219.0) / 255.0;
    const double chromaSpan = (fullRange ? 255.0 : 224.0) / 255.0;
    const double luma[3] = {kr, kg, kb};
    Weights w;
    w.lumaOffset = fullRange ? 0 : 16;
    for (int i = 0; i < 3; ++i) {
        w.luma[i] = fixedPoint(luma[i] * lumaSpan);
        // U = (B - Y) / (2 (1 - Kb)), V = (R - Y) / (2 (1 - Kr)), of the mean of four.
        const double blue = (i == 2 ? 1.0 : 0.0) - luma[i];
        const double red = (i == 0 ? 1.0 : 0.0) - luma[i];
        w.blue[i] = fixedPoint(blue / (2.0 * (1.0 - kb)) * chromaSpan / 4.0);
        w.red[i] = fixedPoint(red / (2.0 * (1.0 - kr)) * chromaSpan / 4.0);
    }
    return w;
}

void packBottomUpBgra(const uint8_t* bgra, ptrdiff_t rowBytes, int width, int height, const Weights& w,
                      uint8_t* planes) {
    const size_t lumaBytes = size_t(width) * size_t(height);
    const int chromaWidth = width / 2;
    uint8_t* uPlane = planes + lumaBytes;
    uint8_t* vPlane = uPlane + lumaBytes / 4;
    const int32_t lumaBase = (w.lumaOffset << kShift) + kHalf;
    const int32_t chromaBase = (128 << kShift) + kHalf;
    const int32_t lr = w.luma[0], lg = w.luma[1], lb = w.luma[2];
    const auto row = [&](int y) { return bgra + ptrdiff_t(height - 1 - y) * rowBytes; };
    // Non-negative weights that sum to at most one whole span keep luma
    // inside 0..255; the narrowing is exact.
    const auto lumaRow = [&](const uint8_t* source, uint8_t* out) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = source + 4 * x;
            out[x] = uint8_t((lr * p[2] + lg * p[1] + lb * p[0] + lumaBase) >> kShift);
        }
    };
    for (int y = 0; y + 1 < height; y += 2) {
        const uint8_t* top = row(y);
        const uint8_t* bottom = row(y + 1);
        uint8_t* yTop = planes + size_t(y) * size_t(width);
        lumaRow(top, yTop);
        lumaRow(bottom, yTop + width);
        uint8_t* u = uPlane + size_t(y / 2) * size_t(chromaWidth);
        uint8_t* v = vPlane + size_t(y / 2) * size_t(chromaWidth);
        for (int x = 0; x < chromaWidth; ++x) {
            const uint8_t* a = top + 8 * x;
            const uint8_t* b = bottom + 8 * x;
            const int32_t sb = a[0] + a[4] + b[0] + b[4];
            const int32_t sg = a[1] + a[5] + b[1] + b[5];
            const int32_t sr = a[2] + a[6] + b[2] + b[6];
            u[x] = clampToByte((w.blue[0] * sr + w.blue[1] * sg + w.blue[2] * sb + chromaBase) >> kShift);
            v[x] = clampToByte((w.red[0] * sr + w.red[1] * sg + w.red[2] * sb + chromaBase) >> kShift);
        }
    }
}

}  // namespace yuv420
