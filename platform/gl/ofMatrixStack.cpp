/*
 * Holds the CPU copies of the viewport, projection and model-view matrix, plus a model-view stack
 * and a stack of whole views, which ofGraphics loads into OpenGL. Transform calls post-multiply
 * the model-view, so the most recent call applies first to the points drawn.
 */
#include "ofMatrixStack.h"

#include <glm/gtc/matrix_transform.hpp>

ofMatrixStack::ofMatrixStack() = default;

void ofMatrixStack::setupScreenOrtho(float width, float height, float nearDist, float farDist) {
    if (width <= 0) width = currentViewport.width;
    if (height <= 0) height = currentViewport.height;
    const float halfW = width * 0.5f, halfH = height * 0.5f;
    // Centred pixels, y down: top edge (-h/2) to clip +1.
    projection = glm::ortho(-halfW, halfW, halfH, -halfH, nearDist, farDist);
    modelView = glm::translate(glm::mat4(1.0f), glm::vec3(-halfW, -halfH, 0.0f));
}

void ofMatrixStack::pushMatrix() { modelViewStack.push_back(modelView); }

bool ofMatrixStack::popMatrix() {
    if (modelViewStack.empty()) return false;
    modelView = modelViewStack.back();
    modelViewStack.pop_back();
    return true;
}

void ofMatrixStack::pushView() {
    viewStack.push_back(View{currentViewport, projection, modelView, modelViewStack});
    // Clearing the matrix stack means ofPopMatrix inside a view cannot pop matrices pushed before
    // that view; popView moves them back.
    modelViewStack.clear();
}

bool ofMatrixStack::popView() {
    if (viewStack.empty()) return false;
    View& v = viewStack.back();
    currentViewport = v.viewport;
    projection = v.projection;
    modelView = v.modelView;
    modelViewStack = std::move(v.modelViewStack);
    viewStack.pop_back();
    return true;
}

void ofMatrixStack::translate(float x, float y, float z) {
    modelView = glm::translate(modelView, glm::vec3(x, y, z));
}

void ofMatrixStack::scale(float x, float y, float z) { modelView = glm::scale(modelView, glm::vec3(x, y, z)); }

void ofMatrixStack::rotateDeg(float degrees, float axisX, float axisY, float axisZ) {
    glm::vec3 axis(axisX, axisY, axisZ);
    // A zero-length axis cannot be normalised, so the call is ignored.
    if (glm::length(axis) == 0.0f) return;
    modelView = glm::rotate(modelView, glm::radians(degrees), glm::normalize(axis));
}

void ofMatrixStack::multMatrix(const glm::mat4& m) { modelView = modelView * m; }
void ofMatrixStack::loadMatrix(const glm::mat4& m) { modelView = m; }
void ofMatrixStack::loadIdentityMatrix() { modelView = glm::mat4(1.0f); }
