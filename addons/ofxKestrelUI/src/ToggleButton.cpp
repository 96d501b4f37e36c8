/*
 * A two-state button: touchDown records the press and whether the right button is held, and
 * touchUp then either fires onContextClick or flips `selected` and fires onPress followed by
 * onValueChange. update copies the state's foreground colour into the label, while layout and draw
 * make room for and paint an optional checkbox square. clickAndNotify fires the same events from
 * code through the touch centreTouch() returns.
 */
#include "ToggleButton.h"

#include "ofAppRunner.h"
#include "ofGraphics.h"
#include "ofInput.h"

namespace kui {

ToggleButton::ToggleButton(std::string title, float x, float y, float width, float height)
    : ButtonBase(title, x, y, width, height) {
    opaque = true;
    name = "togglebutton-" + title;
    bg = ofColor(125, 50);
    fg = ofColor(200, 255);
}

// The box side is the label's text height; the allowance adds 20% and 4 px, so a height of 20
// gives 28.
float ToggleButton::checkboxAllowance() const { return float(double(label->boundingBox.height) * 1.2 + 4); }

void ToggleButton::update() { label->fg = selected ? selectedFg : fg; }

void ToggleButton::drawBackground() {
    const ofColor& colour = selected ? selectedBg : bg;
    if (colour.a == 0) return;
    ofFill();
    ofSetColor(colour);
    ofDrawRectangle(0, 0, width, height);
}

void ToggleButton::layout() {
    if (!checkbox) {
        label->x = 0;
        label->width = width;
        label->height = height;
        return;
    }
    const float b = checkboxAllowance();
    if (checkboxAlign == 0 || checkboxAlign == 2) {
        label->x = b;
        label->width = width - b;
    } else if (checkboxAlign == 1) {
        label->x = 0;
        label->width = width - b;
    }
    label->height = height;
}

void ToggleButton::draw() {
    if (!checkbox) return;
    const float s = label->boundingBox.height;
    // Left-aligned, a 20 px box starts at 2 + 2 = 4; right-aligned it starts 2 px past the label's
    // width plus the same 10%.
    const float bx = (checkboxAlign == 1 ? label->width + 2 : 2) + s * 0.1f;
    const float by = (height - s) * 0.5f;
    ofSetColor(fg);
    if (!selected) {
        ofNoFill();
        ofDrawRectangle(bx, by, s, s);
        ofFill();
    } else {
        ofFill();
        ofDrawRectangle(bx, by, s, s);
        // The cross uses the inverse of the box colour with fg's alpha, so it shows on the filled
        // box.
        ofSetColor(255 - fg.r, 255 - fg.g, 255 - fg.b, fg.a);
        ofDrawLine(bx + 2, by + 2, bx + s - 2, by + s - 2);
        ofDrawLine(bx + 2, by + s - 2, bx + s - 2, by + 2);
    }
    // Resets the draw colour to white so later drawing is not tinted.
    ofSetColor(255, 255, 255);
}

void ToggleButton::touchDown(ofTouchEventArgs&) {
    contextClick = ofGetMousePressed(OF_MOUSE_BUTTON_RIGHT);
    pressed = true;
}

void ToggleButton::touchUp(ofTouchEventArgs& touch) {
    // A release with no press recorded on this button does nothing.
    if (!pressed) return;
    pressed = false;
    if (contextClick) {
        ofNotifyEvent(onContextClick, touch, this);
        return;
    }
    selected = !selected;
    notifyClick(touch);
}

void ToggleButton::notifyClick(ofTouchEventArgs& touch) {
    ofNotifyEvent(onPress, touch, this);
    ofNotifyEvent(onValueChange, selected, this);
}

void ToggleButton::sizeToFitWidth(int padding) { sizeToFitWidth(padding, padding); }

void ToggleButton::sizeToFitWidth(int paddingLeft, int paddingRight) {
    // Ellipsis off and a commit before reading boundingBox, so the width measures the label's
    // whole text.
    label->ellipsisMode = false;
    label->commit();
    width = float(paddingLeft) + label->boundingBox.width + float(paddingRight);
    if (checkbox) width += checkboxAllowance();
}

void ToggleButton::clickAndNotify() { clickAndNotify(!selected); }

void ToggleButton::clickAndNotify(bool state) {
    selected = state;
    ofTouchEventArgs centre = centreTouch();
    notifyClick(centre);
}

}  // namespace kui
