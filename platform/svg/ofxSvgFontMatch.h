#pragma once
// Which font file draws SVG text. The first family of the style's
// font-family list that fontconfig has, at the style's weight and slant.
// Generic "sans-serif", an empty list and a list of families the system
// lacks take the fallback faces the application sets (regular, or bold from
// weight 600 on); the other generic families take fontconfig's choice.
// Thread-safe.
#include <string>

#include "ofxSvgStyle.h"

// Faces for text whose families the system lacks; empty names clear them
// (fontconfig's sans-serif is used then).
void ofxSvgSetFallbackFonts(const std::string& regular, const std::string& bold);

// A face: its file and its index in that file (collections and named instances).
struct ofxSvgFontFace {
    std::string file;  // empty when there is none
    long index = 0;
};

// The face the style's text is drawn with.
ofxSvgFontFace ofxSvgFontFor(const ofxSvgStyle& style);
