/*
 * Reads numbers and arc flags from its own copy of an attribute string, advancing a single
 * position shared by all its methods. number checks the SVG number syntax by hand, handling the
 * sign itself, and passes only the unsigned mantissa and exponent to std::from_chars. Every read
 * that fails leaves the position unchanged, so the caller can report where reading stopped.
 */
#include "ofxSvgScanner.h"

#include <charconv>
#include <cmath>

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

void ofxSvgScanner::skipSpace() {
    while (!atEnd() && ofxSvgIsSpace(text[pos])) ++pos;
}

void ofxSvgScanner::skipSeparators() {
    skipSpace();
    if (!atEnd() && text[pos] == ',') {
        ++pos;
        skipSpace();
    }
}

bool ofxSvgScanner::numberAhead() const {
    if (atEnd()) return false;
    const char c = text[pos];
    return isDigit(c) || c == '-' || c == '+' || c == '.';
}

// The work happens on a local index p; pos moves only when the whole number is accepted.
bool ofxSvgScanner::number(double& value) {
    size_t p = pos;
    const size_t n = text.size();
    bool negative = false;
    if (p < n && (text[p] == '+' || text[p] == '-')) {
        negative = text[p] == '-';
        ++p;
    }
    const size_t mantissaStart = p;
    size_t digits = 0;
    while (p < n && isDigit(text[p])) ++p, ++digits;
    if (p < n && text[p] == '.') {
        ++p;
        while (p < n && isDigit(text[p])) ++p, ++digits;
    }
    // A sign or a point without any digits, such as "-" or ".", is not a number.
    if (digits == 0) return false;
    // An exponent only when digits follow, so "1em" or "2e" end the number before the "e".
    bool negativeExponent = false;
    if (p < n && (text[p] == 'e' || text[p] == 'E')) {
        size_t q = p + 1;
        // The exponent sign is remembered to tell underflow from overflow below.
        if (q < n && (text[q] == '+' || text[q] == '-')) negativeExponent = text[q++] == '-';
        if (q < n && isDigit(text[q])) {
            while (q < n && isDigit(text[q])) ++q;
            p = q;
        } else {
            // Without exponent digits the "e" is not consumed, so its sign must not count.
            negativeExponent = false;
        }
    }
    // from_chars rejects a leading '+' and is independent of the C locale.
    double parsed = 0;
    auto result = std::from_chars(text.data() + mantissaStart, text.data() + p, parsed);
    // from_chars has to consume exactly the span scanned above.
    if (result.ptr != text.data() + p) return false;
    // Underflow such as "1e-400" reads as 0; overflow such as "1e400" is rejected.
    if (result.ec == std::errc::result_out_of_range && negativeExponent) {
        parsed = 0;  // too small to matter
    } else if (result.ec != std::errc() || !std::isfinite(parsed)) {
        return false;
    }
    value = negative ? -parsed : parsed;
    pos = p;
    return true;
}

bool ofxSvgScanner::flag(bool& value) {
    // Consumes one character only, so adjoining flag digits are read separately.
    if (atEnd() || (text[pos] != '0' && text[pos] != '1')) return false;
    value = text[pos] == '1';
    ++pos;
    return true;
}
