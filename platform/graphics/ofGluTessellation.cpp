/*
 * Drives the GLU tessellator over flat coordinate arrays and collects its output as loose
 * triangles. A TessContext reaches every callback as polygon data: the vertex callback appends
 * corners to the caller's vector, the combine callback makes intersection vertices, and the error
 * callback records failures. ofGluTessellate feeds contours in, ends the polygon, and clears the
 * triangles if any error was seen.
 */
#include "ofGluTessellation.h"

#include <GL/glu.h>

#include <array>
#include <deque>

#ifndef CALLBACK
#define CALLBACK
#endif

namespace {

// Per-call state; it is owned by ofGluTessellate and lives only for one polygon.
struct TessContext {
    std::vector<float>* triangles;
    // Vertex storage handed to GLU must stay put until gluTessEndPolygon.
    std::deque<std::array<GLdouble, 3>> coordinates;
    // Last error GLU reported; 0 means none.
    GLenum error = 0;
};

// A deque does not move existing elements on push_back, so pointers handed out earlier stay valid
// while more vertices are added.
GLdouble* store(TessContext& ctx, double x, double y, double z) {
    ctx.coordinates.push_back({x, y, z});
    return ctx.coordinates.back().data();
}

// With the edge-flag callback set, every primitive is a plain triangle list, so begin and end need
// no handling.
void CALLBACK onBegin(GLenum, void*) {}
void CALLBACK onEnd(void*) {}
// Its presence makes GLU emit separate triangles only (no fans or strips).
void CALLBACK onEdgeFlag(GLboolean, void*) {}

// Each emitted vertex becomes three floats, so every three vertices in a row form one triangle.
void CALLBACK onVertex(void* vertex, void* user) {
    auto* ctx = static_cast<TessContext*>(user);
    const GLdouble* v = static_cast<const GLdouble*>(vertex);
    ctx->triangles->insert(ctx->triangles->end(), {float(v[0]), float(v[1]), float(v[2])});
}

// Only the position of the new intersection vertex is kept; no per-vertex data is blended.
void CALLBACK onCombine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* user) {
    auto* ctx = static_cast<TessContext*>(user);
    *out = store(*ctx, coords[0], coords[1], coords[2]);
}

void CALLBACK onError(GLenum error, void* user) {
    auto* ctx = static_cast<TessContext*>(user);
    ctx->error = error;
}

// Any value not matched, including odd, falls back to GLU's odd rule.
GLdouble gluWindingOf(ofPolyWindingMode winding) {
    switch (winding) {
        case OF_POLY_WINDING_NONZERO: return GLU_TESS_WINDING_NONZERO;
        case OF_POLY_WINDING_POSITIVE: return GLU_TESS_WINDING_POSITIVE;
        case OF_POLY_WINDING_NEGATIVE: return GLU_TESS_WINDING_NEGATIVE;
        case OF_POLY_WINDING_ABS_GEQ_TWO: return GLU_TESS_WINDING_ABS_GEQ_TWO;
        default: return GLU_TESS_WINDING_ODD;
    }
}

using GluCallback = void(CALLBACK*)();

}  // namespace

unsigned ofGluTessellate(const float* xyz, const uint32_t* contourSizes, size_t contours, ofPolyWindingMode winding,
                         std::vector<float>& triangles) {
    triangles.clear();
    TessContext ctx;
    ctx.triangles = &triangles;
    GLUtesselator* tess = gluNewTess();
    // If GLU cannot make a tessellator, the call reports its out-of-memory code and leaves the
    // triangles empty.
    if (!tess) return GLU_OUT_OF_MEMORY;
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<GluCallback>(onBegin));
    gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<GluCallback>(onEnd));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<GluCallback>(onVertex));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<GluCallback>(onEdgeFlag));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<GluCallback>(onCombine));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<GluCallback>(onError));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, gluWindingOf(winding));
    // Outlines lie in the xy plane; a fixed normal keeps orientation stable.
    gluTessNormal(tess, 0, 0, 1);

    gluTessBeginPolygon(tess, &ctx);
    for (size_t c = 0; c < contours; ++c) {
        const uint32_t n = contourSizes[c];
        const float* points = xyz;
        // The pointer moves past each contour before the size check, so a skipped contour's points
        // are still stepped over. With sizes {2, 4}, the first contour skips 6 floats and the
        // second starts at xyz + 6.
        xyz += size_t(n) * 3;
        if (n < 3) continue;
        gluTessBeginContour(tess);
        for (uint32_t i = 0; i < n; ++i) {
            GLdouble* v = store(ctx, points[3 * i], points[3 * i + 1], points[3 * i + 2]);
            gluTessVertex(tess, v, v);
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);

    // Partial output is discarded, so callers never see triangles together with an error.
    if (ctx.error) triangles.clear();
    return ctx.error;
}
