#pragma once
// Fills closed outlines with triangles through the GLU tessellator. Runs on
// the CPU only: no GL context is needed.
#include <cstdint>
#include <vector>

#include "ofGraphicsConstants.h"
#include "ofMesh.h"
#include "ofPolyline.h"

// Plain triangles (OF_PRIMITIVE_TRIANGLES, no indices) covering the region
// the winding rule selects. Outlines with fewer than three points are skipped.
ofMesh ofTessellate(const std::vector<ofPolyline>& outlines, ofPolyWindingMode winding);
// How many times ofTessellate has run in this process: fills made elsewhere
// (ofTessellateInChild) are not counted. For tests and diagnostics.
uint64_t ofTessellationsMade();

// Appends triangles' corners, given as x, y, z one after another, to a mesh.
void ofAddTriangleCorners(ofMesh& mesh, const std::vector<float>& xyz);
// Logs a fill that GLU gave up on, naming its error.
void ofLogTessellationError(unsigned gluError);

// How much work filling these outlines would give the tessellator, found
// without running it. GLU's sweep slows with every pair of edges it keeps side
// by side and far more with every crossing, each of which costs it time in
// proportion to all the points of the polygon: forty thousand crossings in a
// polygon of twenty thousand points take over a minute, and the call cannot
// be stopped once started. The measure examines each pair of edges whose
// x extents overlap (the tessellator sweeps along x) and stops once it has
// examined pairLimit of them, so its own cost stays bounded too.
struct ofTessellationWork {
    size_t points = 0;       // points of the outlines that would be filled (three or more)
    uint64_t edgePairs = 0;  // pairs of edges that share part of the sweep, examined
    uint64_t crossings = 0;  // of those, pairs that cross or touch (not counting an edge and its neighbours)
    bool complete = true;    // false: stopped at pairLimit; the counts are what was found until then
};
ofTessellationWork ofMeasureTessellation(const std::vector<ofPolyline>& outlines, uint64_t pairLimit);
