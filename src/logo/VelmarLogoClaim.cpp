#include "VelmarLogoClaim.h"

ofRectangle VelmarLogoClaim::getBounds(const std::vector<ofPath>& paths) {
    ofRectangle box(0, 0, 0, 0);
    bool first = true;
    for (const ofPath& path : paths) {
        for (const glm::vec3& v : path.getTessellation().getVertices()) {
            if (first) {
                box.set(v.x, v.y, 0, 0);
                first = false;
            } else {
                box.growToInclude(v.x, v.y);
            }
        }
    }
    return box;
}
