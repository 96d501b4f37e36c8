#pragma once
// How a run of text is measured and drawn by the font stash: font, size,
// colour, blur, alignment flags and line spacing.
#include <string>

#include "ofColor.h"

// Alignment flags; combine one horizontal and one vertical flag.
enum ofxFontStashAlign : int {
    FONS_ALIGN_LEFT = 1,
    FONS_ALIGN_CENTER = 2,
    FONS_ALIGN_RIGHT = 4,
    FONS_ALIGN_TOP = 8,
    FONS_ALIGN_MIDDLE = 16,
    FONS_ALIGN_BOTTOM = 32,
    FONS_ALIGN_BASELINE = 64,
};

struct ofxFontStashStyle {
    bool valid = false;  // true once a font id and size were given
    std::string fontID;
    float fontSize = 12;
    ofColor color = ofColor(255, 255, 255, 255);
    float blur = 0;  // approximate Gaussian radius in units
    int alignment = FONS_ALIGN_LEFT | FONS_ALIGN_BASELINE;
    float lineHeightMult = 1.0f;

    ofxFontStashStyle() = default;
    ofxFontStashStyle(const std::string& font, float size, const ofColor& c = ofColor(255, 255, 255, 255))
        : valid(true), fontID(font), fontSize(size), color(c) {}
};
