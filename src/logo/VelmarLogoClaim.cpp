/*
 * Computes the rectangle around every vertex of a list's filled outlines that have three points or
 * more; the first such vertex seeds a zero-sized box and each later one grows it.
 */
#include "VelmarLogoClaim.h"

ofRectangle VelmarLogoClaim::getBounds(const std::vector<ofPath>& paths) {
    ofRectangle box(0, 0, 0, 0);
    bool first = true;
    for (const ofPath& path : paths) {
        // Unfilled paths and outlines under three points give the tessellation no vertices.
        if (!path.isFilled()) continue;
        for (const ofPolyline& outline : path.getOutline()) {
            if (outline.size() < 3) continue;
            for (const glm::vec3& v : outline) {
                // Seeding from the first vertex, not from the initial (0,0,0,0), keeps the origin
                // out of the box unless a vertex lies there.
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
