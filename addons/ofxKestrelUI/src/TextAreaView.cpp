/*
 * Draws a TextArea's content and turns touches into cursor and selection changes. It reads the
 * area's lines, boundingBox and editState directly. It aligns the text with the same box and
 * origin shift the area uses for caret geometry, so its output is right only after
 * TextArea::commit() has built these for the current text. Drawing layers the selection under the
 * text, and the text under the focus frame and blinking caret.
 */
#include "TextAreaView.h"

#include "Helpers.h"
#include "KuiConfig.h"
#include "TextArea.h"
#include "ofGraphics.h"
#include "ofTime.h"

namespace kui {

namespace {
// The caret shows for the first 500 ms of each 1000 ms: 1250 ms after blinkStart the phase is 250
// and it shows, while at 1700 ms the phase is 700 and it does not.
constexpr uint64_t kBlinkPeriodMillis = 1000;
constexpr uint64_t kBlinkOnMillis = 499;
}  // namespace

std::vector<ofRectangle> TextAreaView::selectionRects() {
    std::vector<ofRectangle> rects;
    // Only a focused view with a non-empty selection gets highlight rectangles.
    if (!textArea || !hasKeyboardFocus()) return rects;
    const STB_TexteditState* state = textArea->editState;
    if (state->select_start == state->select_end) return rects;
    const auto& lines = textArea->lines;
    const ofRectangle& bb = textArea->boundingBox;
    const ofRectangle r =
        Helpers::alignBox(this, bb.width, bb.height, textArea->horizontalAlign, textArea->verticalAlign);
    const float ox = r.x - bb.x;
    auto lineX = [&](int k) { return ox + (lines[size_t(k)].elements.empty() ? 0 : lines[size_t(k)].elements[0].x); };

    const TextArea::EditorCursor c1 =
        textArea->getEditorCursorForIndex(std::min(state->select_start, state->select_end));
    const TextArea::EditorCursor c2 =
        textArea->getEditorCursorForIndex(std::max(state->select_start, state->select_end));
    if (!c1.valid) return rects;

    // Across lines, the first rectangle runs from the start caret to the first line's width, each
    // middle line gets a full-width band, and the last runs from its line's start to the end
    // caret; y steps down by line heights from the start caret's top.
    const bool multiLine = c2.valid && c1.line != c2.line;
    float y = c1.rect.y;
    if (multiLine) {
        const auto& first = lines[size_t(c1.line)];
        rects.emplace_back(c1.rect.x, c1.rect.y, first.width - c1.rect.x, c1.rect.height);
        for (int k = c1.line + 1; k < c2.line; ++k) {
            y += lines[size_t(k)].height;
            rects.emplace_back(lineX(k), y, lines[size_t(k)].width, lines[size_t(k)].height);
        }
        y += lines[size_t(c2.line)].height;
    }
    if (c2.valid) {
        const float x = multiLine ? lineX(c2.line) : c1.rect.x;
        rects.emplace_back(x, y, c2.rect.x + c2.rect.width - x, lines[size_t(c2.line)].height);
    }
    return rects;
}

void TextAreaView::visibleLines(size_t& first, size_t& last) {
    first = last = 0;
    if (!textArea) return;
    const auto& lines = textArea->lines;
    const float top = textArea->currentScrollY;
    const float bottom = top + textArea->height;
    auto baseline = [&](size_t k) { return lines[k].elements.empty() ? 0.0f : lines[k].elements[0].baseline; };
    size_t k = 0;
    while (k < lines.size() && baseline(k) + lines[k].height < top) ++k;
    first = k;
    while (k < lines.size() && baseline(k) < bottom) ++k;
    last = k;
}

bool TextAreaView::caretVisible() {
    if (!textArea || !hasKeyboardFocus()) return false;
    const uint64_t phase = (ofGetElapsedTimeMillis() - textArea->blinkStart) % kBlinkPeriodMillis;
    return phase <= kBlinkOnMillis;
}

ofRectangle TextAreaView::caretRect() {
    const TextArea::EditorCursor c = textArea->getEditorCursorForIndex(textArea->editState->cursor);
    // A 2-pixel-wide bar just right of the caret, starting 2 pixels below its top.
    return ofRectangle(c.rect.x + c.rect.width, c.rect.y + 2, 2, c.rect.height - 2);
}

void TextAreaView::draw() {
    if (!textArea) return;
    const ofRectangle& bb = textArea->boundingBox;
    const ofRectangle r =
        Helpers::alignBox(this, bb.width, bb.height, textArea->horizontalAlign, textArea->verticalAlign);
    const float ox = r.x - bb.x, oy = r.y - bb.y;

    const std::vector<ofRectangle> selection = selectionRects();
    if (!selection.empty()) {
        // The selection colour is halfway between foreground and background and is drawn before
        // the text, so the text stays on top.
        ofSetColor(fg * 0.5f + bg * 0.5f);
        ofFill();
        for (const ofRectangle& rect : selection) ofDrawRectangle(rect);
    }

    size_t first = 0, last = 0;
    visibleLines(first, last);
    if (first < last) {
        Helpers::getFontStash()->drawLines(textArea->lines, first, last, ox, oy, KuiConfig::debugDraw);
    }

    if (hasKeyboardFocus()) {
        if (textArea->drawFocusFrame) {
            ofSetColor(200);
            ofNoFill();
            ofDrawRectangle(0.5f, 0.5f, width - 1, height - 1);
            ofFill();
        }
        if (caretVisible()) {
            ofSetColor(255);
            ofDrawRectangle(caretRect());
        }
    }
    // Leaves the draw colour white for whatever draws next.
    ofSetColor(255);
}

void TextAreaView::touchDown(ofTouchEventArgs& touch) {
    if (!textArea) return;
    textArea->blinkStart = ofGetElapsedTimeMillis();
    STB_TexteditState* state = textArea->editState;
    // The first touch on an unfocused view with selectAllOnFocus selects everything and does not
    // place the caret.
    if (textArea->selectAllOnFocus && !hasKeyboardFocus()) {
        textedit::key(textArea, state, textedit::kTextStart);
        textedit::key(textArea, state, textedit::kTextEnd | textedit::kShift);
        requestKeyboardFocus();
        return;
    }
    const int index = textedit::locate(textArea, touch.x, touch.y);
    // Otherwise the touch collapses the selection at the touched index, and clearing
    // has_preferred_x makes the next up or down key start from this column.
    state->cursor = state->select_start = state->select_end = index;
    state->has_preferred_x = 0;
    requestKeyboardFocus();
}

void TextAreaView::touchMoved(ofTouchEventArgs& touch) {
    if (!textArea) return;
    STB_TexteditState* state = textArea->editState;
    // A drag that starts without a selection anchors it at the caret and moves its end with the
    // touch.
    if (state->select_start == state->select_end) state->select_start = state->cursor;
    const int index = textedit::locate(textArea, touch.x, touch.y);
    state->select_end = state->cursor = index;
}

void TextAreaView::mouseScroll(ofMouseEventArgs& e) {
    // Scrolling goes to the area, since the area is the pane that scrolls.
    if (textArea) textArea->mouseScroll(e);
}

}  // namespace kui
