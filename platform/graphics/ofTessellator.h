#pragma once
// Fills closed outlines with triangles through the GLU tessellator. Runs on
// the CPU only: no GL context is needed.
#include <vector>

#include "ofGraphicsConstants.h"
#include "ofMesh.h"
#include "ofPolyline.h"

// Plain triangles (OF_PRIMITIVE_TRIANGLES, no indices) covering the region
// the winding rule selects. Outlines with fewer than three points are skipped.
ofMesh ofTessellate(const std::vector<ofPolyline>& outlines, ofPolyWindingMode winding);
