#pragma once
// Draws measured runs as textured quads from the glyph atlas with the
// fixed-function pipeline, leaving the caller's GL state as it was.
#include "ofColor.h"
#include "ofRectangle.h"
#include "ofxFontStashAtlas.h"
#include "ofxFontStashRun.h"
#include "ofxFontStashStyle.h"

namespace ofxFontStash2 {

// True when a GL context is current on this thread.
bool hasCurrentGLContext();

struct RunDrawParams {
    float emSize = 0;        // units per em
    float pixelDensity = 1;  // pixels per unit
    float x = 0, baseline = 0;
};

void drawRun(GlyphAtlas& atlas, FontFace& face, const TextRun& run, const ofxFontStashStyle& style,
             const RunDrawParams& params);

// Outline of a rectangle and its baseline, for layout debugging.
void drawDebugBox(const ofRectangle& box, float baseline, const ofColor& color);

}  // namespace ofxFontStash2
