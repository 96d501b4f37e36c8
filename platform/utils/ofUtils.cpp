/*
 * Implements the string helpers. The four number parsers share parseLeading, a classic-locale
 * stream read; ofToBool and ofSplitString build on ofTrim and ofToLower; ofSanitizeUTF8 decodes
 * one sequence at a time and copies only those that pass every check.
 */
#include "ofUtils.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace {
// Reads as much of a leading value as the stream accepts after skipping whitespace: " 42abc" gives
// 42, while "abc" and "" give 0. An out-of-range integer also sets failbit, so it gives 0 as well.
template <class T>
T parseLeading(const std::string& text) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    T value{};
    in >> value;
    if (in.fail()) return T{};
    return value;
}
}  // namespace

int ofToInt(const std::string& text) { return parseLeading<int>(text); }
int64_t ofToInt64(const std::string& text) { return parseLeading<int64_t>(text); }
float ofToFloat(const std::string& text) { return parseLeading<float>(text); }
double ofToDouble(const std::string& text) { return parseLeading<double>(text); }

// Only "true", "1" and "yes" count, after trimming and lowering: " YES " is true and "on" is
// false.
bool ofToBool(const std::string& text) {
    std::string t = ofToLower(ofTrim(text));
    return t == "true" || t == "1" || t == "yes";
}

std::string ofTrim(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    return text.substr(b, e - b);
}

// With "," the text "a,,b," gives "a", "", "b", ""; with ignoreEmpty it gives "a", "b". Trimming
// comes first, so with both flags a part made only of spaces is dropped.
std::vector<std::string> ofSplitString(const std::string& source, const std::string& delimiter,
                                       bool ignoreEmpty, bool trim) {
    std::vector<std::string> parts;
    auto push = [&](std::string part) {
        if (trim) part = ofTrim(part);
        if (!(ignoreEmpty && part.empty())) parts.push_back(std::move(part));
    };
    // An empty delimiter would match everywhere, so the whole text becomes one part.
    if (delimiter.empty()) {
        push(source);
        return parts;
    }
    size_t start = 0;
    while (true) {
        size_t pos = source.find(delimiter, start);
        if (pos == std::string::npos) {
            push(source.substr(start));
            break;
        }
        push(source.substr(start, pos - start));
        start = pos + delimiter.size();
    }
    return parts;
}

std::string ofJoinString(const std::vector<std::string>& parts, const std::string& delimiter) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += delimiter;
        out += parts[i];
    }
    return out;
}

void ofStringReplace(std::string& input, const std::string& search, const std::string& replace) {
    // An empty search would match at every position without end.
    if (search.empty()) return;
    size_t pos = 0;
    while ((pos = input.find(search, pos)) != std::string::npos) {
        input.replace(pos, search.size(), replace);
        // Skipping past the inserted text keeps a replacement that contains search, such as "a" to
        // "aa", from being matched again.
        pos += replace.size();
    }
}

bool ofIsStringInString(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos;
}

std::string ofToLower(const std::string& text) {
    std::string out = text;
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string ofToUpper(const std::string& text) {
    std::string out = text;
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
    return out;
}

std::string ofSanitizeUTF8(const std::string& text) {
    static const char replacement[] = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size(), i = 0;
    while (i < n) {
        unsigned char c = s[i];
        size_t len = 0;
        uint32_t cp = 0;
        if (c < 0x80) { out += char(c); ++i; continue; }
        // Lead bytes 110xxxxx, 1110xxxx and 11110xxx set the length; a stray continuation byte, or
        // 0xF8 and above, leaves len at 0 and fails.
        if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; }
        // A sequence cut off by the end of the text fails as well.
        bool ok = len > 0 && i + len <= n;
        for (size_t k = 1; ok && k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (ok) {
            // Overlong forms, surrogates and values past U+10FFFF are invalid.
            static const uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
            if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) ok = false;
        }
        if (ok) {
            out.append(text, i, len);
            i += len;
        } else {
            out += replacement;
            // Only the bad lead byte is replaced, and scanning resumes at the next byte: E2 28 A1
            // gives U+FFFD, "(", U+FFFD.
            ++i;
        }
    }
    return out;
}
