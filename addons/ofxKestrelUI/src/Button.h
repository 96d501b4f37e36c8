#pragma once
// A push button: a filled rectangle with a centred label. A touch that starts
// and ends on it clicks it; Space and Return click it while it holds the keys.
#include <memory>
#include <string>

#include "Container.h"
#include "Label.h"
#include "ofEvent.h"

namespace kui {

class Button : public Container {
public:
    Button(std::string title, float x, float y, float width, float height);
    ~Button() override;

    // A child of the button, owned by it.
    Label* label;
    bool pressed = false;
    ofEvent<ofTouchEventArgs> onPress;
    // Fired instead of onPress when the press began with the right button.
    ofEvent<ofTouchEventArgs> onContextClick;
    bool contextClick = false;

    void update() override {}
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
    bool keyPressed(ofKeyEventArgs& key) override;

    virtual void fitWidthToLabel(int padding);
    virtual void fitWidthToLabel(int paddingLeft, int paddingRight);
    virtual void sizeToFitWidth(int padding);
    // Width = paddings + the label's text width; the label stops shortening.
    virtual void sizeToFitWidth(int paddingLeft, int paddingRight);
    // Fires onPress as a click in the button's centre would.
    virtual void clickAndNotify();

protected:
    ofTouchEventArgs centreTouch() const;

private:
    std::unique_ptr<Label> ownedLabel;
};

}  // namespace kui
