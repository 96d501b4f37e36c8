#pragma once
// String conversions. Numbers always use "." as the decimal point, whatever
// the process locale.
#include <iomanip>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

// A value as a default stream writes it (floats with 6 significant digits).
template <class T>
std::string ofToString(const T& value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

// A floating-point value with a fixed number of digits after the point.
template <class T>
std::string ofToString(const T& value, int precision) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::fixed << std::setprecision(precision) << value;
    return out.str();
}

// A value padded on the left to width with fill: ofToString(7, 5, '0') is "00007".
template <class T>
std::string ofToString(const T& value, int width, char fill) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::setfill(fill) << std::setw(width) << value;
    return out.str();
}

// Fixed precision, padded to width with fill.
template <class T>
std::string ofToString(const T& value, int precision, int width, char fill) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::fixed << std::setfill(fill) << std::setw(width) << std::setprecision(precision) << value;
    return out.str();
}

inline std::string ofToString(const std::string& value) { return value; }
inline std::string ofToString(const char* value) { return value ? value : ""; }

// Leading number of the text; 0 when nothing parses.
int ofToInt(const std::string& text);
int64_t ofToInt64(const std::string& text);
float ofToFloat(const std::string& text);
double ofToDouble(const std::string& text);
bool ofToBool(const std::string& text);

std::vector<std::string> ofSplitString(const std::string& source, const std::string& delimiter,
                                       bool ignoreEmpty = false, bool trim = false);
std::string ofJoinString(const std::vector<std::string>& parts, const std::string& delimiter);
// Replaces every occurrence of search in input.
void ofStringReplace(std::string& input, const std::string& search, const std::string& replace);
bool ofIsStringInString(const std::string& haystack, const std::string& needle);
std::string ofTrim(const std::string& text);
std::string ofToLower(const std::string& text);
std::string ofToUpper(const std::string& text);

// Replaces invalid UTF-8 sequences with U+FFFD.
std::string ofSanitizeUTF8(const std::string& text);
