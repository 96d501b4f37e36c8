#pragma once
// Drawing text into the test window's back buffer and finding its ink.
#include <GL/glew.h>

#include <algorithm>
#include <vector>

#include "ofRectangle.h"

namespace font_test {

inline constexpr int kWidth = 480, kHeight = 320;

// Clears to black with the frame loop's y-down pixel projection.
inline void beginFrame() {
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kWidth, kHeight, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

// RGBA of the back buffer, first row on top.
inline std::vector<unsigned char> readBack() {
    std::vector<unsigned char> flipped(size_t(kWidth) * kHeight * 4), out(flipped.size());
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    for (int row = 0; row < kHeight; ++row)
        std::copy_n(&flipped[size_t(kHeight - 1 - row) * kWidth * 4], size_t(kWidth) * 4, &out[size_t(row) * kWidth * 4]);
    return out;
}

struct Ink {
    bool any = false;
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
    long sum = 0;                                  // total of the channel
    ofRectangle box() const { return ofRectangle(float(left), float(top), float(right - left), float(bottom - top)); }
};

// The pixels whose channel (0 red .. 2 blue) is at least threshold.
inline Ink findInk(const std::vector<unsigned char>& px, int channel = 0, int threshold = 96) {
    Ink ink;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            int v = px[(size_t(y) * kWidth + x) * 4 + channel];
            ink.sum += v;
            if (v < threshold) continue;
            if (!ink.any) {
                ink = {true, x, y, x + 1, y + 1, ink.sum};
            } else {
                ink.left = std::min(ink.left, x);
                ink.top = std::min(ink.top, y);
                ink.right = std::max(ink.right, x + 1);
                ink.bottom = std::max(ink.bottom, y + 1);
            }
        }
    }
    return ink;
}

}  // namespace font_test
