#pragma once
// Reads the number lists of SVG attributes (path data, points, transforms):
// numbers with optional sign, fraction and exponent, separated by white
// space and at most one comma, or by nothing where the next number cannot
// continue the previous one ("10-20", ".5.5").
#include <cstddef>
#include <string>
#include <utility>

class ofxSvgScanner {
public:
    // Keeps its own copy, so a temporary string may be passed.
    explicit ofxSvgScanner(std::string text) : text(std::move(text)) {}

    // Skips white space and one optional comma (with white space around it).
    void skipSeparators();
    void skipSpace();
    bool atEnd() const { return pos >= text.size(); }
    char peek() const { return atEnd() ? '\0' : text[pos]; }
    void advance() { ++pos; }
    size_t position() const { return pos; }

    // A finite number; on failure nothing is consumed.
    bool number(double& value);
    // A single "0" or "1", as arc flags are written ("a5 5 0 0110 10").
    bool flag(bool& value);
    // True when the next character can begin a number.
    bool numberAhead() const;

private:
    const std::string text;
    size_t pos = 0;
};

inline bool ofxSvgIsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
