/*
 * Fills outlines by flattening their points into one float array with a count per outline, passing
 * both to ofGluTessellate, and copying the returned corners into a triangle mesh. An atomic counts
 * the fills. The measuring half builds one edge per consecutive point pair, closing each outline,
 * and sorts the edges by left x. It then sweeps along x, counting overlapping pairs and the pairs
 * that touch or cross, until the caller's pair limit is reached.
 */
#include "ofTessellator.h"

#include <GL/glu.h>

#include <algorithm>
#include <atomic>

#include "ofGluTessellation.h"
#include "ofLog.h"

namespace {
std::atomic<uint64_t> tessellationsMade{0};
}  // namespace

void ofLogTessellationError(unsigned gluError) {
    ofLogError("ofTessellator") << "tessellation failed: " << reinterpret_cast<const char*>(gluErrorString(gluError));
}

ofMesh ofTessellate(const std::vector<ofPolyline>& outlines, ofPolyWindingMode winding) {
    ++tessellationsMade;
    std::vector<float> xyz;
    std::vector<uint32_t> sizes;
    for (const ofPolyline& outline : outlines) {
        sizes.push_back(uint32_t(outline.size()));
        for (const glm::vec3& p : outline) xyz.insert(xyz.end(), {p.x, p.y, p.z});
    }
    std::vector<float> triangles;
    ofMesh mesh(OF_PRIMITIVE_TRIANGLES);
    // Non-zero means GLU failed, and the caller gets the empty triangle mesh without any corners
    // added.
    if (const unsigned error = ofGluTessellate(xyz.data(), sizes.data(), sizes.size(), winding, triangles)) {
        ofLogTessellationError(error);
        return mesh;
    }
    ofAddTriangleCorners(mesh, triangles);
    return mesh;
}

void ofAddTriangleCorners(ofMesh& mesh, const std::vector<float>& xyz) {
    std::vector<glm::vec3>& vertices = mesh.getVertices();
    vertices.reserve(vertices.size() + xyz.size() / 3);
    // The i + 2 < size test drops a trailing partial triple, so 7 floats give 2 corners.
    for (size_t i = 0; i + 2 < xyz.size(); i += 3) vertices.emplace_back(xyz[i], xyz[i + 1], xyz[i + 2]);
}

uint64_t ofTessellationsMade() { return tessellationsMade; }

namespace {

struct SweepEdge {
    glm::dvec2 a, b;
    double xMin, xMax, yMin, yMax;
    size_t contour, index, contourSize;
};

// Sign of the turn from a-b to a-c: 1 left, -1 right, 0 in line.
int turn(const glm::dvec2& a, const glm::dvec2& b, const glm::dvec2& c) {
    // Cross product of a-b and a-c. For example, a(0,0), b(1,0) and c(0,1) give 1, a left turn.
    const double cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    return (cross > 0) - (cross < 0);
}

// Consecutive edges of one contour share a corner; that is no crossing.
bool neighbours(const SweepEdge& e, const SweepEdge& f) {
    if (e.contour != f.contour) return false;
    const size_t d = e.index > f.index ? e.index - f.index : f.index - e.index;
    // Covers the wrap-around case: in a 4-point contour, edges 0 and 3 differ by 3, and 3 + 1 ==
    // 4, so the closing edge neighbours the first.
    return d == 1 || d + 1 == e.contourSize;
}

// Closed segments whose boxes overlap meet when neither lies wholly on one side of the other.
bool meet(const SweepEdge& e, const SweepEdge& f) {
    if (e.yMax < f.yMin || f.yMax < e.yMin) return false;
    // A zero turn passes, so touching and collinear overlaps count as meeting. No x test is needed
    // because the sweep only pairs edges whose x ranges overlap.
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
        // Index within outlines, skipped outlines included, taken from the element's address in
        // the vector.
        const size_t contour = &outline - outlines.data();
        for (size_t i = 0; i < n; ++i) {
            const glm::dvec2 a(outline[i].x, outline[i].y), b(outline[(i + 1) % n].x, outline[(i + 1) % n].y);
            edges.push_back({a, b, std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y),
                             contour, i, n});
        }
    }
    // After sorting, every active edge starts at or left of the current one, so it overlaps in x
    // unless it ends before the current one starts.
    std::sort(edges.begin(), edges.end(), [](const SweepEdge& e, const SweepEdge& f) { return e.xMin < f.xMin; });

    // Edges the sweep still crosses; those it has passed leave as they are met.
    std::vector<const SweepEdge*> active;
    for (const SweepEdge& edge : edges) {
        for (size_t i = 0; i < active.size();) {
            const SweepEdge& other = *active[i];
            // Strictly before, so a shared x boundary still pairs. Removal swaps in the last
            // entry, so i stays put and order is lost.
            if (other.xMax < edge.xMin) {
                active[i] = active.back();
                active.pop_back();
                continue;
            }
            // Checked before counting, so edgePairs never exceeds pairLimit; a limit of 0 stops at
            // the first pair.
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
