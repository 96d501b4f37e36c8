/*
 * Keeps the drawing state (matrix stack, current style and a style stack) in one process-wide
 * object and mirrors each change into fixed-function OpenGL. Setters update that CPU state first,
 * then call an apply helper that pushes it to GL only when a context is current. Setters therefore
 * work without a window and then change only the CPU copy. Primitives read fill, rect mode and
 * circle resolution at draw time and emit immediate-mode vertices through drawVertices.
 */
#include "ofGraphics.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "ofGLUtils.h"
#include "ofLog.h"

namespace {

// Shared by every function here. Style and view pops restore from these copies, not from GL
// queries.
struct GraphicsState {
    ofMatrixStack matrices;
    ofStyle style;
    std::vector<ofStyle> styleStack;
};

GraphicsState& state() {
    // A function-local static, built on first use.
    static GraphicsState s;
    return s;
}

bool hasGL() { return ofIsGLContextCurrent(); }

void applyMatrices() {
    if (!hasGL()) return;
    const ofMatrixStack& m = state().matrices;
    // Loads both matrices wholesale and leaves GL_MODELVIEW as the active matrix mode.
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(glm::value_ptr(m.getProjectionMatrix()));
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(glm::value_ptr(m.getModelViewMatrix()));
}

void applyModelView() {
    if (!hasGL()) return;
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(glm::value_ptr(state().matrices.getModelViewMatrix()));
}

void applyViewport() {
    if (!hasGL()) return;
    const ofRectangle& v = state().matrices.getViewport();
    // Floats are truncated to ints, so a viewport at x 10.7 starts at pixel 10.
    glViewport(GLint(v.x), GLint(v.y), GLsizei(v.width), GLsizei(v.height));
}

void applyColor() {
    if (!hasGL()) return;
    const ofColor& c = state().style.color;
    glColor4ub(c.r, c.g, c.b, c.a);
}

void applyBlendMode() {
    if (!hasGL()) return;
    // Each listed mode except DISABLED breaks out to the glEnable below; DISABLED returns before
    // it.
    switch (state().style.blendingMode) {
        case OF_BLENDMODE_DISABLED:
            glDisable(GL_BLEND);
            return;
        case OF_BLENDMODE_ALPHA:
            glBlendEquation(GL_FUNC_ADD);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case OF_BLENDMODE_ADD:
            glBlendEquation(GL_FUNC_ADD);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            break;
        case OF_BLENDMODE_SUBTRACT:
            glBlendEquation(GL_FUNC_REVERSE_SUBTRACT);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            break;
        case OF_BLENDMODE_MULTIPLY:
            glBlendEquation(GL_FUNC_ADD);
            glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case OF_BLENDMODE_SCREEN:
            glBlendEquation(GL_FUNC_ADD);
            glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE);
            break;
    }
    glEnable(GL_BLEND);
}

void applySmoothing() {
    if (!hasGL()) return;
    if (state().style.smoothing) glEnable(GL_LINE_SMOOTH);
    else glDisable(GL_LINE_SMOOTH);
}

void applyLineWidth() {
    if (hasGL()) glLineWidth(state().style.lineWidth);
}

// Pushes the whole style to GL after a style is replaced wholesale (pop, set, defaults). Fill,
// rect mode and circle resolution have no GL state; the primitives read them instead.
void applyStyle() {
    applyColor();
    applyBlendMode();
    applySmoothing();
    applyLineWidth();
}

int circleSegments(float radius) {
    int resolution = state().style.circleResolution;
    // A positive resolution wins, raised to at least 3 so that a polygon forms. With resolution 0
    // the count follows the radius: radius 10 gives a circumference of 62.8, and half of that
    // rounded up is 32 segments. Radius 1 gives 4, raised to 16; radius 1000 gives 3142, capped at
    // 720.
    if (resolution > 0) return std::max(resolution, 3);
    // About one segment per two pixels of circumference, within sane bounds.
    float circumference = 2.0f * float(M_PI) * std::fabs(radius);
    return std::clamp(int(std::ceil(circumference / 2.0f)), 16, 720);
}

void drawVertices(GLenum mode, const float* xy, int count) {
    // xy holds count pairs of x and y; a count of 0 or less draws nothing.
    if (!hasGL() || count <= 0) return;
    glBegin(mode);
    for (int i = 0; i < count; ++i) glVertex2f(xy[2 * i], xy[2 * i + 1]);
    glEnd();
}

}  // namespace

void ofSetupGraphicDefaults() {
    GraphicsState& s = state();
    // Resets the style and empties the style stack even without a context; matrices and viewport
    // are left as they are. Pack and unpack alignment 1 let pixel rows of any width transfer
    // without padding.
    s.style = ofStyle();
    s.styleStack.clear();
    if (!hasGL()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LINE_STIPPLE);
    glDisable(GL_SCISSOR_TEST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glActiveTexture(GL_TEXTURE0);
    applyStyle();
}

// --- viewport and screen -----------------------------------------------------

void ofViewport(float x, float y, float width, float height) {
    state().matrices.setViewport(ofRectangle(x, y, width, height));
    applyViewport();
}

void ofViewport(const ofRectangle& viewport) { ofViewport(viewport.x, viewport.y, viewport.width, viewport.height); }

ofRectangle ofGetCurrentViewport() { return state().matrices.getViewport(); }

void ofSetupScreenOrtho(float width, float height, float nearDist, float farDist) {
    // A width or height of 0 or less takes the current viewport's, resolved inside ofMatrixStack.
    state().matrices.setupScreenOrtho(width, height, nearDist, farDist);
    applyMatrices();
}

void ofSetupScreen() { ofSetupScreenOrtho(); }

// Constant, because the window and framebuffers both use the y-down screen that setupScreenOrtho
// builds.
bool ofIsVFlipped() { return true; }

// --- matrices ------------------------------------------------------------------

void ofPushMatrix() { state().matrices.pushMatrix(); }

void ofPopMatrix() {
    // An unmatched pop only warns and leaves the matrix and GL untouched.
    if (!state().matrices.popMatrix()) {
        ofLogWarning("ofGraphics") << "ofPopMatrix without a matching ofPushMatrix";
        return;
    }
    applyModelView();
}

void ofTranslate(float x, float y, float z) {
    state().matrices.translate(x, y, z);
    applyModelView();
}

void ofTranslate(const glm::vec3& p) { ofTranslate(p.x, p.y, p.z); }

void ofScale(float x, float y, float z) {
    state().matrices.scale(x, y, z);
    applyModelView();
}

void ofScale(float amount) { ofScale(amount, amount, amount); }

// Rotates about z, the axis out of the 2D drawing plane.
void ofRotateDeg(float degrees) { ofRotateDeg(degrees, 0, 0, 1); }

void ofRotateDeg(float degrees, float axisX, float axisY, float axisZ) {
    state().matrices.rotateDeg(degrees, axisX, axisY, axisZ);
    applyModelView();
}

void ofMultMatrix(const glm::mat4& m) {
    state().matrices.multMatrix(m);
    applyModelView();
}

void ofLoadIdentityMatrix() {
    state().matrices.loadIdentityMatrix();
    applyModelView();
}

// Only the CPU copy is saved; GL already matches it, so nothing is applied.
void ofPushView() { state().matrices.pushView(); }

void ofPopView() {
    if (!state().matrices.popView()) {
        ofLogWarning("ofGraphics") << "ofPopView without a matching ofPushView";
        return;
    }
    // After a pop, the viewport and both matrices are reloaded into GL, because the code in
    // between, such as ofFbo::begin, may have changed all three.
    applyViewport();
    applyMatrices();
}

glm::mat4 ofGetCurrentMatrix(ofMatrixMode mode) { return state().matrices.getCurrentMatrix(mode); }

ofMatrixStack& ofGetMatrixStack() { return state().matrices; }

// --- style -----------------------------------------------------------------------

void ofPushStyle() { state().styleStack.push_back(state().style); }

void ofPopStyle() {
    GraphicsState& s = state();
    if (s.styleStack.empty()) {
        ofLogWarning("ofGraphics") << "ofPopStyle without a matching ofPushStyle";
        return;
    }
    // The whole style is restored, including colour, blend mode, smoothing and line width, and
    // then reapplied to GL.
    s.style = s.styleStack.back();
    s.styleStack.pop_back();
    applyStyle();
}

ofStyle ofGetStyle() { return state().style; }

void ofSetStyle(const ofStyle& style) {
    state().style = style;
    applyStyle();
}

void ofSetColor(int gray) { ofSetColor(gray, gray, gray, 255); }
void ofSetColor(int gray, int alpha) { ofSetColor(gray, gray, gray, alpha); }
void ofSetColor(int r, int g, int b) { ofSetColor(r, g, b, 255); }

void ofSetColor(int r, int g, int b, int a) {
    // Each channel is clamped into 0..255 first, so 300 becomes 255 and -5 becomes 0.
    auto clamp8 = [](int v) { return float(std::clamp(v, 0, 255)); };
    ofSetColor(ofColor(clamp8(r), clamp8(g), clamp8(b), clamp8(a)));
}

void ofSetColor(const ofColor& color) {
    state().style.color = color;
    applyColor();
}

void ofSetColor(const ofColor& color, int alpha) {
    ofColor c = color;
    c.a = static_cast<unsigned char>(std::clamp(alpha, 0, 255));
    ofSetColor(c);
}

ofColor ofGetColor() { return state().style.color; }

void ofFill() { state().style.bFill = true; }
void ofNoFill() { state().style.bFill = false; }
bool ofGetFill() { return state().style.bFill; }

void ofSetLineWidth(float width) {
    state().style.lineWidth = width;
    applyLineWidth();
}

float ofGetLineWidth() { return state().style.lineWidth; }
void ofSetRectMode(ofRectMode mode) { state().style.rectMode = mode; }
ofRectMode ofGetRectMode() { return state().style.rectMode; }
// Negative resolutions become 0, the automatic mode in circleSegments.
void ofSetCircleResolution(int resolution) { state().style.circleResolution = std::max(resolution, 0); }

void ofEnableAlphaBlending() { ofEnableBlendMode(OF_BLENDMODE_ALPHA); }
void ofDisableAlphaBlending() { ofDisableBlendMode(); }

void ofEnableBlendMode(ofBlendMode mode) {
    state().style.blendingMode = mode;
    applyBlendMode();
}

void ofDisableBlendMode() { ofEnableBlendMode(OF_BLENDMODE_DISABLED); }
ofBlendMode ofGetBlendMode() { return state().style.blendingMode; }

// Depth test and anti-aliasing are not part of ofStyle, so ofPushStyle/ofPopStyle do not restore
// them.
void ofEnableDepthTest() {
    if (hasGL()) glEnable(GL_DEPTH_TEST);
}

void ofDisableDepthTest() {
    if (hasGL()) glDisable(GL_DEPTH_TEST);
}

void ofEnableSmoothing() {
    state().style.smoothing = true;
    applySmoothing();
}

void ofDisableSmoothing() {
    state().style.smoothing = false;
    applySmoothing();
}

bool ofGetSmoothing() { return state().style.smoothing; }

void ofEnableAntiAliasing() {
    if (hasGL()) glEnable(GL_MULTISAMPLE);
}

void ofDisableAntiAliasing() {
    if (hasGL()) glDisable(GL_MULTISAMPLE);
}

void ofBackground(int gray, int alpha) { ofBackground(gray, gray, gray, alpha); }
void ofBackground(int r, int g, int b, int a) { ofClear(float(r), float(g), float(b), float(a)); }
void ofBackground(const ofColor& c) { ofClear(c); }
void ofClear(float brightness, float alpha) { ofClear(brightness, brightness, brightness, alpha); }
void ofClear(const ofColor& c) { ofClear(c.r, c.g, c.b, c.a); }

void ofClear(float r, float g, float b, float a) {
    if (!hasGL()) return;
    // Components are given in 0..255 and scaled to GL's 0..1, so ofClear(255, 0) clears to white
    // with alpha 0. Depth and stencil are cleared as well.
    glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// --- primitives -----------------------------------------------------------------------

void ofDrawRectangle(float x, float y, float w, float h) {
    // Center mode shifts the corner back by half the size: x 100 with w 50 starts at 75.
    if (state().style.rectMode == OF_RECTMODE_CENTER) {
        x -= w * 0.5f;
        y -= h * 0.5f;
    }
    // The corners run in order around the rectangle, so the same array serves both a triangle fan
    // and a line loop.
    const float corners[8] = {x, y, x + w, y, x + w, y + h, x, y + h};
    drawVertices(state().style.bFill ? GL_TRIANGLE_FAN : GL_LINE_LOOP, corners, 4);
}

void ofDrawRectangle(const ofRectangle& r) { ofDrawRectangle(r.x, r.y, r.width, r.height); }
void ofDrawRectangle(const glm::vec3& p, float w, float h) { ofDrawRectangle(p.x, p.y, w, h); }

void ofDrawLine(float x1, float y1, float x2, float y2) {
    const float points[4] = {x1, y1, x2, y2};
    drawVertices(GL_LINES, points, 2);
}

// z is dropped; lines are drawn in 2D.
void ofDrawLine(const glm::vec3& p1, const glm::vec3& p2) { ofDrawLine(p1.x, p1.y, p2.x, p2.y); }
void ofDrawLine(const glm::vec2& p1, const glm::vec2& p2) { ofDrawLine(p1.x, p1.y, p2.x, p2.y); }

void ofDrawCircle(float x, float y, float radius) {
    const int n = circleSegments(radius);
    std::vector<float> rim(size_t(n) * 2);
    for (int i = 0; i < n; ++i) {
        // n vertices are evenly spaced from angle 0. The loop stops short of 2π because the
        // polygon and the line loop close themselves.
        double a = 2.0 * M_PI * i / n;
        rim[2 * i] = x + radius * float(std::cos(a));
        rim[2 * i + 1] = y + radius * float(std::sin(a));
    }
    drawVertices(state().style.bFill ? GL_POLYGON : GL_LINE_LOOP, rim.data(), n);
}

void ofDrawCircle(const glm::vec3& p, float radius) { ofDrawCircle(p.x, p.y, radius); }
void ofDrawCircle(const glm::vec2& p, float radius) { ofDrawCircle(p.x, p.y, radius); }

void ofDrawTriangle(float x1, float y1, float x2, float y2, float x3, float y3) {
    const float points[6] = {x1, y1, x2, y2, x3, y3};
    drawVertices(state().style.bFill ? GL_TRIANGLES : GL_LINE_LOOP, points, 3);
}

void ofDrawTriangle(const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3) {
    ofDrawTriangle(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
}
