#include "Button.h"

#include "KuiConfig.h"
#include "kui.h"
#include "ofGraphics.h"

namespace kui {

Button::Button(std::string title, float x, float y, float width, float height) : Container(x, y, width, height) {
    ownedLabel = std::make_unique<Label>(title, 0, 0, width, height);
    label = ownedLabel.get();
    label->horizontalAlign = H_ALIGN_CENTER;
    label->verticalAlign = V_ALIGN_MIDDLE;
    label->fg = ofColor(255, 255, 255, 255);
    label->fontSize = KuiConfig::fontSize;
    label->commit();
    add(label);
    bg = ofColor(128, 50);
    opaque = true;
    name = "button-" + title;
}

Button::~Button() {
    // The label may have been moved elsewhere; it goes with the button anyway.
    ownedLabel.reset();
}

ofTouchEventArgs Button::centreTouch() const {
    ofTouchEventArgs t;
    t.x = width * 0.5f;
    t.y = height * 0.5f;
    return t;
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

void Button::touchMoved(ofTouchEventArgs&) { pressed = true; }
void Button::touchMovedOutside(ofTouchEventArgs&) { pressed = false; }
void Button::touchUpOutside(ofTouchEventArgs&) { pressed = false; }
void Button::touchCanceled(ofTouchEventArgs&) { pressed = false; }

void Button::touchUp(ofTouchEventArgs& touch) {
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

void Button::fitWidthToLabel(int padding) { sizeToFitWidth(padding, padding); }
void Button::fitWidthToLabel(int paddingLeft, int paddingRight) { sizeToFitWidth(paddingLeft, paddingRight); }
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
