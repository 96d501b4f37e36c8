#pragma once
// The GLU tessellator, driven the one way this program fills outlines, on
// plain arrays: the in-process fill (ofTessellate) and the child process that
// fills claims (velmar-fill) run exactly this code, so both give the same
// triangles to the bit.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ofGraphicsConstants.h"

// Fills the contours whose point counts are `contourSizes`, their points
// (x, y, z) one after another in `xyz`, with the winding rule's region as
// separate triangles: `triangles` receives three corners (x, y, z) per
// triangle. Contours under three points are skipped. On failure `triangles`
// is empty and the result is GLU's error code; 0 on success.
unsigned ofGluTessellate(const float* xyz, const uint32_t* contourSizes, size_t contours, ofPolyWindingMode winding,
                         std::vector<float>& triangles);
