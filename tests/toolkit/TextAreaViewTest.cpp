// Text area view: touches place the caret and select, the highlight and the
// caret follow the keyboard focus, the caret blinks, and typing through the
// window's key callbacks edits the text.
#include <algorithm>

#include "TestWindow.h"
#include "TextAreaFixture.h"

namespace {

class TextAreaViewTest : public toolkit_test::TextAreaFixture {
protected:
    // Window position of the middle of the row holding character i's left edge.
    ofVec2f pointAt(int i) {
        const ofRectangle c = area->getEditorCursorForIndex(i).rect;
        const ofRectangle r = kui::Helpers::alignBox(area.get(), area->boundingBox.width,
                                                     area->boundingBox.height, area->horizontalAlign,
                                                     area->verticalAlign);
        int line = area->getEditorCursorForIndex(i).line;
        float rowTop = r.y;
        for (int k = 0; k < line; ++k) rowTop += area->lines[size_t(k)].height;
        return ofVec2f(area->x + c.x + 1, area->y + rowTop + area->lines[size_t(line)].height / 2);
    }
};

TEST_F(TextAreaViewTest, SelectAllOnFocusOnTheFirstTouchOnly) {
    kui::TextArea& a = make("hello");
    a.selectAllOnFocus = true;
    root->keyboardResponder = nullptr;
    const ofVec2f p = pointAt(2);
    press(p.x, p.y);
    release(p.x, p.y);
    EXPECT_TRUE(a.hasKeyboardFocus());
    EXPECT_EQ(selStart(), 0);
    EXPECT_EQ(selEnd(), 5);
    EXPECT_EQ(cursor(), 5);
    // Still focused: the second touch places the caret.
    press(p.x, p.y);
    release(p.x, p.y);
    EXPECT_EQ(cursor(), 2);
    EXPECT_EQ(selStart(), selEnd());
    typeChar('X');
    EXPECT_EQ(a.getText(), "heXllo");
}

TEST_F(TextAreaViewTest, DraggingSelectsAndClampsAboveAndBelowTheText) {
    kui::TextArea& a = make("abcdef", 300, 40);
    const ofVec2f from = pointAt(2), to = pointAt(4);
    press(from.x, from.y);
    EXPECT_EQ(cursor(), 2);
    EXPECT_TRUE(a.hasKeyboardFocus());
    drag(to.x, to.y);
    EXPECT_EQ(selStart(), 2);
    EXPECT_EQ(selEnd(), 4);
    drag(to.x, a.y - 30);  // above the first line, outside the view
    EXPECT_EQ(selEnd(), 0);
    drag(to.x, a.y + 200);  // below the last line
    EXPECT_EQ(selEnd(), 6);
    EXPECT_EQ(selStart(), 2);
    release(to.x, a.y + 200);
    EXPECT_EQ(root->touchResponder[0], nullptr);
    // The drag stayed with the text, not the pane.
    EXPECT_FLOAT_EQ(a.currentScrollY, 0);
    typeChar('Z');
    EXPECT_EQ(a.getText(), "abZ");
}

TEST_F(TextAreaViewTest, SelectionRectanglesForOneAndThreeLines) {
    kui::TextArea& a = make("abc\ndef\nghi", 300, 120);
    const float adv = advance();
    a.editState->select_start = 1;
    a.editState->select_end = 3;
    std::vector<ofRectangle> rects = a.textView->selectionRects();
    ASSERT_EQ(rects.size(), 1u);
    const ofRectangle c1 = a.getEditorCursorForIndex(1).rect;
    EXPECT_FLOAT_EQ(rects[0].x, c1.x);
    EXPECT_FLOAT_EQ(rects[0].y, c1.y);
    EXPECT_NEAR(rects[0].width, 2 * adv, 1e-3);
    EXPECT_FLOAT_EQ(rects[0].height, a.lines[0].height);

    a.editState->select_start = 9;  // reversed: h of the last line back to b of the first
    a.editState->select_end = 1;
    rects = a.textView->selectionRects();
    ASSERT_EQ(rects.size(), 3u);
    const float h = a.lines[0].height;
    const float lineStartX = c1.x - adv;
    EXPECT_FLOAT_EQ(rects[0].width, a.lines[0].width - c1.x);
    EXPECT_NEAR(rects[1].x, lineStartX, 1e-3);
    EXPECT_FLOAT_EQ(rects[1].y, c1.y + h);
    EXPECT_FLOAT_EQ(rects[1].width, a.lines[1].width);
    EXPECT_NEAR(rects[2].x, lineStartX, 1e-3);
    EXPECT_FLOAT_EQ(rects[2].y, c1.y + 2 * h);
    EXPECT_NEAR(rects[2].width, adv, 1e-3);

    // Without the keyboard focus nothing is highlighted and no caret shows; the selection stays.
    root->keyboardResponder = nullptr;
    EXPECT_TRUE(a.textView->selectionRects().empty());
    EXPECT_FALSE(a.textView->caretVisible());
    EXPECT_EQ(selStart(), 9);
    EXPECT_EQ(selEnd(), 1);
}

TEST_F(TextAreaViewTest, CaretBlinksHalfOfEverySecondAfterAKey) {
    kui::TextArea& a = make("abc");
    tap(OF_KEY_LEFT, GLFW_KEY_LEFT);
    struct Case {
        uint64_t ms;
        bool visible;
    } cases[] = {{0, true}, {499, true}, {500, false}, {999, false}, {1000, true}, {1499, true}, {1500, false}};
    const uint64_t start = nowMicros;
    for (const Case& c : cases) {
        nowMicros = start + c.ms * 1000;
        EXPECT_EQ(a.textView->caretVisible(), c.visible) << c.ms;
    }
    // A touch restarts the cycle.
    const ofVec2f p = pointAt(1);
    press(p.x, p.y);
    release(p.x, p.y);
    EXPECT_TRUE(a.textView->caretVisible());
}

TEST_F(TextAreaViewTest, WheelOverTheTextScrollsThePane) {
    kui::TextArea& a = make("1\n2\n3\n4\n5\n6\n7\n8", 200, 40);
    ASSERT_GT(a.maxScrollY, 30);
    ofMouseEventArgs m;
    m.type = ofMouseEventArgs::Scrolled;
    m.x = a.x + 20;
    m.y = a.y + 20;
    m.scrollY = -30;
    EXPECT_TRUE(ofEvents().notifyMouseEvent(m));
    EXPECT_FLOAT_EQ(a.currentScrollY, 30);
    a.textView->mouseScroll(m);
    EXPECT_FLOAT_EQ(a.currentScrollY, std::min(60.0f, a.maxScrollY));
    // Only the lines in the window are drawn.
    size_t first = 0, last = 0;
    a.textView->visibleLines(first, last);
    EXPECT_GT(first, 0u);
    EXPECT_LT(last, a.lines.size());
    EXPECT_LT(first, last);
}

struct EmptyApp : ofBaseApp {};

TEST_F(TextAreaViewTest, TypingThroughTheWindowEditsTheTextAndDrawsTheCaret) {
    testing_support::TestWindow window(400, 200);
    ASSERT_TRUE(window.ok());
    kui::KuiConfig::detectRetina = false;
    ofSetBackgroundColor(0);
    // The window's own clipboard.
    kui::TextArea::setClipboard = savedSet;
    kui::TextArea::getClipboard = savedGet;
    kui::TextArea& a = make("", 300, 40);
    a.drawFocusFrame = false;
    window.start(new EmptyApp);

    window.tapKey(GLFW_KEY_H, GLFW_MOD_SHIFT, 'H');
    window.tapKey(GLFW_KEY_I, 0, 'i');
    window.tapKey(GLFW_KEY_SPACE, 0, ' ');
    window.tapKey(GLFW_KEY_5, 0, '5');
    window.tapKey(GLFW_KEY_BACKSPACE);
    window.tapKey(GLFW_KEY_4, 0, '4');
    EXPECT_EQ(a.getText(), "Hi 4");
    // Control stands for Command: select all, copy, paste twice.
    window.tapKey(GLFW_KEY_A, GLFW_MOD_CONTROL);
    window.tapKey(GLFW_KEY_C, GLFW_MOD_CONTROL);
    window.tapKey(GLFW_KEY_V, GLFW_MOD_CONTROL);
    window.tapKey(GLFW_KEY_V, GLFW_MOD_CONTROL);
    EXPECT_EQ(a.getText(), "Hi 4Hi 4");
    window.tapKey(GLFW_KEY_Z, GLFW_MOD_CONTROL);
    EXPECT_EQ(a.getText(), "Hi 4");

    window.step(2);
    const ofRectangle caret = a.textView->caretRect();
    const int cx = int(a.x + caret.x + 1), cy = int(a.y + caret.y + caret.height / 2);
    EXPECT_EQ(window.pixel(cx, cy), ofColor(255)) << cx << "," << cy;
    advanceMillis(600);  // the hidden half of the blink
    window.step(1);
    EXPECT_EQ(window.pixel(cx, cy), ofColor(0));
    window.finish();
    area.reset();
    kui::KuiConfig::detectRetina = true;
}

}  // namespace
