#pragma once
// A push button: a filled rectangle with a centred label. A touch that starts
// and ends on it clicks it; Space and Return click it while it holds the keys.
#include <string>

#include "ButtonBase.h"

namespace kui {

class Button : public ButtonBase {
public:
    Button(std::string title, float x, float y, float width, float height);

    void update() override {}
    void draw() override;
    void drawBackground() override;
    void layout() override;
    void touchDown(ofTouchEventArgs& touch) override;
    void touchUp(ofTouchEventArgs& touch) override;
    bool keyPressed(ofKeyEventArgs& key) override;

    // Goes through fitWidthToLabel(padding, padding).
    void sizeToFitWidth(int padding) override;
    // Width = paddings + the label's text width; the label stops shortening.
    void sizeToFitWidth(int paddingLeft, int paddingRight) override;
    // Fires onPress as a click in the button's centre would.
    virtual void clickAndNotify();
};

}  // namespace kui
