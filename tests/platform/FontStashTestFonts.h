/*
 * Names the system font files the stash tests load, plus REQUIRE_FONT, which skips the calling
 * test, naming the path, when that file cannot be read.
 */
#pragma once
// System fonts the font stash tests measure against.
#include <string>
#include <unistd.h>

namespace font_test {

inline const std::string kLato = "/usr/share/fonts/truetype/lato/Lato-Regular.ttf";
inline const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

inline bool available(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

}  // namespace font_test

// The do/while(0) wrapper lets the macro be used as one statement followed by a semicolon.
#define REQUIRE_FONT(path)                                                                   \
    do {                                                                                     \
        if (!font_test::available(path)) GTEST_SKIP() << "font not installed: " << (path);  \
    } while (0)
