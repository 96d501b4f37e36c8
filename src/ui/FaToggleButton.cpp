/*
 * Keeps a glyph toggle's label and its cross-thread copy of the state in step: presses, quiet sets
 * and every frame republish `selected`, and the label is changed only when the state differs from
 * the one shown.
 */
#include "FaToggleButton.h"

#include "IconFontChoice.h"

FaToggleButton::FaToggleButton(std::string offGlyph, std::string onGlyph, float x, float y, float w, float h)
    : kui::ToggleButton(offGlyph, x, y, w, h), offText(std::move(offGlyph)), onText(std::move(onGlyph)) {
    label->fontSize = 12;
    iconfont::chooseIconFont(*label);
    fg = ofColor(255, 255);
    publishSelected();
    ofAddListener(onPress, this, &FaToggleButton::onButtonPressed, OF_EVENT_ORDER_AFTER_APP);
}

void FaToggleButton::onButtonPressed(const void*, ofTouchEventArgs&) {
    publishSelected();
    showSelectedGlyph();
}

void FaToggleButton::setSelectedQuietly(bool state) {
    selected = state;
    publishSelected();
    showSelectedGlyph();
}

void FaToggleButton::update() {
    publishSelected();
    kui::ToggleButton::update();
}

void FaToggleButton::showSelectedGlyph() {
    // Returns early when the shown glyph already matches, so repeated calls do not recommit the
    // label.
    if (selected == shownSelected) return;
    shownSelected = selected;
    label->text = selected ? onText : offText;
    label->commit();
}
