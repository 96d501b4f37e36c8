#include "VelmarLogoClaim.h"

#include "ofTessellator.h"

ofRectangle VelmarLogoClaim::getBounds(const std::vector<ofPath>& paths) {
    ofRectangle box(0, 0, 0, 0);
    bool first = true;
    for (const ofPath& path : paths) {
        // Unfilled paths and outlines under three points give the tessellation no vertices.
        if (!path.isFilled()) continue;
        for (const ofPolyline& outline : path.getOutline()) {
            if (outline.size() < 3) continue;
            for (const glm::vec3& v : outline) {
                if (first) {
                    box.set(v.x, v.y, 0, 0);
                    first = false;
                } else {
                    box.growToInclude(v.x, v.y);
                }
            }
        }
    }
    return box;
}

uint64_t VelmarLogoClaim::measureTessellationWork(uint64_t limit) const {
    uint64_t total = 0;
    for (const std::vector<ofPath>& list : paths) {
        for (const ofPath& path : list) {
            if (!path.isFilled()) continue;
            // The pairs left to examine before the total passes the limit.
            const ofTessellationWork work = ofMeasureTessellation(path.getOutline(), limit - total + 1);
            total += work.edgePairs + uint64_t(work.points) * work.crossings;
            if (!work.complete || total > limit) return total;
        }
    }
    return total;
}
