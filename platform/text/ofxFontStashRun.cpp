/*
 * Places code points on one pen line. Each character gets its metrics from the run's face, or from
 * a fallback face when the run's face gives glyph index 0. Advances are scaled by emSize, and
 * kerning is added only between two known glyphs of the same face. Only inked glyphs are kept for
 * drawing, and the run's ink box grows to cover each of them. runBounds and alignmentOffset then
 * turn a measured run into a box or into an offset from an anchor point.
 */
#include "ofxFontStashRun.h"

#include <algorithm>

#include "ofxFontStashStyle.h"

namespace ofxFontStash2 {

TextRun measureRun(FontFace& face, const uint32_t* cps, size_t count, float emSize, const FallbackLookup& fallback) {
    TextRun run;
    float pen = 0;
    unsigned previous = 0;
    FontFace* previousFace = nullptr;
    for (size_t i = 0; i < count; ++i) {
        FontFace* from = &face;
        const GlyphMetrics* found = &face.metrics(cps[i]);
        // The fallback is asked only for a missing glyph. When it returns null, the face's own
        // missing-glyph metrics stay in use.
        if (found->glyphIndex == 0 && fallback) {
            if (FontFace* other = fallback(cps[i])) {
                from = other;
                found = &other->metrics(cps[i]);
            }
        }
        const GlyphMetrics& m = *found;
        // No kerning is added at the start of the run, across a change of face, or next to a
        // missing glyph.
        if (previous != 0 && m.glyphIndex != 0 && from == previousFace) {
            pen += from->kerning(previous, m.glyphIndex) * emSize;
        }
        if (m.hasInk) {
            // The face is null for glyphs of the run's own face, and set only for a fallback face.
            run.glyphs.push_back({m.glyphIndex, pen, from == &face ? nullptr : from});
            const float l = pen + m.inkLeft * emSize, r = pen + m.inkRight * emSize;
            const float t = m.inkTop * emSize, b = m.inkBottom * emSize;
            if (!run.hasInk) {
                run.inkLeft = l; run.inkRight = r; run.inkTop = t; run.inkBottom = b;
                run.hasInk = true;
            } else {
                run.inkLeft = std::min(run.inkLeft, l);
                run.inkRight = std::max(run.inkRight, r);
                run.inkTop = std::min(run.inkTop, t);
                run.inkBottom = std::max(run.inkBottom, b);
            }
        }
        // The advance is added for every glyph, inked or not, so spaces still move the pen.
        pen += m.advance * emSize;
        previous = m.glyphIndex;
        previousFace = from;
    }
    run.advance = pen;
    return run;
}

ofRectangle runBounds(const TextRun& run, float x, float baseline) {
    // Example: with advance 10, ink from -1 to 9 and ink top -7 to bottom 2, placed at (100, 50),
    // the box is (99, 43) with size 11 by 9.
    float left = 0, right = run.advance, top = 0, bottom = 0;
    if (run.hasInk) {
        left = std::min(left, run.inkLeft);
        right = std::max(right, run.inkRight);
        top = run.inkTop;
        bottom = run.inkBottom;
    }
    return ofRectangle(x + left, baseline + top, right - left, bottom - top);
}

// The horizontal flags are tested centre before right. The vertical flags are tested top, then
// middle, then bottom; baseline or no vertical flag leaves dy 0. Example: with ascender 0.8,
// descender -0.2 and emSize 20, TOP gives dy 16, MIDDLE gives 6 and BOTTOM gives -4; CENTER with
// advance 40 gives dx -20.
void alignmentOffset(int alignment, const FontFace& face, float emSize, float advance, float& dx, float& dy) {
    dx = 0;
    if (alignment & FONS_ALIGN_CENTER) dx = -advance * 0.5f;
    else if (alignment & FONS_ALIGN_RIGHT) dx = -advance;
    dy = 0;
    const float ascender = face.ascender() * emSize, descender = face.descender() * emSize;
    if (alignment & FONS_ALIGN_TOP) dy = ascender;
    else if (alignment & FONS_ALIGN_MIDDLE) dy = (ascender + descender) * 0.5f;
    else if (alignment & FONS_ALIGN_BOTTOM) dy = descender;
}

}  // namespace ofxFontStash2
