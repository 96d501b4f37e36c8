#pragma once
// Picks the icon font of a glyph label from the first byte of its text, so a
// caller only passes a glyph constant (ofxVelmarIconFont.h):
//   empty text                 the letter-glyph font, size doubled, inset top 2
//   0xEF                       the web icon font, nothing else changed
//   0xEE                       the brand glyph font, inset top 4
//   other bytes up to 'z' and
//   0x80 to 0xFF (signed <= 'z') the letter-glyph font, size doubled, inset top 2
//   '{' '|' '}' '~' 0x7F        the toolkit's default font, no inset
// Then the label stops using the M height and is committed.
#include <string>

#include "Label.h"

namespace iconfont {

// Resource names of the three icon fonts (resolved through kuiPath).
inline const std::string kBrandGlyphFont = "fonts/velmar-type-glyphs.ttf";
inline const std::string kLetterGlyphFont = "fonts/velmar-xglyphs.ttf";
inline const std::string kWebIconFont = "fontawesome-webfont.ttf";

void chooseIconFont(kui::Label& label);

}  // namespace iconfont
