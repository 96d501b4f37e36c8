/*
 * Converts between UTF-8 bytes and code points. decodeUtf8 reads the sequence length from the lead
 * byte, checks each continuation byte and rejects overlong forms, surrogates and values past
 * U+10FFFF. On any failure it emits U+FFFD and moves on by one byte, so decoding picks up again at
 * the next byte. encodeUtf8 writes each code point through appendUtf8, which first swaps
 * surrogates and out-of-range values for U+FFFD.
 */
#include "ofxFontStashUtf8.h"

namespace ofxFontStash2 {

std::vector<uint32_t> decodeUtf8(const std::string& text) {
    std::vector<uint32_t> out;
    // A text never decodes to more code points than it has bytes.
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        size_t len = 0;
        uint32_t cp = 0;
        // Continuation bytes and bytes from 0xF8 upwards match no branch here, so len stays 0 and
        // they are rejected.
        if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1Fu; }
        else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0Fu; }
        else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07u; }
        // A sequence cut off by the end of the text is rejected.
        bool ok = len > 0 && i + len <= n;
        for (size_t k = 1; ok && k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (s[i + k] & 0x3Fu);
        }
        // Overlong forms, surrogates and values past U+10FFFF are invalid too.
        static const uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        // Example: C0 80 decodes to 0, which is below 0x80 and so is overlong; ED A0 80 decodes to
        // U+D800, which is a surrogate.
        if (ok && (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (ok) {
            out.push_back(cp);
            i += len;
        } else {
            out.push_back(kReplacementCodepoint);
            // Only one byte is skipped, so E2 41 yields U+FFFD followed by 'A'.
            ++i;
        }
    }
    return out;
}

void appendUtf8(std::string& out, uint32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementCodepoint;
    // Example: U+00E9 takes the two-byte branch and becomes 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

std::string encodeUtf8(const uint32_t* codepoints, size_t count) {
    std::string out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) appendUtf8(out, codepoints[i]);
    return out;
}

}  // namespace ofxFontStash2
