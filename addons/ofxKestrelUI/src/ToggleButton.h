#pragma once
// A two-state button: every click flips `selected`; colours follow the state,
// and it can draw itself as a checkbox beside its label.
#include <memory>
#include <string>

#include "Container.h"
#include "Label.h"
#include "ofEvent.h"

namespace kui {

class ToggleButton : public Container {
public:
    ToggleButton(std::string title, float x, float y, float width, float height);
    ~ToggleButton() override;

    // A child of the toggle, owned by it.
    Label* label;
    bool pressed = false;
    bool selected = false;
    ofColor selectedBg = ofColor(255, 255);
    ofColor selectedFg = ofColor(0, 255);
    // Fired by a click after the state changed.
    ofEvent<ofTouchEventArgs> onPress;
    // Fired instead when the press began with the right button; the state stays.
    ofEvent<ofTouchEventArgs> onContextClick;
    // The new state, after onPress.
    ofEvent<bool> onValueChange;
    bool checkbox = false;
    // 1: the box stands right of the label; 0 and 2: left of it.
    int checkboxAlign = 0;
    bool contextClick = false;

    void update() override;
    void draw() override;
    void drawBackground() override;
    void layout() override;
    void touchDown(ofTouchEventArgs& touch) override;
    void touchMoved(ofTouchEventArgs& touch) override;
    void touchMovedOutside(ofTouchEventArgs& touch) override;
    void touchUp(ofTouchEventArgs& touch) override;
    void touchUpOutside(ofTouchEventArgs& touch) override;
    void touchDoubleTap(ofTouchEventArgs&) override {}
    void touchCanceled(ofTouchEventArgs& touch) override;

    virtual void fitWidthToLabel(int padding);
    virtual void fitWidthToLabel(int paddingLeft, int paddingRight);
    virtual void sizeToFitWidth(int padding);
    // Width = paddings + text width (+ the checkbox allowance).
    virtual void sizeToFitWidth(int paddingLeft, int paddingRight);
    // Flips the state and fires both events.
    virtual void clickAndNotify();
    // Sets the state (also when unchanged) and fires both events.
    virtual void clickAndNotify(bool state);

    // Room the checkbox takes beside the label.
    float checkboxAllowance() const;

private:
    void notifyClick(ofTouchEventArgs& touch);
    std::unique_ptr<Label> ownedLabel;
};

}  // namespace kui
