// The text properties of ofxSvgStyle.
#include <algorithm>
#include <cctype>

#include "ofxSvgScanner.h"
#include "ofxSvgStyle.h"

namespace {

// Trims with ofxSvgIsSpace and lowercases, so "  Bold " compares as "bold".
std::string lowerTrimmed(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && ofxSvgIsSpace(text[b])) ++b;
    while (e > b && ofxSvgIsSpace(text[e - 1])) --e;
    std::string s = text.substr(b, e - b);
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// CSS absolute size keywords in pixels, and the relative ones as factors of the parent's size.
bool fontSizeKeyword(const std::string& s, float parent, float& out) {
    static const std::pair<const char*, float> absolute[] = {
        {"xx-small", 9}, {"x-small", 10}, {"small", 13},   {"medium", 16},
        {"large", 18},   {"x-large", 24}, {"xx-large", 32}, {"xxx-large", 48},
    };
    for (const auto& [name, size] : absolute) {
        if (s == name) {
            out = size;
            return true;
        }
    }
    // Relative keywords scale the parent by 1.2: with a parent of 16, "smaller" gives about 13.33
    // and "larger" gives 19.2.
    if (s == "smaller") out = parent / 1.2f;
    else if (s == "larger") out = parent * 1.2f;
    else return false;
    return true;
}

bool parseFontSize(const std::string& s, float parent, float& out) {
    if (fontSizeKeyword(s, parent, out)) return true;
    ofxSvgScanner in(s);
    double value = 0;
    // A negative size is rejected. Nothing is written to out on any failure, so the caller keeps
    // its old value.
    if (!in.number(value) || value < 0) return false;
    std::string unit;
    // Everything after the number becomes the unit, inner spaces included, so "12 px" has the unit
    // " px" and fails.
    while (!in.atEnd()) {
        unit += in.peek();
        in.advance();
    }
    double factor = 1;
    // Both % and rem scale the parent size: "150%" with a parent of 20 gives 30, and "2rem" gives
    // 40. em and ex go through ofxSvgUnitFactor with the parent as the font size.
    if (unit == "%") factor = parent / 100.0;
    else if (unit == "rem") factor = parent;
    else if (!ofxSvgUnitFactor(unit, parent, factor)) return false;
    out = float(value * factor);
    return true;
}

bool parseFontWeight(const std::string& s, int parent, int& out) {
    if (s == "normal") out = 400;
    else if (s == "bold") out = 700;
    // The CSS table for relative weights.
    else if (s == "bolder") out = parent < 350 ? 400 : parent < 550 ? 700 : 900;
    else if (s == "lighter") out = parent < 550 ? 100 : parent < 750 ? 400 : 700;
    else {
        ofxSvgScanner in(s);
        double value = 0;
        // The whole string must be one number from 1 to 1000; a fraction is truncated, so "550.7"
        // gives 550.
        if (!in.number(value) || !in.atEnd() || value < 1 || value > 1000) return false;
        out = int(value);
    }
    return true;
}

}  // namespace

bool ofxSvgUnitFactor(const std::string& unit, double fontSize, double& factor) {
    // Factors to pixels at 96 per inch: 12pt is 16px and 1in is 96px. ex is taken as half the font
    // size.
    if (unit.empty() || unit == "px") factor = 1;
    else if (unit == "pt") factor = 96.0 / 72.0;
    else if (unit == "pc") factor = 16;
    else if (unit == "mm") factor = 96.0 / 25.4;
    else if (unit == "cm") factor = 96.0 / 2.54;
    else if (unit == "in") factor = 96;
    else if (unit == "em") factor = fontSize;
    else if (unit == "ex") factor = fontSize / 2;
    else return false;
    return true;
}

// The return value tells whether name is a font property at all, and valid tells whether its value
// was accepted. An unknown name returns false and leaves valid untouched.
bool ofxSvgSetFontProperty(ofxSvgStyle& style, const std::string& name, const std::string& value, bool& valid) {
    if (name == "font-family") {
        // The family list is stored verbatim and split later, when the font face is matched.
        style.fontFamily = value;
        valid = true;
        return true;
    }
    const std::string s = lowerTrimmed(value);
    if (name == "font-size") {
        // The current size is both the parent for %, em and the relative keywords and the output;
        // a rejected value leaves it unchanged.
        valid = parseFontSize(s, style.fontSize, style.fontSize);
    } else if (name == "font-weight") {
        valid = parseFontWeight(s, style.fontWeight, style.fontWeight);
    } else if (name == "font-style") {
        // "oblique" with or without an angle counts as italic; the angle itself is not checked.
        valid = s == "normal" || s == "italic" || s == "oblique" || s.rfind("oblique ", 0) == 0;
        if (valid) style.italic = s != "normal";
    } else if (name == "text-anchor") {
        valid = s == "start" || s == "middle" || s == "end";
        if (valid) {
            style.textAnchor = s == "middle" ? ofxSvgStyle::Anchor::Middle
                               : s == "end"  ? ofxSvgStyle::Anchor::End
                                             : ofxSvgStyle::Anchor::Start;
        }
    } else {
        return false;
    }
    return true;
}
