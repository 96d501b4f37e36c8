/*
 * Parses presentation values, colours, opacities and paints, into ofxSvgStyle fields.
 * ofxSvgStyle::set dispatches on the property name: font properties are handed to
 * ofxSvgSetFontProperty first, the rest are parsed here. Colours arrive lower-cased and trimmed
 * and go to hex, functional, "transparent" or named-colour parsing. forChild and the resolved
 * colours work together so that ancestor opacity, the element's own opacity and the paint
 * opacities are all multiplied into one alpha.
 */
#include "ofxSvgStyle.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "ofxSvgNamedColors.h"
#include "ofxSvgScanner.h"

namespace {

std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && ofxSvgIsSpace(s[b])) ++b;
    while (e > b && ofxSvgIsSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = char(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The caller guarantees s starts with '#'; n counts the hex digits after it. Short forms repeat
// each digit by multiplying by 17, so "#f80" gives 255, 136, 0.
bool parseHex(const std::string& s, ofColor& out) {
    const size_t n = s.size() - 1;
    if (n != 3 && n != 4 && n != 6 && n != 8) return false;
    int v[8];
    for (size_t i = 0; i < n; ++i)
        if ((v[i] = hexDigit(s[i + 1])) < 0) return false;
    if (n <= 4) {
        out.set(v[0] * 17, v[1] * 17, v[2] * 17, n == 4 ? v[3] * 17 : 255);
    } else {
        out.set(v[0] * 16 + v[1], v[2] * 16 + v[3], v[4] * 16 + v[5], n == 8 ? v[6] * 16 + v[7] : 255);
    }
    return true;
}

// rgb(r, g, b) and rgba(r, g, b, a): channels as 0..255 numbers or
// percentages, alpha as a fraction or percentage; commas or spaces.
bool parseFunctional(const std::string& s, ofColor& out) {
    // The closing parenthesis must be the last character, and the name before the open parenthesis
    // must be rgb or rgba.
    const size_t open = s.find('('), close = s.rfind(')');
    if (open == std::string::npos || close != s.size() - 1 || close < open) return false;
    const std::string name = trim(s.substr(0, open));
    if (name != "rgb" && name != "rgba") return false;
    std::string args = s.substr(open + 1, close - open - 1);
    // Turns "rgb(255 0 0 / 50%)" into a comma list, so the alpha after a slash reads like a fourth
    // value.
    std::replace(args.begin(), args.end(), '/', ',');
    ofxSvgScanner in(args);
    double channel[4] = {0, 0, 0, 1};
    int count = 0;
    in.skipSpace();
    while (!in.atEnd()) {
        // A fifth value or a token that is not a number fails the whole colour.
        if (count == 4 || !in.number(channel[count])) return false;
        const bool percent = in.peek() == '%';
        if (percent) in.advance();
        // Colour channels given as percentages scale to 0..255 (50% gives 127.5, rounded to 128);
        // alpha given as a percentage scales to 0..1.
        if (count < 3)
            channel[count] = percent ? channel[count] * 255.0 / 100.0 : channel[count];
        else if (percent)
            channel[count] /= 100.0;
        ++count;
        in.skipSeparators();
    }
    if (count < 3) return false;
    auto clamp255 = [](double v) { return float(std::clamp(std::round(v), 0.0, 255.0)); };
    out.set(clamp255(channel[0]), clamp255(channel[1]), clamp255(channel[2]),
            clamp255(std::clamp(channel[3], 0.0, 1.0) * 255.0));
    return true;
}

// A number or a percentage, clamped to 0..1.
bool parseOpacity(const std::string& text, float& out) {
    const std::string s = trim(text);
    ofxSvgScanner in(s);
    double v = 0;
    if (!in.number(v)) return false;
    if (in.peek() == '%') {
        in.advance();
        v /= 100.0;
    }
    in.skipSpace();
    if (!in.atEnd()) return false;
    out = float(std::clamp(v, 0.0, 1.0));
    return true;
}

// Paint: none, currentColor, a colour, or a url() reference, which this
// loader cannot draw: its fallback colour is used, else nothing is painted.
bool parsePaint(const std::string& text, ofxSvgStyle::Paint& paint, ofColor& color) {
    // The whole value is lower-cased, so keyword and colour tests below are case-insensitive.
    std::string s = lower(trim(text));
    // "url(#g) red" paints red; a url() with nothing after it paints nothing.
    if (s.rfind("url(", 0) == 0) {
        const size_t close = s.find(')');
        if (close == std::string::npos) return false;
        const std::string fallback = trim(s.substr(close + 1));
        if (fallback.empty()) {
            paint = ofxSvgStyle::Paint::None;
            return true;
        }
        s = fallback;
    }
    if (s == "none") {
        paint = ofxSvgStyle::Paint::None;
        return true;
    }
    if (s == "currentcolor") {
        paint = ofxSvgStyle::Paint::CurrentColor;
        return true;
    }
    ofColor parsed;
    if (!ofxSvgParseColor(s, parsed)) return false;
    paint = ofxSvgStyle::Paint::Color;
    color = parsed;
    return true;
}

ofColor withOpacity(ofColor c, float opacity) {
    // Alpha is scaled by the opacity and rounded, e.g. 255 × 0.5 = 127.5 gives 128.
    c.a = static_cast<unsigned char>(std::lround(std::clamp(c.a * opacity, 0.0f, 255.0f)));
    return c;
}

}  // namespace

// Tried in order: '#' forms, parenthesised functions, "transparent", then the named-colour table
// with the lower-case name.
bool ofxSvgParseColor(const std::string& text, ofColor& out) {
    const std::string s = lower(trim(text));
    if (s.empty()) return false;
    if (s[0] == '#') return parseHex(s, out);
    if (s.find('(') != std::string::npos) return parseFunctional(s, out);
    if (s == "transparent") {
        out.set(0, 0, 0, 0);
        return true;
    }
    return ofxSvgNamedColor(s, out);
}

std::vector<std::pair<std::string, std::string>> ofxSvgParseStyleAttribute(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> result;
    size_t begin = 0;
    // Using <= lets a last declaration without a trailing ';' be read; empty text yields one empty
    // declaration, which has no colon and is skipped.
    while (begin <= text.size()) {
        size_t end = text.find(';', begin);
        if (end == std::string::npos) end = text.size();
        const std::string declaration = text.substr(begin, end - begin);
        const size_t colon = declaration.find(':');
        if (colon != std::string::npos) {
            std::string name = lower(trim(declaration.substr(0, colon)));
            std::string value = trim(declaration.substr(colon + 1));
            // "!important" is removed from the value but gives it no extra precedence.
            const size_t important = lower(value).find("!important");
            if (important != std::string::npos) value = trim(value.substr(0, important));
            if (!name.empty()) result.emplace_back(name, value);
        }
        begin = end + 1;
    }
    return result;
}

bool ofxSvgStyle::set(const std::string& name, const std::string& rawValue) {
    const std::string value = trim(rawValue);
    // "inherit" keeps what the parent gave, which this style already holds.
    if (value == "inherit") return true;
    bool fontValueValid = true;
    // A name claimed by the font handler returns its validity and is not looked at again below.
    if (ofxSvgSetFontProperty(*this, name, value, fontValueValid)) return fontValueValid;
    if (name == "fill") return parsePaint(value, fill, fillColor);
    if (name == "stroke") return parsePaint(value, stroke, strokeColor);
    if (name == "fill-opacity") return parseOpacity(value, fillOpacity);
    if (name == "stroke-opacity") return parseOpacity(value, strokeOpacity);
    // "opacity" sets only the element's own value; forChild folds it into the children's opacity.
    if (name == "opacity") {
        return parseOpacity(value, ownOpacity);
    }
    if (name == "fill-rule") {
        const std::string v = lower(value);
        if (v != "evenodd" && v != "nonzero") return false;
        evenOdd = v == "evenodd";
        return true;
    }
    if (name == "stroke-width") {
        ofxSvgScanner in(value);
        double width = 0;
        // Only the leading number is read; any text after it, such as a unit, is not read.
        if (!in.number(width) || width < 0) return false;
        strokeWidth = float(width);
        return true;
    }
    if (name == "color") {
        ofColor c;
        if (!ofxSvgParseColor(value, c)) return false;
        color = c;
        return true;
    }
    if (name == "display") {
        // Values other than "none" leave the flag as it is; forChild resets it to true for each
        // child.
        if (lower(value) == "none") displayed = false;
        return true;
    }
    if (name == "visibility") {
        const std::string v = lower(value);
        if (v != "visible" && v != "hidden" && v != "collapse") return false;
        visible = v == "visible";
        return true;
    }
    // Unknown property names are accepted without changing the style.
    return true;
}

// A group with own opacity 0.5 under an accumulated opacity of 0.8 gives its children an opacity
// of 0.4 and an own opacity of 1.
ofxSvgStyle ofxSvgStyle::forChild() const {
    ofxSvgStyle child = *this;
    child.opacity = opacity * ownOpacity;
    child.ownOpacity = 1;
    child.displayed = true;
    return child;
}

ofColor ofxSvgStyle::resolvedFill() const {
    // CurrentColor paints with the "color" property; both opacity factors are included because an
    // element's own opacity is not yet part of opacity.
    return withOpacity(fill == Paint::CurrentColor ? color : fillColor, fillOpacity * opacity * ownOpacity);
}

ofColor ofxSvgStyle::resolvedStroke() const {
    return withOpacity(stroke == Paint::CurrentColor ? color : strokeColor, strokeOpacity * opacity * ownOpacity);
}
