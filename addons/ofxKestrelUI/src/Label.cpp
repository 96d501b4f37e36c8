/*
 * Lays out one run of text. commit copies the style from the label's fields and measures through
 * the replaceable measureText. When ellipsis mode is on and the text is wider than the view less
 * its inset, it shortens the text to fit with "...". It can also swap the vertical extent for that
 * of "M". draw aligns the stored bounding box in the view and draws displayText, so a changed
 * field shows only after the next commit.
 */
#include "Label.h"

#include "Helpers.h"
#include "KuiConfig.h"
#include "ofGraphics.h"

namespace kui {

namespace {
// Bytes of the form 10xxxxxx continue a UTF-8 character, so cutting just before one would split
// it.
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

Label::TextMeasure Label::measureText = &Label::measureWithFontStash;

ofRectangle Label::measureWithFontStash(const std::string& text, const ofxFontStashStyle& style) {
    return Helpers::getFontStash()->getTextBounds(text, style, 0, 0);
}

Label::Label(std::string text, float x, float y, float width, float height)
    : Container(x, y, width, height), text(std::move(text)), fontSize(KuiConfig::fontSize) {
    // The size, colour and font set here are replaced by update, from fontSize, fg and fontName,
    // when commit runs below.
    style = ofxFontStashStyle("", 12, ofColor(255, 255, 255, 255));
    style.blur = 0;
    style.alignment = FONS_ALIGN_LEFT | FONS_ALIGN_BASELINE;
    style.lineHeightMult = 1.0f;
    // Touches reach whatever the label sits on.
    ignoreEvents = true;
    commit();
}

void Label::update() {
    style.fontSize = float(fontSize);
    style.color = fg;
    style.fontID = fontName;
}

void Label::draw() {
    ofRectangle r = Helpers::alignBox(this, inset, boundingBox.width, boundingBox.height, horizontalAlign,
                                      verticalAlign);
    // Subtracting the box's own offset puts the measured box, not the baseline origin, at the
    // aligned spot. For example, a box with y = -10 aligned to r.y = 5 draws its baseline at 15.
    Helpers::getFontStash()->draw(displayText, style, r.x - boundingBox.x, r.y - boundingBox.y);
    // Leaves the draw colour white for whatever draws next.
    ofSetColor(255, 255, 255);
}

void Label::drawBackground() { Container::drawBackground(); }

void Label::layout() {
    // Only a label that shortens its text depends on its width, so only it is measured again on
    // layout.
    if (ellipsisMode) commit();
}

void Label::commit() {
    update();
    Helpers::loadFont(fontName);
    boundingBox = measureText(text, style);
    // With x at zero, horizontal alignment places the text origin itself and draw subtracts
    // nothing sideways.
    boundingBox.x = 0;
    const float available = width - inset.left - inset.right;
    // Texts under four bytes are never shortened, since at least one byte must stay in front of
    // the three dots.
    if (ellipsisMode && boundingBox.width > available && text.size() >= 4) {
        shortenToFit(available);
    } else {
        displayText = text;
    }
    if (useMHeight) {
        // One vertical box per font and size, whatever letters the text holds.
        ofRectangle m = measureText("M", style);
        boundingBox.height = m.height;
        boundingBox.y = m.y;
    }
}

void Label::shortenToFit(float available) {
    // The first try keeps all but three bytes. For example, "Hello" (5 bytes) first tries "He...".
    size_t n = text.size() - 3;
    ofRectangle measured;
    while (true) {
        // Never cut inside a multi-byte character.
        while (n > 0 && isContinuationByte(text[n])) --n;
        displayText = text.substr(0, n) + "...";
        measured = measureText(displayText, style);
        // Stops at a bare "..." even if that still overflows.
        if (n == 0) break;
        --n;
        // Each pass drops one more byte until the shortened text fits the available width.
        if (!(measured.width > available)) break;
    }
    // The box takes the shortened text's metrics; commit may still replace its height with the "M"
    // box afterwards.
    boundingBox = measured;
}

void Label::sizeToFit(float extraWidth, float extraHeight) {
    // Ellipsis is turned off first, so the measured width is the full text's, and that becomes the
    // new width.
    ellipsisMode = false;
    commit();
    width = extraWidth + boundingBox.width + inset.left + inset.right;
    height = extraHeight + boundingBox.height + inset.top + inset.bottom;
    layout();
}

void Label::sizeToFitWidth(float extraWidth) {
    ellipsisMode = false;
    commit();
    width = extraWidth + boundingBox.width + inset.left + inset.right;
    layout();
}

void Label::sizeToFitHeight(float extraHeight) {
    // Keeps ellipsis mode, so the height comes from the text as shortened at the current width (or
    // from "M").
    commit();
    height = extraHeight + boundingBox.height + inset.top + inset.bottom;
    layout();
}

void Label::setText(const std::string& newText) {
    text = newText;
    commit();
}

std::string& Label::getText() { return text; }

ofRectangle Label::box(float all) { return box(all, all, all, all); }
ofRectangle Label::box(float vertical, float horizontal) { return box(vertical, horizontal, vertical, horizontal); }
ofRectangle Label::box(float top, float horizontal, float bottom) { return box(top, horizontal, bottom, horizontal); }

ofRectangle Label::box(float top, float right, float bottom, float left) {
    // For example, box(2, 4, 2, 4) around text 50 wide and 10 high gives a rectangle 58 wide and
    // 14 high.
    ofRectangle r = Helpers::alignBox(this, boundingBox.width, boundingBox.height, horizontalAlign, verticalAlign);
    // The top of the aligned text box, grown by the top margin.
    return ofRectangle(r.x - boundingBox.x - left, r.y - top, left + boundingBox.width + right,
                       top + boundingBox.height + bottom);
}

}  // namespace kui
