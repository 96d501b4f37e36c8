#include "ofTessellator.h"

#include <GL/glu.h>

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
