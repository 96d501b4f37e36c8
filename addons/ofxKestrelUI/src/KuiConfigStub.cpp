/*
 * Provides the cursor, mouse, height and display-scaling services the view tree calls. Window
 * pixels are divided by the scale factor to give toolkit units.
 */
#include "KuiConfigStub.h"

#include "ofAppRunner.h"
#include "ofInput.h"

void kuiSetCursor(kui::Cursor) {}

ofVec2f kuiGetMousePos() {
    const float s = kui::KuiConfig::scaleFactor;
    // A zero scale factor leaves the mouse in window pixels instead of dividing by zero.
    if (s == 0) return ofVec2f(float(ofGetMouseX()), float(ofGetMouseY()));
    return ofVec2f(ofGetMouseX() / s, ofGetMouseY() / s);
}

float kuiGetHeight() { return ofGetHeight() / kui::KuiConfig::scaleFactor; }

float kuiGetDefaultDisplayScaling() {
    ofAppGLFWWindow* w = ofGetWindowPtr();
    return w ? float(w->getPixelScreenCoordScale()) : 1.0f;
}
