/*
 * Builds the glyph button; setting fontSize after chooseIconFont undoes the letter-glyph doubling.
 */
#include "FaButton.h"

#include "IconFontChoice.h"

FaButton::FaButton(std::string glyph, float x, float y, float w, float h) : kui::Button(std::move(glyph), x, y, w, h) {
    iconfont::chooseIconFont(*label);
    label->fontSize = 12;
    label->commit();
}
