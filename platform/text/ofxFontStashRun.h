#pragma once
// Measuring one line of code points in one face: pen positions with kerning,
// the advance and the ink extents, all in units.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "ofRectangle.h"
#include "ofxFontStashFace.h"

namespace ofxFontStash2 {

struct PlacedGlyph {
    unsigned glyphIndex = 0;
    float penX = 0;
    FontFace* face = nullptr;  // a fallback face it comes from; null: the run's own
};

struct TextRun {
    std::vector<PlacedGlyph> glyphs;  // only the glyphs with ink
    float advance = 0;
    bool hasInk = false;
    float inkLeft = 0, inkTop = 0, inkRight = 0, inkBottom = 0;  // from the pen origin, y down
};

// A face that has a glyph for a character the run's face lacks, or null.
using FallbackLookup = std::function<FontFace*(uint32_t codepoint)>;

// Characters the face lacks come from the fallback's face, at the same em
// size on the same baseline; without one they show the face's missing glyph.
TextRun measureRun(FontFace& face, const uint32_t* codepoints, size_t count, float emSize,
                   const FallbackLookup& fallback = {});

// The advance range joined with the ink, vertically the ink (a zero-height
// box on the baseline when there is none), for a run whose pen starts at (x, baseline).
ofRectangle runBounds(const TextRun& run, float x, float baseline);

// Offset from the anchor point to the pen origin for the alignment flags.
void alignmentOffset(int alignment, const FontFace& face, float emSize, float advance, float& dx, float& dy);

}  // namespace ofxFontStash2
