#pragma once
// The colour keywords of CSS and SVG.
#include <string>

#include "ofColor.h"

bool ofxSvgNamedColor(const std::string& lowerCaseName, ofColor& out);
