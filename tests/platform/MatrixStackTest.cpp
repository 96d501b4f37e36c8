/*
 * Checks how ofMatrixStack maps local points to window pixels once setupScreenOrtho has run for a
 * viewport. windowPixelOf rebuilds a pixel from the model-view alone by dividing by w and adding
 * half the viewport, and each test compares it with known pixels after translate, scale or rotate.
 * The projection test multiplies projection by model-view to check the clip-space corners.
 * pushMatrix/popMatrix and pushView/popView must restore the saved state, and an unbalanced pop
 * must return false. The last test drives the same operations through the global of* functions
 * with no GL context.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "ofGraphics.h"
#include "ofMatrixStack.h"

namespace {

// A local point's window pixel through the model-view convention: transform,
// divide by w, add half the viewport.
glm::vec2 windowPixelOf(const glm::mat4& modelView, const ofRectangle& viewport, glm::vec3 p) {
    // After setupScreenOrtho the model-view maps local (0, 0) to (-400, -300) for an 800x600
    // viewport, so adding half the viewport returns it to pixel (0, 0).
    glm::vec4 t = modelView * glm::vec4(p, 1.0f);
    return glm::vec2(t.x / t.w + viewport.width * 0.5f, t.y / t.w + viewport.height * 0.5f);
}

TEST(MatrixStack, ModelViewPlusHalfViewportGivesWindowPixels) {
    ofMatrixStack m;
    m.setViewport(ofRectangle(0, 0, 800, 600));
    m.setupScreenOrtho();
    EXPECT_EQ(windowPixelOf(m.getModelViewMatrix(), m.getViewport(), {0, 0, 0}), glm::vec2(0, 0));
    EXPECT_EQ(windowPixelOf(m.getModelViewMatrix(), m.getViewport(), {800, 600, 0}), glm::vec2(800, 600));

    // The scale applies first and the translation second: local (10, 5) scales to (20, 15), then
    // moves to (120, 65).
    m.translate(100, 50);
    m.scale(2, 3);
    glm::vec2 p = windowPixelOf(m.getModelViewMatrix(), m.getViewport(), {10, 5, 0});
    EXPECT_FLOAT_EQ(p.x, 120.0f);
    EXPECT_FLOAT_EQ(p.y, 65.0f);
    // With no rotation the diagonal holds the scale factors as they were given.
    EXPECT_FLOAT_EQ(m.getModelViewMatrix()[0][0], 2.0f);
    EXPECT_FLOAT_EQ(m.getModelViewMatrix()[1][1], 3.0f);
}

TEST(MatrixStack, ProjectionPutsTheOriginTopLeftWithYDown) {
    ofMatrixStack m;
    m.setViewport(ofRectangle(0, 0, 640, 480));
    m.setupScreenOrtho();
    // Clip space has y up, so the top-left pixel must land at (-1, 1) and the bottom-right pixel
    // at (1, -1).
    glm::mat4 toClip = m.getProjectionMatrix() * m.getModelViewMatrix();
    glm::vec4 topLeft = toClip * glm::vec4(0, 0, 0, 1);
    glm::vec4 bottomRight = toClip * glm::vec4(640, 480, 0, 1);
    EXPECT_NEAR(topLeft.x, -1.0f, 1e-6f);
    EXPECT_NEAR(topLeft.y, 1.0f, 1e-6f);
    EXPECT_NEAR(bottomRight.x, 1.0f, 1e-6f);
    EXPECT_NEAR(bottomRight.y, -1.0f, 1e-6f);
}

TEST(MatrixStack, PushPopAndViewsRestoreWhatWasSaved) {
    ofMatrixStack m;
    m.setViewport(ofRectangle(0, 0, 100, 100));
    m.setupScreenOrtho();
    const glm::mat4 screen = m.getModelViewMatrix();
    m.pushMatrix();
    m.translate(5, 5);
    m.rotateDeg(90);
    // On the y-down screen a positive angle turns x towards +y.
    glm::vec4 turned = m.getModelViewMatrix() * glm::vec4(1, 0, 0, 1);
    EXPECT_NEAR(turned.x + 50, 5.0f, 1e-5f);
    EXPECT_NEAR(turned.y + 50, 6.0f, 1e-5f);
    EXPECT_TRUE(m.popMatrix());
    EXPECT_EQ(m.getModelViewMatrix(), screen);
    // The single push was already popped, so this pop has nothing saved and must return false.
    EXPECT_FALSE(m.popMatrix());  // unbalanced pop is refused, not a crash

    // pushView saves the viewport and the matrices together. The smaller viewport, its own ortho
    // and the translate are all discarded by popView.
    m.pushView();
    m.setViewport(ofRectangle(0, 0, 20, 10));
    m.setupScreenOrtho();
    m.translate(1, 1);
    EXPECT_TRUE(m.popView());
    EXPECT_EQ(m.getViewport(), ofRectangle(0, 0, 100, 100));
    EXPECT_EQ(m.getModelViewMatrix(), screen);
}

TEST(MatrixStack, GlobalFunctionsWorkWithoutAContext) {
    ofViewport(0, 0, 200, 100);
    ofSetupScreenOrtho();
    ofPushMatrix();
    ofTranslate(30, 40);
    // Read through the globals, translate(30, 40) maps the local origin to pixel (30, 40). The pop
    // then brings it back to (0, 0).
    glm::mat4 mv = ofGetCurrentMatrix(OF_MATRIX_MODELVIEW);
    glm::vec2 p = windowPixelOf(mv, ofGetCurrentViewport(), {0, 0, 0});
    EXPECT_EQ(p, glm::vec2(30, 40));
    ofPopMatrix();
    EXPECT_EQ(windowPixelOf(ofGetCurrentMatrix(OF_MATRIX_MODELVIEW), ofGetCurrentViewport(), {0, 0, 0}),
              glm::vec2(0, 0));
}

}  // namespace
