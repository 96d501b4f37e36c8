/*
 * Keeps the owned message labels of a bar. tell adds a line and shows the bar, and layout stacks
 * the lines across the full window width. A touch up only hides the bar; its lines stay until the
 * next tell clears them.
 */
#include "NoticeBar.h"

#include "ModalOverlay.h"

namespace {
constexpr float kLineHeight = 24;
constexpr float kPadding = 6;
const char* const kFont = "fonts/VelmarType-Bold_4.03.ttf";
}  // namespace

NoticeBar::NoticeBar() : kui::Container(0, 0, 10, 10) {
    bg = ofColor(150, 30, 30, 235);
    opaque = true;
    visible = false;
}

NoticeBar::~NoticeBar() { dropLines(); }

void NoticeBar::dropLines() {
    for (kui::Label* line : lines) {
        // The label is taken out of the bar first, so the bar keeps no pointer to the deleted
        // label.
        line->remove();
        delete line;
    }
    lines.clear();
}

void NoticeBar::tell(const std::string& message) {
    // A dismissed bar starts over: its old lines go before the new message is added.
    if (!visible) dropLines();
    for (kui::Label* line : lines) {
        if (line->text == message) return;
    }
    auto* line = new kui::Label(message, 0, 0, 10, kLineHeight);
    line->fontName = kFont;
    line->fontSize = 12;
    line->fg = ofColor(255);
    // A click on a line is the bar's.
    line->ignoreEvents = true;
    line->commit();
    add(line);
    lines.push_back(line);
    visible = true;
    toFront();
    handleLayout();
}

std::vector<std::string> NoticeBar::shownLines() const {
    std::vector<std::string> shown;
    if (!visible) return shown;
    for (const kui::Label* line : lines) shown.push_back(line->text);
    return shown;
}

void NoticeBar::layout() {
    const float width = dialogRootSize().x;
    // Example: two lines give a height of 6 * 2 + 24 * 2 = 60.
    setSize(ofVec2f(width, kPadding * 2 + kLineHeight * float(lines.size())));
    float y = kPadding;
    for (kui::Label* line : lines) {
        line->setBounds(kPadding * 2, y, width - kPadding * 4, kLineHeight);
        line->commit();
        y += kLineHeight;
    }
}

void NoticeBar::touchUp(ofTouchEventArgs&) { visible = false; }
