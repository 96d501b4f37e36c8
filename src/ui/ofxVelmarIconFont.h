#pragma once
// Glyphs of the application's icon fonts as UTF-8 text, ready to be used as
// the title of an FaButton or FaToggleButton (which pick the font from the
// first byte). ofxVelmarIconFont: private-use code points of
// "fonts/velmar-type-glyphs.ttf" (three bytes starting 0xEE);
// ofxVelmarIconFontX: ASCII letters of "fonts/velmar-xglyphs.ttf".
#include <string>

namespace ofxVelmarIconFont {
inline const std::string back = "\xEE\xA0\xAE";           // U+E82E
inline const std::string play = "\xEE\xA4\x94";           // U+E914
inline const std::string pause = "\xEE\xA4\x8C";          // U+E90C
inline const std::string forward = "\xEE\xA2\x84";        // U+E884
inline const std::string arrow_down = "\xEE\xA0\x90";     // U+E810
inline const std::string caution = "\xEE\xA1\x86";        // U+E846
inline const std::string cancel = "\xEE\xA0\xBE";         // U+E83E
inline const std::string system_upload = "\xEE\xA6\xAC";  // U+E9AC
}  // namespace ofxVelmarIconFont

namespace ofxVelmarIconFontX {
inline const std::string speaker = "a";
inline const std::string speaker_off = "b";
}  // namespace ofxVelmarIconFontX
