/*
 * Sets a label's font, size and top inset from the first byte of its glyph text, then commits it.
 */
#include "IconFontChoice.h"

namespace iconfont {

namespace {
void useLetterGlyphs(kui::Label& label) {
    label.fontName = kLetterGlyphFont;
    label.fontSize *= 2;
    label.inset.top = 2;
}
}  // namespace

void chooseIconFont(kui::Label& label) {
    if (label.text.empty()) {
        useLetterGlyphs(label);
    } else {
        const unsigned char first = static_cast<unsigned char>(label.text[0]);
        if (first == 0xEF) {
            label.fontName = kWebIconFont;
        } else if (first == 0xEE) {
            label.fontName = kBrandGlyphFont;
            label.inset.top = 4;
        } else if (static_cast<signed char>(first) <= 'z') {
            useLetterGlyphs(label);
        }
        // '{' to 0x7F keep the default font.
    }
    label.useMHeight = false;
    label.commit();
}

}  // namespace iconfont
