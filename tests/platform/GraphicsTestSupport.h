#pragma once
// Shared helpers for the drawing tests: a hidden window and off-screen
// drawing read back through ofFbo.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <functional>

#include "TestWindow.h"
#include "ofMain.h"

namespace graphics_test {

inline ofPixels drawOffscreen(int width, int height, const std::function<void()>& draw, int format = GL_RGBA,
                              int samples = 0) {
    ofFbo fbo;
    EXPECT_TRUE(fbo.allocate(width, height, format, samples));
    fbo.begin();
    ofClear(0, 0, 0, 255);
    draw();
    fbo.end();
    ofPixels pixels;
    EXPECT_TRUE(fbo.readToPixels(pixels));
    return pixels;
}

class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(window.ok()); }
    testing_support::TestWindow window{320, 240};
};

}  // namespace graphics_test
