#pragma once
// What Button and ToggleButton share: an owned, centred label, and a press
// that stays armed while the touch is over the view.
#include <memory>
#include <string>

#include "Container.h"
#include "Label.h"
#include "ofEvent.h"

namespace kui {

class ButtonBase : public Container {
public:
    ~ButtonBase() override;

    // A child of the button, owned by it.
    Label* label;
    bool pressed = false;
    // Fired by a click.
    ofEvent<ofTouchEventArgs> onPress;
    // Fired instead of onPress when the press began with the right button.
    ofEvent<ofTouchEventArgs> onContextClick;
    bool contextClick = false;

    void touchMoved(ofTouchEventArgs& touch) override;
    void touchMovedOutside(ofTouchEventArgs& touch) override;
    void touchUpOutside(ofTouchEventArgs& touch) override;
    void touchDoubleTap(ofTouchEventArgs&) override {}
    void touchCanceled(ofTouchEventArgs& touch) override;

    virtual void fitWidthToLabel(int padding);
    virtual void fitWidthToLabel(int paddingLeft, int paddingRight);
    virtual void sizeToFitWidth(int padding) = 0;
    virtual void sizeToFitWidth(int paddingLeft, int paddingRight) = 0;

protected:
    ButtonBase(const std::string& title, float x, float y, float width, float height);
    ofTouchEventArgs centreTouch() const;

private:
    std::unique_ptr<Label> ownedLabel;
};

}  // namespace kui
