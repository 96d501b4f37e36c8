/*
 * Builds the shared widgets by setting colours on toolkit buttons and adding lambdas to their
 * handler lists. The lambdas recolour on hover and draw extra shapes. Radio buttons and checkboxes
 * share makeSymbolToggle's text setup, then add a draw listener that paints their symbol left of
 * the text. The symbol is sized from the label's font size. Each lambda captures the widget it is
 * attached to.
 */
#include "WidgetFactories.h"

#include "ofGraphics.h"
#include "ofxVelmarIconFont.h"

namespace {
const ofColor kTextGrey(154, 255);
const ofColor kHoverTextGrey(76, 255);
const ofColor kWhite(255, 255);
const ofColor kClear(0, 0);
// Room left of a toggle's text for its symbol.
constexpr float kSymbolInset = 30;

// Half the symbol's size: three quarters of the label's font size.
float symbolRadius(const kui::ToggleButton& toggle) { return float(toggle.label->fontSize) * 0.75f; }

kui::ToggleButton* makeSymbolToggle(std::string title) {
    auto* toggle = new kui::ToggleButton(std::move(title), 0, 0, 100, 35);
    toggle->opaque = false;
    toggle->fg = kTextGrey;
    toggle->selectedFg = kWhite;
    toggle->label->horizontalAlign = kui::H_ALIGN_LEFT;
    // Leaves room for the symbol, which spans x from 1 to 1 + 2u.
    toggle->label->inset.left = kSymbolInset;
    toggle->onMouseEnter.add([toggle] { toggle->fg = kWhite; });
    toggle->onMouseExit.add([toggle] { toggle->fg = kTextGrey; });
    return toggle;
}

void drawRadioSymbol(kui::ToggleButton& radio) {
    // With font size 16, u = 12: the ring is 24 px across and centred at x = 13.
    const float u = symbolRadius(radio);
    const float cx = 1 + u, cy = radio.height / 2;
    ofNoFill();
    ofSetLineWidth(2);
    ofSetColor(255);
    ofDrawCircle(cx, cy, u);
    ofFill();
    // The dot's size shows the state: half the radius when selected, a third under the mouse, and
    // a faint quarter otherwise.
    if (radio.selected) {
        ofSetColor(255);
        ofDrawCircle(cx, cy, u / 2);
    } else if (radio.isMouseOver()) {
        ofSetColor(255);
        ofDrawCircle(cx, cy, u / 3);
    } else {
        ofSetColor(154, 150);
        ofDrawCircle(cx, cy, u / 4);
    }
    ofSetLineWidth(1);
    ofSetColor(255);
}

void drawCheckSymbol(kui::ToggleButton& box) {
    const float u = symbolRadius(box);
    ofPushMatrix();
    ofTranslate(1 + u, box.height / 2);
    ofNoFill();
    ofSetLineWidth(2);
    ofSetColor(box.label->fg);
    // The frame takes the label's current text colour.
    ofDrawRectangle(-u, -u, 2 * u, 2 * u);
    ofFill();
    if (box.selected) {
        // Tick geometry with u = 12: t = 8.4 and c = 5.6, so one stroke runs from (-8.4, 0) to
        // about (-2.3, 6.1) and the other from (-2.8, 5.6) to (8.4, -5.6).
        const float t = u * 0.7f;
        const float c = 2 * t / 3;
        ofDrawLine(-t, 0, c - t + 0.5f, c + 0.5f);
        ofDrawLine(c - t, c, t, -c);
    }
    ofSetLineWidth(1);
    ofSetColor(255);
    ofPopMatrix();
}
}  // namespace

kui::Button* makeButton(std::string title) {
    auto* button = new kui::Button(std::move(title), 0, 0, 100, 35);
    button->bg = kClear;
    button->label->fg = kTextGrey;
    button->label->fontSize = 12;
    button->opaque = true;
    // Recolours the text every frame from the hover state, so it reads dark on the white block
    // drawn under the mouse.
    button->onUpdate.add([button] { button->label->fg = button->isMouseOver() ? kHoverTextGrey : kTextGrey; });
    // The button's own background leaves the colour at white.
    button->onDrawBackground.add([button] {
        if (button->isMouseOver()) {
            ofDrawRectangle(0, 0, button->width, button->height);
        } else {
            ofNoFill();
            ofDrawRectangle(0, 0, button->width, button->height);
            ofFill();
        }
    });
    return button;
}

FaButton* makeCloseButton() {
    auto* button = new FaButton(ofxVelmarIconFont::cancel, 0, 0, 22, 22);
    button->bg = kClear;
    button->label->fg = kTextGrey;
    button->onMouseEnter.add([button] { button->label->fg = kWhite; });
    button->onMouseExit.add([button] { button->label->fg = kTextGrey; });
    return button;
}

kui::ToggleButton* makeRadioButton(std::string title) {
    kui::ToggleButton* radio = makeSymbolToggle(std::move(title));
    // On each draw the listener paints the ring from the toggle's selected and hover state.
    radio->onDraw.add([radio] { drawRadioSymbol(*radio); });
    return radio;
}

kui::ToggleButton* makeCheckbox(std::string title) {
    kui::ToggleButton* box = makeSymbolToggle(std::move(title));
    box->onDraw.add([box] { drawCheckSymbol(*box); });
    return box;
}
