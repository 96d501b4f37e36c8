// Outlines whose fill costs GLU a known amount: the fill tests' workload.
#pragma once

#include <vector>

#include "ofPolyline.h"

namespace fill_test_shapes {

// `count` unit squares two units apart in a row along x, each its own
// outline: GLU needs many seconds for 16 000.
inline std::vector<ofPolyline> squaresInARow(int count) {
    std::vector<ofPolyline> squares;
    for (int i = 0; i < count; ++i) {
        ofPolyline square;
        for (glm::vec2 corner : {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)})
            square.addVertex(float(2 * i) + corner.x, corner.y);
        squares.push_back(square);
    }
    return squares;
}

}  // namespace fill_test_shapes
