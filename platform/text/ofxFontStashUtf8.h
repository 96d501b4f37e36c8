#pragma once
// UTF-8 decoding for the font stash. Text comes from users and files, so a
// malformed sequence never fails: each bad byte becomes U+FFFD.
#include <cstdint>
#include <string>
#include <vector>

namespace ofxFontStash2 {

constexpr uint32_t kReplacementCodepoint = 0xFFFD;

std::vector<uint32_t> decodeUtf8(const std::string& text);
void appendUtf8(std::string& out, uint32_t codepoint);
std::string encodeUtf8(const uint32_t* codepoints, size_t count);

}  // namespace ofxFontStash2
