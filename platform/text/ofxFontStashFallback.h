#pragma once
// Faces for the characters a font lacks: the system's scalable fonts, found
// through fontconfig, in its order for a sans of the font's weight. Each
// character is looked up once per weight; a face is opened once and kept.
// The fonts are sorted once per weight, on the first character that needs it.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "ofxFontStashFace.h"

typedef struct FT_LibraryRec_* FT_Library;
typedef struct _FcFontSet FcFontSet;

namespace ofxFontStash2 {

class FallbackFaces {
public:
    FallbackFaces() = default;
    ~FallbackFaces();
    FallbackFaces(const FallbackFaces&) = delete;
    FallbackFaces& operator=(const FallbackFaces&) = delete;

    // The first face that has a glyph for the character (null when none
    // has). Control characters and spaces never need one.
    FontFace* faceFor(FT_Library library, uint32_t codepoint, bool bold);

private:
    FontFace* open(FT_Library library, const std::string& file, int index);

    std::map<std::pair<uint32_t, bool>, FontFace*> byCharacter;
    std::map<std::pair<std::string, int>, std::unique_ptr<FontFace>> faces;  // null: could not be opened
    FcFontSet* sorted[2] = {nullptr, nullptr};  // regular, bold; null until a character needs it
};

}  // namespace ofxFontStash2
