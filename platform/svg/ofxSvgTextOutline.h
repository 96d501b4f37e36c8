#pragma once
// The outlines of SVG text. One line of characters is laid out with FreeType
// in the face ofxSvgFontFileFor picks (advances and kerning in the font's
// design units, no hinting) and handed to an ofxSvgOutline as glyph
// contours, so text fills, transforms and bounds like any other shape. An
// italic request on an upright face slants the outlines; characters the face
// lacks advance but draw nothing. Thread-safe.
#include <string>

#include "ofxSvgOutline.h"
#include "ofxSvgStyle.h"

// Adds the outlines of text whose baseline starts at (x, y) in user units,
// placed by the style's text-anchor. False, adding nothing, when no face
// could be opened.
bool ofxSvgOutlineText(const std::string& text, double x, double y, const ofxSvgStyle& style, ofxSvgOutline& outline);
