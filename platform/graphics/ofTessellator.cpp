#include "ofTessellator.h"

#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <deque>

#include "ofLog.h"

#ifndef CALLBACK
#define CALLBACK
#endif

namespace {

struct TessContext {
    ofMesh mesh{OF_PRIMITIVE_TRIANGLES};
    // Vertex storage handed to GLU must stay put until gluTessEndPolygon.
    std::deque<std::array<GLdouble, 3>> coordinates;
    bool failed = false;
    GLenum error = 0;
};

GLdouble* store(TessContext& ctx, double x, double y, double z) {
    ctx.coordinates.push_back({x, y, z});
    return ctx.coordinates.back().data();
}

void CALLBACK onBegin(GLenum, void*) {}
void CALLBACK onEnd(void*) {}
// Its presence makes GLU emit separate triangles only (no fans or strips).
void CALLBACK onEdgeFlag(GLboolean, void*) {}

void CALLBACK onVertex(void* vertex, void* user) {
    auto* ctx = static_cast<TessContext*>(user);
    const GLdouble* v = static_cast<const GLdouble*>(vertex);
    ctx->mesh.addVertex(glm::vec3(float(v[0]), float(v[1]), float(v[2])));
}

void CALLBACK onCombine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* user) {
    auto* ctx = static_cast<TessContext*>(user);
    *out = store(*ctx, coords[0], coords[1], coords[2]);
}

void CALLBACK onError(GLenum error, void* user) {
    auto* ctx = static_cast<TessContext*>(user);
    ctx->failed = true;
    ctx->error = error;
}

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

ofMesh ofTessellate(const std::vector<ofPolyline>& outlines, ofPolyWindingMode winding) {
    TessContext ctx;
    GLUtesselator* tess = gluNewTess();
    if (!tess) {
        ofLogError("ofTessellator") << "could not create a tessellator";
        return ctx.mesh;
    }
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
    for (const ofPolyline& outline : outlines) {
        if (outline.size() < 3) continue;
        gluTessBeginContour(tess);
        for (const glm::vec3& p : outline) {
            GLdouble* v = store(ctx, p.x, p.y, p.z);
            gluTessVertex(tess, v, v);
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);

    if (ctx.failed) {
        ofLogError("ofTessellator") << "tessellation failed: "
                                    << reinterpret_cast<const char*>(gluErrorString(ctx.error));
        ctx.mesh.clear();
    }
    return ctx.mesh;
}

namespace {

struct SweepEdge {
    glm::dvec2 a, b;
    double xMin, xMax, yMin, yMax;
    size_t contour, index, contourSize;
};

// Sign of the turn from a-b to a-c: 1 left, -1 right, 0 in line.
int turn(const glm::dvec2& a, const glm::dvec2& b, const glm::dvec2& c) {
    const double cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    return (cross > 0) - (cross < 0);
}

// Consecutive edges of one contour share a corner; that is no crossing.
bool neighbours(const SweepEdge& e, const SweepEdge& f) {
    if (e.contour != f.contour) return false;
    const size_t d = e.index > f.index ? e.index - f.index : f.index - e.index;
    return d == 1 || d + 1 == e.contourSize;
}

// Closed segments whose boxes overlap meet when neither lies wholly on one side of the other.
bool meet(const SweepEdge& e, const SweepEdge& f) {
    if (e.yMax < f.yMin || f.yMax < e.yMin) return false;
    return turn(e.a, e.b, f.a) * turn(e.a, e.b, f.b) <= 0 && turn(f.a, f.b, e.a) * turn(f.a, f.b, e.b) <= 0;
}

}  // namespace

ofTessellationWork ofMeasureTessellation(const std::vector<ofPolyline>& outlines, uint64_t pairLimit) {
    ofTessellationWork work;
    std::vector<SweepEdge> edges;
    for (const ofPolyline& outline : outlines) {
        const size_t n = outline.size();
        // The tessellator skips these too, and closes every contour.
        if (n < 3) continue;
        work.points += n;
        const size_t contour = &outline - outlines.data();
        for (size_t i = 0; i < n; ++i) {
            const glm::dvec2 a(outline[i].x, outline[i].y), b(outline[(i + 1) % n].x, outline[(i + 1) % n].y);
            edges.push_back({a, b, std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y),
                             contour, i, n});
        }
    }
    std::sort(edges.begin(), edges.end(), [](const SweepEdge& e, const SweepEdge& f) { return e.xMin < f.xMin; });

    // Edges the sweep still crosses; those it has passed leave as they are met.
    std::vector<const SweepEdge*> active;
    for (const SweepEdge& edge : edges) {
        for (size_t i = 0; i < active.size();) {
            const SweepEdge& other = *active[i];
            if (other.xMax < edge.xMin) {
                active[i] = active.back();
                active.pop_back();
                continue;
            }
            if (work.edgePairs == pairLimit) {
                work.complete = false;
                return work;
            }
            ++work.edgePairs;
            if (!neighbours(edge, other) && meet(edge, other)) ++work.crossings;
            ++i;
        }
        active.push_back(&edge);
    }
    return work;
}
