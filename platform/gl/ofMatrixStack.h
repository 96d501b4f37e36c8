#pragma once
// The projection and model-view matrices with their push/pop stacks and the
// viewport, kept on the CPU so they can be queried (and tested) without GL.
//
// Screen convention (ofSetupScreenOrtho / setupScreenOrtho): the model-view
// matrix maps drawing coordinates to pixels relative to the centre of the
// viewport, x to the right, y downwards, z towards the viewer, w = 1. With no
// transform applied a point (x, y) maps to (x - w/2, y - h/2), so adding half
// the viewport size to a transformed point gives its pixel position with the
// origin at the top-left corner. The projection maps that centred pixel space
// to clip space.
#include <glm/glm.hpp>

#include <vector>

#include "ofGraphicsConstants.h"
#include "ofRectangle.h"

class ofMatrixStack {
public:
    ofMatrixStack();

    // Viewport in framebuffer pixels (GL convention: origin bottom-left).
    void setViewport(const ofRectangle& viewport) { currentViewport = viewport; }
    const ofRectangle& getViewport() const { return currentViewport; }

    // The y-down screen of the given size (-1 or 0: the viewport's size).
    void setupScreenOrtho(float width = -1, float height = -1, float nearDist = -1, float farDist = 1);

    void pushMatrix();
    // Popping an empty stack is ignored (and reported by the caller's return).
    bool popMatrix();
    int getStackDepth() const { return int(modelViewStack.size()); }

    // Both matrices and the viewport, for targets that change them all.
    void pushView();
    bool popView();

    void translate(float x, float y, float z = 0);
    void scale(float x, float y, float z = 1);
    void rotateDeg(float degrees, float axisX = 0, float axisY = 0, float axisZ = 1);
    void multMatrix(const glm::mat4& m);
    void loadMatrix(const glm::mat4& m);
    void loadIdentityMatrix();

    const glm::mat4& getModelViewMatrix() const { return modelView; }
    const glm::mat4& getProjectionMatrix() const { return projection; }
    const glm::mat4& getCurrentMatrix(ofMatrixMode mode) const {
        return mode == OF_MATRIX_PROJECTION ? projection : modelView;
    }

private:
    struct View {
        ofRectangle viewport;
        glm::mat4 projection;
        glm::mat4 modelView;
        std::vector<glm::mat4> modelViewStack;
    };
    ofRectangle currentViewport;
    glm::mat4 projection{1.0f};
    glm::mat4 modelView{1.0f};
    std::vector<glm::mat4> modelViewStack;
    std::vector<View> viewStack;
};
