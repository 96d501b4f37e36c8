#pragma once
// Text drawing through a glyph atlas on FreeType: fonts registered by id,
// styled runs, columns and line layout for editors.
//
// Sizes are in units. Glyphs are rasterised at size x fontScale x
// pixelDensity pixels and drawn scaled by 1 / pixelDensity, so layout in
// units is the same at every density, and at density 1 one unit is one pixel.
// Measurement never touches OpenGL; drawing uses the current GL context's
// modelview with y growing downwards and does nothing without a context.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ofRectangle.h"
#include "ofxFontStashRun.h"
#include "ofxFontStashStyle.h"

typedef struct FT_LibraryRec_* FT_Library;

namespace ofxFontStash2 {

class FallbackFaces;
class FontFace;
class GlyphAtlas;

struct StyledText {
    std::string text;  // UTF-8
    ofxFontStashStyle style;
};

// One word, run of spaces or line break of a laid-out line.
struct LineElement {
    StyledText content;        // its characters and the style it was laid out with
    float x = 0;               // pen position where it starts, from the layout origin
    float baseline = 0;        // its line's baseline, from the layout origin (first line at 0)
    float lineHeight = 0;      // line height of its style
    ofRectangle area;          // advance box: x, baseline - ascender, advance, ascender - descender
    size_t codepointCount = 0; // code points of content.text (bad bytes count one each)
    bool isSpace = false;      // spaces, tabs or a line break: no ink
};

struct StyledLine {
    std::vector<LineElement> elements;
    float height = 0;  // the largest line height of its elements
    float width = 0;   // to the end of its last word (trailing spaces not counted)
};

// A wrap width that never wraps.
constexpr float kNoWrapWidth = 9999999.0f;

class Fonts {
public:
    Fonts();
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Prepares FreeType and an atlas of atlasSize x atlasSize pixels (created
    // in GL on the first draw). Logs "Could not create stash." on failure.
    bool setup(int atlasSize);
    // Loads a font file under an id (replacing an earlier font of that id).
    bool addFont(const std::string& fontID, const std::string& path);
    bool isFontLoaded(const std::string& fontID) const;

    float pixelDensity = 1;
    float fontScale = 1;  // multiplies every style's size
    // A character a font lacks is drawn and measured from a system font that
    // has it (see ofxFontStashFallback.h); off, it shows the font's missing glyph.
    bool useFallbackFaces = true;

    // The characters of a UTF-8 text that neither the font nor a fallback face
    // can draw, each once, in order of appearance. Spaces and control
    // characters draw nothing and are never missing. Empty when no font is
    // loaded under the id.
    std::vector<uint32_t> getMissingCharacters(const std::string& text, const std::string& fontID);

    // Draws one line at (x, y) placed by the style's alignment; returns its advance in units.
    float draw(const std::string& text, const ofxFontStashStyle& style, float x, float y);
    // Draws text wrapped by words into a column; (x, y) is placed like draw's
    // for the first line. Returns the box of the ink drawn.
    ofRectangle drawColumn(const std::string& text, const ofxFontStashStyle& style, float x, float y,
                           float width, bool debug = false);
    // The box text occupies when drawn at (x, y): horizontally the advance
    // (and any ink beyond it), vertically the ink.
    ofRectangle getTextBounds(const std::string& text, const ofxFontStashStyle& style, float x, float y);
    // Ascender (above the baseline, positive), descender (negative) and line
    // height (times the style's line height multiplier), in units.
    void getVerticalMetrics(const ofxFontStashStyle& style, float& ascender, float& descender, float& lineHeight);

    // Lays styled texts out in lines of at most width units (words longer
    // than that get a line of their own). A "\n" ends the line it is on.
    std::vector<StyledLine> layoutLines(const std::vector<StyledText>& blocks, float width, bool debug = false);
    // Draws lines [first, last) with their layout origin at (x, y); returns the ink box.
    ofRectangle drawLines(const std::vector<StyledLine>& lines, size_t first, size_t last, float x, float y,
                          bool debug = false);
    ofRectangle drawLines(const std::vector<StyledLine>& lines, float x, float y, bool debug = false) {
        return drawLines(lines, 0, lines.size(), x, y, debug);
    }

    int getAtlasSize() const;
    // How often a full atlas was emptied; for diagnostics.
    unsigned getAtlasFlushCount() const;

private:
    FontFace* face(const std::string& fontID);
    float emSize(const ofxFontStashStyle& style) const { return style.fontSize * fontScale; }
    FallbackLookup fallbackFor(FontFace& face);
    void drawElement(FontFace& face, const LineElement& e, float x, float y);

    FT_Library library = nullptr;
    std::unique_ptr<GlyphAtlas> atlas;
    std::map<std::string, std::unique_ptr<FontFace>> fonts;
    std::map<std::string, bool> reportedMissing;
    std::unique_ptr<FallbackFaces> fallbacks;
};

}  // namespace ofxFontStash2
