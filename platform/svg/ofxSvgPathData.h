#pragma once
// Path data ("d" attribute): every command of the grammar in absolute and
// relative form, with implicit repetition of a command's parameters.
#include <cstddef>
#include <string>

#include "ofxSvgOutline.h"

struct ofxSvgPathDataResult {
    bool ok = true;
    size_t errorOffset = 0;  // where reading stopped, when !ok
    std::string error;
};

// Feeds the outline up to the first error; what came before it is kept.
ofxSvgPathDataResult ofxSvgParsePathData(const std::string& data, ofxSvgOutline& outline);
