/*
 * Base for buttons. The constructor creates a centred label owned by the button and adds it as a
 * child. The touch hooks keep pressed true while the touch stays over the view, and set it false
 * once the touch leaves, ends outside or is cancelled. fitWidthToLabel hands sizing to the
 * subclass's sizeToFitWidth.
 */
#include "ButtonBase.h"

#include "KuiConfig.h"

namespace kui {

ButtonBase::ButtonBase(const std::string& title, float x, float y, float width, float height)
    : Container(x, y, width, height) {
    ownedLabel = std::make_unique<Label>(title, 0, 0, width, height);
    label = ownedLabel.get();
    label->horizontalAlign = H_ALIGN_CENTER;
    label->verticalAlign = V_ALIGN_MIDDLE;
    label->fg = ofColor(255, 255, 255, 255);
    label->fontSize = KuiConfig::fontSize;
    label->commit();
    add(label);
}

ButtonBase::~ButtonBase() {
    // The label may have been moved elsewhere; it goes with the button anyway.
    ownedLabel.reset();
}

// Local coordinates of the centre, e.g. (50, 20) for a 100 by 40 button.
ofTouchEventArgs ButtonBase::centreTouch() const {
    ofTouchEventArgs t;
    t.x = width * 0.5f;
    t.y = height * 0.5f;
    return t;
}

void ButtonBase::touchMoved(ofTouchEventArgs&) { pressed = true; }
void ButtonBase::touchMovedOutside(ofTouchEventArgs&) { pressed = false; }
void ButtonBase::touchUpOutside(ofTouchEventArgs&) { pressed = false; }
void ButtonBase::touchCanceled(ofTouchEventArgs&) { pressed = false; }

void ButtonBase::fitWidthToLabel(int padding) { sizeToFitWidth(padding, padding); }
void ButtonBase::fitWidthToLabel(int paddingLeft, int paddingRight) { sizeToFitWidth(paddingLeft, paddingRight); }

}  // namespace kui
