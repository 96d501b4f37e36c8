#pragma once
// A push button titled with one icon glyph. The label's font follows the
// glyph's first byte (IconFontChoice.h); the size is then set back to 12, so
// every glyph shows at size 12 whatever its font.
#include <string>

#include "Button.h"

class FaButton : public kui::Button {
public:
    FaButton(std::string glyph, float x, float y, float w, float h);
};
