#pragma once
// A two-state button: every click flips `selected`; colours follow the state,
// and it can draw itself as a checkbox beside its label.
#include <string>

#include "ButtonBase.h"
#include "ofEvent.h"

namespace kui {

class ToggleButton : public ButtonBase {
public:
    ToggleButton(std::string title, float x, float y, float width, float height);

    bool selected = false;
    ofColor selectedBg = ofColor(255, 255);
    ofColor selectedFg = ofColor(0, 255);
    // A click flips the state, then fires onPress and onValueChange; a
    // right-button click fires only onContextClick and keeps the state.
    // The new state, after onPress.
    ofEvent<bool> onValueChange;
    bool checkbox = false;
    // 1: the box stands right of the label; 0 and 2: left of it.
    int checkboxAlign = 0;

    void update() override;
    void draw() override;
    void drawBackground() override;
    void layout() override;
    void touchDown(ofTouchEventArgs& touch) override;
    void touchUp(ofTouchEventArgs& touch) override;

    void sizeToFitWidth(int padding) override;
    // Width = paddings + text width (+ the checkbox allowance).
    void sizeToFitWidth(int paddingLeft, int paddingRight) override;
    // Flips the state and fires both events.
    virtual void clickAndNotify();
    // Sets the state (also when unchanged) and fires both events.
    virtual void clickAndNotify(bool state);

    // Room the checkbox takes beside the label.
    float checkboxAllowance() const;

private:
    void notifyClick(ofTouchEventArgs& touch);
};

}  // namespace kui
