#include "ofxFontStashFallback.h"

#include <fontconfig/fontconfig.h>

#include "ofLog.h"

namespace ofxFontStash2 {

namespace {

// The system's scalable fonts in fontconfig's order for a sans of the
// weight; null when fontconfig cannot say. A font's place in that order does
// not hang on the character wanted, so it is sorted once per weight and each
// character only looks through it.
FcFontSet* sortedSans(bool bold) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return nullptr;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* set = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    return set;
}

// The files of the set that have the character, best first: (file, face index).
template <typename Visit>
void candidates(const FcFontSet& set, uint32_t codepoint, Visit visit) {
    for (int i = 0; i < set.nfont; ++i) {
        FcPattern* font = set.fonts[i];
        FcCharSet* has = nullptr;
        FcBool scalable = FcFalse;
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &has) != FcResultMatch || !FcCharSetHasChar(has, codepoint)) {
            continue;
        }
        if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable) continue;
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        if (visit(std::string(reinterpret_cast<const char*>(file)), index)) break;
    }
}

bool hasGlyph(FontFace& face, uint32_t codepoint) { return face.metrics(codepoint).glyphIndex != 0; }

}  // namespace

FallbackFaces::~FallbackFaces() {
    for (FcFontSet* set : sorted) {
        if (set) FcFontSetDestroy(set);
    }
}

FontFace* FallbackFaces::open(FT_Library library, const std::string& file, int index) {
    auto key = std::make_pair(file, index);
    auto it = faces.find(key);
    if (it != faces.end()) return it->second.get();
    std::string error;
    std::unique_ptr<FontFace>& face = faces[key];
    face = FontFace::open(library, file, error, index);
    if (!face) ofLogWarning("ofxFontStash2") << "could not open the system font \"" << file << "\": " << error;
    return face.get();
}

FontFace* FallbackFaces::faceFor(FT_Library library, uint32_t codepoint, bool bold) {
    if (!library || codepoint < 0x20 || codepoint == 0x7F || isLayoutSpace(codepoint)) return nullptr;
    const auto key = std::make_pair(codepoint, bold);
    auto known = byCharacter.find(key);
    if (known != byCharacter.end()) return known->second;
    FcFontSet*& set = sorted[bold ? 1 : 0];
    if (!set) set = sortedSans(bold);
    FontFace* found = nullptr;
    if (set) {
        candidates(*set, codepoint, [&](const std::string& file, int index) {
            FontFace* face = open(library, file, index);
            if (face && hasGlyph(*face, codepoint)) found = face;
            return found != nullptr;
        });
    }
    byCharacter[key] = found;
    return found;
}

}  // namespace ofxFontStash2
