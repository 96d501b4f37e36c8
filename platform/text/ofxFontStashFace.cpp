/*
 * Wraps one FreeType face for the text renderer. open rejects unreadable and non-scalable files.
 * The constructor picks a charmap and reads vertical metrics as fractions of an em. metrics()
 * caches each code point's advance and ink box in em units, and kerning() returns pair adjustments
 * in em. rasterize() renders a glyph at a pixel size, padded and blurred for shadows, into a
 * bitmap for the atlas. Each face gets its own id from a counter, and the atlas uses it in its
 * keys.
 */
#include "ofxFontStashFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace ofxFontStash2 {

namespace {
// Tabs advance by this many spaces.
constexpr float kTabSpaces = 4;

// Control characters get empty metrics: no glyph, no advance.
bool isControl(uint32_t cp) { return cp < 0x20 || cp == 0x7F; }

// Box blur along rows (dx = 1) or columns (dx = width) in place.
void boxBlurPass(std::vector<unsigned char>& px, int w, int h, int radius, bool horizontal) {
    // Rows are walked with step 1 and columns with step w.
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    const int step = horizontal ? 1 : w;
    std::vector<int> line(size_t(length), 0);
    const int window = 2 * radius + 1;
    for (int l = 0; l < lines; ++l) {
        unsigned char* base = px.data() + (horizontal ? size_t(l) * w : size_t(l));
        // The line is copied first so blurred outputs do not feed the running sum.
        for (int i = 0; i < length; ++i) line[size_t(i)] = base[size_t(i) * step];
        int sum = 0;
        // The starting window is centred on 0, and samples outside the line count as zero.
        for (int i = -radius; i <= radius; ++i)
            if (i >= 0 && i < length) sum += line[size_t(i)];
        for (int i = 0; i < length; ++i) {
            // Dividing by the full window darkens the ends. Example: radius 1 over 90, 90, 90
            // gives 60 first.
            base[size_t(i) * step] = static_cast<unsigned char>(sum / window);
            // Slides the window: the sample leaving on the left is removed and the one entering on
            // the right is added.
            const int out = i - radius, in = i + radius + 1;
            if (out >= 0) sum -= line[size_t(out)];
            if (in < length) sum += line[size_t(in)];
        }
    }
}
}  // namespace

std::unique_ptr<FontFace> FontFace::open(FT_Library library, const std::string& path, std::string& error,
                                         int index) {
    FT_Face face = nullptr;
    FT_Error status = FT_New_Face(library, path.c_str(), index, &face);
    if (status != 0 || !face) {
        error = "FreeType error " + std::to_string(status);
        return nullptr;
    }
    // Bitmap-only faces are rejected, and zero units per em would divide by zero below.
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
        FT_Done_Face(face);
        error = "not a scalable font";
        return nullptr;
    }
    return std::unique_ptr<FontFace>(new FontFace(face));
}

FontFace::FontFace(FT_Face f) : face(f) {
    static int nextId = 1;
    faceId = nextId++;
    // Icon fonts sometimes carry only a symbol map, addressed by the same private-use code points.
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL);
    unitsPerEm = float(face->units_per_EM);
    ascenderEm = float(face->ascender) / unitsPerEm;
    descenderEm = float(face->descender) / unitsPerEm;
    float height = float(face->height) / unitsPerEm;
    // A face without a line height uses ascender minus descender, e.g. 0.8 - (-0.2) = 1.0.
    lineHeightEm = height > 0 ? height : ascenderEm - descenderEm;
    hasKerning = FT_HAS_KERNING(face);
    isBold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
}

FontFace::~FontFace() {
    if (face) FT_Done_Face(face);
}

const GlyphMetrics& FontFace::metrics(uint32_t cp) {
    auto it = cache.find(cp);
    if (it != cache.end()) return it->second;
    return cache.emplace(cp, loadMetrics(cp)).first->second;
}

GlyphMetrics FontFace::loadMetrics(uint32_t cp) {
    GlyphMetrics m;
    if (cp == '\t') {
        // Example: a space of 0.25 em gives a tab of 1.0 em; the space's metrics are cached on the
        // way.
        m.advance = metrics(' ').advance * kTabSpaces;
        return m;
    }
    if (isControl(cp)) return m;
    // Code points the charmap lacks get index 0, whose metrics are still loaded.
    m.glyphIndex = FT_Get_Char_Index(face, cp);
    // Unscaled metrics are in font units, divided by unitsPerEm to give em.
    if (FT_Load_Glyph(face, m.glyphIndex, FT_LOAD_NO_SCALE) != 0) return m;
    const FT_Glyph_Metrics& g = face->glyph->metrics;
    m.advance = float(g.horiAdvance) / unitsPerEm;
    if (g.width > 0 && g.height > 0) {
        m.hasInk = true;
        m.inkLeft = float(g.horiBearingX) / unitsPerEm;
        m.inkRight = float(g.horiBearingX + g.width) / unitsPerEm;
        // y grows downward here. Example: bearing 700, height 900, 1000 units gives a top of -0.7
        // and a bottom of 0.2.
        m.inkTop = -float(g.horiBearingY) / unitsPerEm;
        m.inkBottom = float(g.height - g.horiBearingY) / unitsPerEm;
    }
    return m;
}

float FontFace::kerning(unsigned left, unsigned right) const {
    // Index 0 is never kerned.
    if (!hasKerning || left == 0 || right == 0) return 0;
    FT_Vector delta{0, 0};
    if (FT_Get_Kerning(face, left, right, FT_KERNING_UNSCALED, &delta) != 0) return 0;
    return float(delta.x) / unitsPerEm;
}

bool FontFace::rasterize(unsigned glyphIndex, float pixelSize, int blurRadius, GlyphBitmap& out) {
    // 26.6 fixed point, at least 1/64 pixel.
    const long size26_6 = std::max(1L, std::lround(pixelSize * 64.0f));
    if (size26_6 != currentSize26_6) {
        // At 72 dpi a point is one pixel, so the char size equals the pixel size. The size is set
        // only when it changes.
        if (FT_Set_Char_Size(face, 0, size26_6, 72, 72) != 0) return false;
        currentSize26_6 = size26_6;
    }
    if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_TARGET_LIGHT) != 0) return false;
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
    const FT_Bitmap& bm = face->glyph->bitmap;
    const int w = int(bm.width), h = int(bm.rows);
    // Padding equal to the blur radius gives the blur room to spread; left and top move out by the
    // same amount to keep the glyph aligned.
    const int pad = std::max(0, blurRadius);
    out.width = w + 2 * pad;
    out.height = h + 2 * pad;
    out.left = face->glyph->bitmap_left - pad;
    out.top = face->glyph->bitmap_top + pad;
    out.pixels.assign(size_t(out.width) * size_t(out.height), 0);
    for (int y = 0; y < h; ++y) {
        // Each row starts at its own pitch offset, which may include padding bytes or be negative.
        const unsigned char* row = bm.buffer + std::ptrdiff_t(y) * bm.pitch;
        unsigned char* dst = out.pixels.data() + size_t(y + pad) * out.width + pad;
        for (int x = 0; x < w; ++x) {
            // Mono bitmaps hold one bit per pixel, high bit first, mapped to 0 or 255; other pixel
            // modes stay zero.
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO) dst[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) dst[x] = row[x];
        }
    }
    if (pad > 0 && out.width > 0 && out.height > 0) {
        // Two box passes each way come close enough to a Gaussian for a shadow.
        const int r = std::max(1, pad / 2);
        for (int pass = 0; pass < 2; ++pass) {
            boxBlurPass(out.pixels, out.width, out.height, r, true);
            boxBlurPass(out.pixels, out.width, out.height, r, false);
        }
    }
    return true;
}

}  // namespace ofxFontStash2
