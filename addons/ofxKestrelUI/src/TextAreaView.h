#pragma once
// The content of a text area: draws the selection, the visible lines, the
// focus frame and the blinking caret, places the caret on touches and holds
// the keyboard focus (keys bubble from here to the text area).
#include <vector>

#include "Container.h"
#include "ofRectangle.h"

namespace kui {

class TextArea;

class TextAreaView : public Container {
public:
    TextAreaView(float x, float y, float width, float height) : Container(x, y, width, height) {}

    TextArea* textArea = nullptr;

    void draw() override;
    void touchDown(ofTouchEventArgs& touch) override;
    void touchMoved(ofTouchEventArgs& touch) override;
    void touchMovedOutside(ofTouchEventArgs& touch) override { touchMoved(touch); }
    void touchUp(ofTouchEventArgs&) override {}
    void touchUpOutside(ofTouchEventArgs&) override {}
    void mouseScroll(ofMouseEventArgs& e) override;

    // What draw() shows, in the view's coordinates: the selection highlight
    // (one rectangle per line, empty without keyboard focus or selection)...
    std::vector<ofRectangle> selectionRects();
    // ...the range [first, last) of lines inside the pane's window...
    void visibleLines(size_t& first, size_t& last);
    // ...and whether the caret shows in this phase of its blink.
    bool caretVisible();
    ofRectangle caretRect();
};

}  // namespace kui
