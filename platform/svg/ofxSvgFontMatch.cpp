/*
 * Picks the font file and face index that a style's text is drawn with. ofxSvgFontFor walks the
 * comma-separated font-family list and asks fontconfig, through match, for each name at the
 * style's weight and slant. A named family counts only when fontconfig's answer carries that
 * family, while generic names accept whatever fontconfig picks. Reaching "sans-serif", or running
 * out of names, sends the style to the fallback files set by ofxSvgSetFallbackFonts, or to
 * fontconfig's own sans-serif when none is set. One mutex guards the fallback names and serializes
 * the fontconfig queries made here.
 */
#include "ofxSvgFontMatch.h"

#include <fontconfig/fontconfig.h>

#include <cctype>
#include <mutex>
#include <vector>

namespace {

// Held for the whole of ofxSvgFontFor, so the fallback names are read and the fontconfig calls
// inside match are made by one thread at a time.
std::mutex fontMutex;
// Guarded by fontMutex.
std::string fallbackRegular, fallbackBold;

std::string lower(std::string s) {
    // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values,
    // which would be undefined.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Cuts white space from both ends, e.g. "  Arial " gives "Arial"; a string of only spaces gives an
// empty string.
std::string trimmed(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// "A, 'B C', sans-serif" as its names, without quotes.
std::vector<std::string> familyNames(const std::string& list) {
    std::vector<std::string> names;
    size_t begin = 0;
    // The <= lets a list ending in a comma, or an empty list, yield one more empty piece, which is
    // dropped; begin = end + 1 then passes size and ends the loop. For "A, 'B C'" the pieces are
    // "A" and "'B C'".
    while (begin <= list.size()) {
        size_t end = list.find(',', begin);
        if (end == std::string::npos) end = list.size();
        std::string name = trimmed(list.substr(begin, end - begin));
        // Strips one pair of quotes only when both ends hold the same quote, so "'B C'" gives "B
        // C", while a lone quote or "'B\"" stays as it is.
        if (name.size() >= 2 && (name[0] == '\'' || name[0] == '"') && name.back() == name[0])
            name = trimmed(name.substr(1, name.size() - 2));
        // Pieces left empty by ",," or "''" are skipped.
        if (!name.empty()) names.push_back(name);
        begin = end + 1;
    }
    return names;
}

// Expects an already lowercased name. Generic names get no same-family check in match, because
// fontconfig resolves them to some real family name.
bool isGeneric(const std::string& lowerName) {
    static const char* const generic[] = {"serif",    "sans-serif", "monospace",     "cursive",
                                          "fantasy",  "system-ui",  "ui-serif",      "ui-sans-serif",
                                          "ui-monospace", "ui-rounded", "math", "emoji"};
    for (const char* g : generic)
        if (lowerName == g) return true;
    return false;
}

// fontconfig's face for a family at a weight and slant. fontconfig always
// answers with some face; with `sameFamily` an answer of another family
// counts as none.
ofxSvgFontFace match(const std::string& family, int weight, bool italic, bool sameFamily) {
    ofxSvgFontFace face;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return face;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // FcWeightFromOpenType maps the CSS weight scale (400 normal, 700 bold) onto fontconfig's own
    // weight numbers.
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // The config and default substitutions have to run on the pattern before FcFontMatch, as
    // fontconfig's matching expects.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!found) return face;
    // Without sameFamily this starts true, so the loop below never runs and any answer is taken.
    bool familyMatches = !sameFamily;
    FcChar8* name = nullptr;
    // A face can list several family names; each is compared case-insensitively until one equals
    // the requested family.
    for (int i = 0; !familyMatches && FcPatternGetString(found, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        familyMatches = lower(reinterpret_cast<const char*>(name)) == lower(family);
    FcChar8* file = nullptr;
    int index = 0;
    if (familyMatches && FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) {
        // The string belongs to found, so it is copied into face.file before found is destroyed
        // below; a face without FC_INDEX keeps index 0.
        face.file = reinterpret_cast<const char*>(file);
        if (FcPatternGetInteger(found, FC_INDEX, 0, &index) == FcResultMatch) face.index = index;
    }
    FcPatternDestroy(found);
    return face;
}

}  // namespace

void ofxSvgSetFallbackFonts(const std::string& regular, const std::string& bold) {
    std::lock_guard<std::mutex> lock(fontMutex);
    fallbackRegular = regular;
    fallbackBold = bold;
}

ofxSvgFontFace ofxSvgFontFor(const ofxSvgStyle& style) {
    std::lock_guard<std::mutex> lock(fontMutex);
    for (const std::string& name : familyNames(style.fontFamily)) {
        const std::string key = lower(name);
        // "sans-serif" ends the walk wherever it stands, so "sans-serif, Arial" never tries Arial
        // and goes straight to the fallback.
        if (key == "sans-serif") break;  // the fallback is the sans of choice
        const ofxSvgFontFace face = match(name, style.fontWeight, style.italic, !isGeneric(key));
        if (!face.file.empty()) return face;
    }
    // From weight 600 up the bold file is used when one is set; otherwise the regular one serves
    // every weight.
    const std::string& fallback = style.fontWeight >= 600 && !fallbackBold.empty() ? fallbackBold : fallbackRegular;
    if (!fallback.empty()) return ofxSvgFontFace{fallback, 0};
    // A last resort that accepts any family. The file can still come back empty when fontconfig
    // finds nothing.
    return match("sans-serif", style.fontWeight, style.italic, false);
}
