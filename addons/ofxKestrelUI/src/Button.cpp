/*
 * A clickable view built on ButtonBase. touchDown arms the press and records whether it was a
 * context click. touchUp fires onContextClick or onPress, but only if the press is still armed.
 * Space or Return fires onPress at the button's centre. The background darkens while pressed, and
 * an outline is drawn only while the button holds keyboard focus.
 */
#include "Button.h"

#include "kui.h"
#include "ofGraphics.h"

namespace kui {

Button::Button(std::string title, float x, float y, float width, float height)
    : ButtonBase(title, x, y, width, height) {
    bg = ofColor(128, 50);
    opaque = true;
    name = "button-" + title;
}

void Button::draw() {
    if (!hasKeyboardFocus()) return;
    ofNoFill();
    ofSetColor(fg);
    ofDrawRectangle(0, 0, width, height);
    ofFill();
    ofSetColor(255);
}

void Button::drawBackground() {
    if (pressed) {
        // Halving each colour channel darkens the pressed state, e.g. 128 becomes 64; alpha is
        // kept.
        ofSetColor(bg.r >> 1, bg.g >> 1, bg.b >> 1, bg.a);
    } else {
        ofSetColor(bg);
    }
    ofDrawRectangle(0, 0, width, height);
    ofSetColor(255);
}

void Button::layout() {
    label->width = width;
    label->height = height;
}

void Button::touchDown(ofTouchEventArgs&) {
    contextClick = kuiIsContextClick();
    pressed = true;
}

void Button::touchUp(ofTouchEventArgs& touch) {
    // touchMovedOutside, touchUpOutside and touchCanceled clear pressed, so a release after the
    // touch left does nothing.
    if (!pressed) return;
    pressed = false;
    if (contextClick) {
        ofNotifyEvent(onContextClick, touch, this);
    } else {
        ofNotifyEvent(onPress, touch, this);
    }
}

bool Button::keyPressed(ofKeyEventArgs& key) {
    if (key.key == 32 || key.key == 13) {
        clickAndNotify();
        return true;
    }
    return false;
}

void Button::sizeToFitWidth(int padding) { fitWidthToLabel(padding, padding); }

void Button::sizeToFitWidth(int paddingLeft, int paddingRight) {
    label->ellipsisMode = false;
    label->commit();
    width = label->box(0, float(paddingRight), 0, float(paddingLeft)).width;
}

void Button::clickAndNotify() {
    ofTouchEventArgs t = centreTouch();
    ofNotifyEvent(onPress, t, this);
}

}  // namespace kui
