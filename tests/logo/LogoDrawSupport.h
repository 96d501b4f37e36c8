#pragma once
// Off-screen drawing for the renderer's pixel tests: draws into a framebuffer
// cleared to opaque black and reads it back (row 0 on top).
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <functional>

#include "VelmarLogoRenderer.h"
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

// Loads the renderer's claim as its next frame would and waits for the fill:
// a load gives up waiting before a busy machine has filled the claim, and a
// frame drawn meanwhile leaves the claim out.
inline void fillClaim(VelmarLogoRenderer& renderer) {
    renderer.claimSvg.load(renderer.look.claimFile());
    renderer.claimSvg.finishFill();
}

}  // namespace logo_test
