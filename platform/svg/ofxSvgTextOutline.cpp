/*
 * Turns one line of text into filled contours. ofxSvgOutlineText picks a font file through
 * ofxSvgFontFor and opens it from a program-wide FaceCache while holding that cache's mutex. It
 * first lays out glyph origins in design units, including kerning, then shifts the line for
 * text-anchor. Finally it walks each glyph outline through FreeType's decomposer. The four
 * callbacks share a GlyphPen that turns every design-unit point into user units (scale, baseline
 * flip, optional slant) and passes it on to the ofxSvgOutline.
 */
#include "ofxSvgTextOutline.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <utf8cpp/utf8.h>

#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "ofxSvgFontMatch.h"

namespace {

// Slant of outlines drawn italic from an upright face (about 12 degrees).
constexpr double syntheticSlant = 0.2;

// The FreeType library and the faces opened so far, kept for the program's life.
class FaceCache {
public:
    // Runs at program exit, because the instance is a function-local static. Faces are released
    // before the library that created them.
    ~FaceCache() {
        for (auto& entry : faces)
            if (entry.second) FT_Done_Face(entry.second);
        if (library) FT_Done_FreeType(library);
    }
    // Null when the file cannot be read as a scalable face.
    FT_Face open(const ofxSvgFontFace& face) {
        // The library is created on the first open. On failure it stays null, so a later call
        // tries again.
        if (!library && FT_Init_FreeType(&library) != 0) {
            library = nullptr;
            return nullptr;
        }
        // File and face index together form the key, so each face of a collection file is cached
        // separately.
        const auto key = std::make_pair(face.file, face.index);
        auto found = faces.find(key);
        if (found != faces.end()) return found->second;
        FT_Face opened = nullptr;
        if (FT_New_Face(library, face.file.c_str(), face.index, &opened) != 0) opened = nullptr;
        if (opened && (!FT_IS_SCALABLE(opened) || opened->units_per_EM == 0)) {
            FT_Done_Face(opened);
            opened = nullptr;
        }
        // Failed opens are cached as null too. A bad file is read once, and every later call
        // returns null straight from the map.
        faces[key] = opened;
        return opened;
    }
    std::mutex mutex;  // guards everything here, FreeType faces included

private:
    FT_Library library = nullptr;
    std::map<std::pair<std::string, long>, FT_Face> faces;
};

// Constructed on first use and destroyed at program exit.
FaceCache& cache() {
    static FaceCache instance;
    return instance;
}

// One glyph of the line: its index and where its origin lies, in design units.
struct PlacedGlyph {
    FT_UInt index;
    // Pen offset from the start of the line in design units, after the kerning of earlier pairs.
    double x;
};

// Maps design units of one glyph into the outline's user units.
struct GlyphPen {
    ofxSvgOutline* outline;
    // originX and baselineY are in user units. slant shears x by slant times the design-unit
    // height before scaling.
    double originX, baselineY, scale, slant;
    bool contourOpen = false;

    glm::dvec2 point(const FT_Vector* v) const {
        const double fx = double(v->x), fy = double(v->y);
        // Font y grows upward and SVG y downward, hence the subtraction. Example: scale 0.016,
        // point (500, 700), origin (10, 50), slant 0 gives (18, 38.8); with slant 0.2, x becomes
        // 10 + 640 * 0.016 = 20.24.
        return {originX + (fx + slant * fy) * scale, baselineY - fy * scale};
    }
};

GlyphPen& penOf(void* user) { return *static_cast<GlyphPen*>(user); }

// FreeType starts each contour with move_to but sends no closing call. The previous contour is
// closed here, and the last one after decomposition. Returning 0 lets decomposition go on.
int moveTo(const FT_Vector* to, void* user) {
    GlyphPen& pen = penOf(user);
    if (pen.contourOpen) pen.outline->close();
    pen.outline->moveTo(pen.point(to));
    pen.contourOpen = true;
    return 0;
}

int lineTo(const FT_Vector* to, void* user) {
    penOf(user).outline->lineTo(penOf(user).point(to));
    return 0;
}

// FreeType's conic segments are quadratic Béziers.
int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    GlyphPen& pen = penOf(user);
    pen.outline->quadTo(pen.point(control), pen.point(to));
    return 0;
}

int cubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user) {
    GlyphPen& pen = penOf(user);
    pen.outline->cubicTo(pen.point(control1), pen.point(control2), pen.point(to));
    return 0;
}

// NO_SCALE gives outlines and metrics in font units, NO_HINTING keeps the shapes unsnapped, and
// NO_BITMAP stops embedded bitmaps from replacing outlines.
constexpr FT_Int32 loadFlags = FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;

}  // namespace

bool ofxSvgOutlineText(const std::string& text, double x, double y, const ofxSvgStyle& style, ofxSvgOutline& outline) {
    const ofxSvgFontFace chosen = ofxSvgFontFor(style);
    // An empty file name means no face matched the style; nothing is added.
    if (chosen.file.empty()) return false;
    FaceCache& faces = cache();
    // The lock is held until the end, because the cached faces and their single glyph slot are
    // shared by every caller.
    std::lock_guard<std::mutex> lock(faces.mutex);
    FT_Face face = faces.open(chosen);
    if (!face) return false;

    std::string valid;
    // Bad byte sequences are replaced, so utf8::next below never meets invalid input.
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(valid));

    // Lay the line out first: the anchor needs its whole advance.
    std::vector<PlacedGlyph> glyphs;
    double advance = 0;
    FT_UInt previous = 0;
    const bool kerning = FT_HAS_KERNING(face);
    for (auto it = valid.begin(); it != valid.end();) {
        const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(utf8::next(it, valid.end())));
        // Kerning applies only between two mapped glyphs; previous is 0 before the first one.
        if (kerning && previous && index) {
            FT_Vector delta{0, 0};
            if (FT_Get_Kerning(face, previous, index, FT_KERNING_UNSCALED, &delta) == 0) advance += double(delta.x);
        }
        // A glyph that fails to load takes no place and does not move the pen.
        if (FT_Load_Glyph(face, index, loadFlags) != 0) continue;
        glyphs.push_back({index, advance});
        advance += double(face->glyph->metrics.horiAdvance);
        previous = index;
    }

    // Example: font size 16 on a face of 2048 units per em gives 0.0078125 user units per design
    // unit.
    const double scale = double(style.fontSize) / double(face->units_per_EM);
    double startX = x;
    // Example: advance 3000 units at scale 0.01 is 30 user units, so Middle starts 15 left of x
    // and End 30 left.
    if (style.textAnchor == ofxSvgStyle::Anchor::Middle) startX -= advance * scale / 2;
    if (style.textAnchor == ofxSvgStyle::Anchor::End) startX -= advance * scale;
    const bool upright = !(face->style_flags & FT_STYLE_FLAG_ITALIC);
    // Slanting happens only when italic is requested and the face is not already italic.
    const double slant = style.italic && upright ? syntheticSlant : 0.0;

    FT_Outline_Funcs funcs{};
    funcs.move_to = moveTo;
    funcs.line_to = lineTo;
    funcs.conic_to = conicTo;
    funcs.cubic_to = cubicTo;
    for (const PlacedGlyph& glyph : glyphs) {
        // The missing-character box is not drawn.
        if (glyph.index == 0 || FT_Load_Glyph(face, glyph.index, loadFlags) != 0) continue;
        if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) continue;
        // A fresh pen per glyph starts with no open contour.
        GlyphPen pen{&outline, startX + glyph.x * scale, y, scale, slant};
        FT_Outline_Decompose(&face->glyph->outline, &funcs, &pen);
        if (pen.contourOpen) outline.close();
    }
    return true;
}
