#pragma once
// The "transform" attribute: a list of matrix, translate, scale, rotate
// (optionally about a centre), skewX and skewY, applied right to left.
#include <glm/glm.hpp>

#include <string>

// Affine result (column-major, bottom row 0 0 1). False for a list that
// could not be read whole; `out` is then the identity.
bool ofxSvgParseTransform(const std::string& text, glm::dmat3& out);
