#pragma once
// One TrueType/OpenType face on FreeType. Metrics come from the font's design
// units, so measurement is exact, needs no GL and is the same at every pixel
// density; bitmaps are rasterised on demand for the glyph atlas.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace ofxFontStash2 {

// Glyph metrics in ems (design units / units per em); y grows downwards from the baseline.
struct GlyphMetrics {
    unsigned glyphIndex = 0;
    float advance = 0;
    float inkLeft = 0, inkTop = 0, inkRight = 0, inkBottom = 0;
    bool hasInk = false;    // has an outline to draw
};

// An 8-bit coverage bitmap; left/top place its top-left corner relative to the pen on the baseline (y up).
struct GlyphBitmap {
    int width = 0, height = 0;
    int left = 0, top = 0;
    std::vector<unsigned char> pixels;
};

class FontFace {
public:
    // Opens the file (the face of that index in a collection); null and an
    // error text when FreeType cannot read it.
    static std::unique_ptr<FontFace> open(FT_Library library, const std::string& path, std::string& error,
                                          int index = 0);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const GlyphMetrics& metrics(uint32_t codepoint);
    // Horizontal kerning in ems between two glyphs (0 when the font has none).
    float kerning(unsigned leftGlyph, unsigned rightGlyph) const;

    float ascender() const { return ascenderEm; }
    float descender() const { return descenderEm; }  // negative
    float lineHeight() const { return lineHeightEm; }
    bool bold() const { return isBold; }

    // Renders a glyph at a pixel size (em in pixels), blurred by blurRadius pixels.
    bool rasterize(unsigned glyphIndex, float pixelSize, int blurRadius, GlyphBitmap& out);

    int id() const { return faceId; }

private:
    explicit FontFace(FT_Face face);
    GlyphMetrics loadMetrics(uint32_t codepoint);

    FT_Face face = nullptr;
    float unitsPerEm = 1;
    float ascenderEm = 0, descenderEm = 0, lineHeightEm = 0;
    bool hasKerning = false;
    bool isBold = false;
    int faceId = 0;
    long currentSize26_6 = 0;
    std::unordered_map<uint32_t, GlyphMetrics> cache;
};

// Characters that end or separate words in line layout.
inline bool isLayoutSpace(uint32_t cp) { return cp == ' ' || cp == '\t' || cp == '\r'; }

}  // namespace ofxFontStash2
