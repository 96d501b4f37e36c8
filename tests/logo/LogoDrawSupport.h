#pragma once
// Off-screen drawing for the renderer's pixel tests: draws into a framebuffer
// cleared to opaque black and reads it back (row 0 on top).
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <functional>

#include "ofMain.h"

namespace logo_test {

inline ofPixels drawOffscreen(int width, int height, const std::function<void()>& draw) {
    ofFbo fbo;
    EXPECT_TRUE(fbo.allocate(width, height, GL_RGBA, 0));
    fbo.begin();
    ofClear(0, 0, 0, 255);
    draw();
    fbo.end();
    ofPixels pixels;
    EXPECT_TRUE(fbo.readToPixels(pixels));
    return pixels;
}

}  // namespace logo_test
