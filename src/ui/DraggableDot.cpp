/*
 * A drag moves the handle by the pointer's offset from the grab point. Touch positions arrive in
 * the handle's own coordinates, so after each move the grabbed point is back under the pointer.
 */
#include "DraggableDot.h"

#include "ofGraphics.h"

DraggableDot::DraggableDot(float x, float y, float width, float height, bool showHandle)
    : kui::Container(x, y, width, height), showHandle(showHandle), grabPoint(0, 0, 0) {}

void DraggableDot::draw() {
    // Without a handle nothing is drawn, yet touches still move the view.
    if (!showHandle) return;
    ofPushMatrix();
    ofTranslate(width / 2, height / 2);
    ofSetColor(255);
    ofFill();
    ofDrawRectangle(-7, -7, 14, 14);
    ofSetColor(0);
    ofNoFill();
    ofDrawRectangle(-7, -7, 14, 14);
    ofFill();
    ofDrawLine(0, -10, 0, 10);
    ofDrawLine(-10, 0, 10, 0);
    ofSetColor(255);
    ofPopMatrix();
}

void DraggableDot::touchDown(ofTouchEventArgs& touch) {
    dragging = true;
    grabPoint = ofVec3f(touch.x, touch.y, 0);
}

void DraggableDot::touchMoved(ofTouchEventArgs& touch) {
    // The dragging flag is not checked here; each move shifts the view by the touch's offset.
    x += touch.x - grabPoint.x;
    y += touch.y - grabPoint.y;
}

void DraggableDot::touchMovedOutside(ofTouchEventArgs& touch) { touchMoved(touch); }

void DraggableDot::touchUp(ofTouchEventArgs&) { dragging = false; }

void DraggableDot::touchUpOutside(ofTouchEventArgs&) { dragging = false; }

void DraggableDot::touchCanceled(ofTouchEventArgs&) { dragging = false; }
