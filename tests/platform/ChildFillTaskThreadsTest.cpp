#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "FillTestShapes.h"
#include "ofChildFillTask.h"
#include "ofTessellator.h"

namespace {

using fill_test_shapes::squaresInARow;

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

ofPolyline circle(float cx, float cy, float r, int points) {
    ofPolyline line;
    for (int i = 0; i < points; ++i) {
        const double a = 2 * M_PI * i / points;
        line.addVertex(cx + r * float(std::cos(a)), cy + r * float(std::sin(a)));
    }
    return line;
}


}  // namespace

// The fill runs on the task's thread while the owner goes on; the owner looks
// in without waiting and takes the triangles the in-process fill gives.
TEST(ChildFillTaskThreads, FillsWhileTheOwnerGoesOn) {
    const std::vector<ofPolyline> ring = {circle(200, 150, 100, 360), circle(200, 150, 60, 360)};
    ofChildFillTask task({{&ring, OF_POLY_WINDING_ODD}}, std::chrono::seconds(20), std::chrono::seconds(60),
                         ofChildFillProgram());
    const auto until = Clock::now() + std::chrono::seconds(60);
    int looks = 0;
    while (!task.wait(std::chrono::nanoseconds(0)) && Clock::now() < until) {
        ++looks;
        std::this_thread::sleep_for(milliseconds(1));
    }
    ofChildFill fill = task.take();
    ASSERT_EQ(fill.outcome, ofChildFill::Filled) << fill.error << " after " << looks << " looks";
    ASSERT_EQ(fill.meshes.size(), 1u);
    const std::vector<glm::vec3> expected = ofTessellate(ring, OF_POLY_WINDING_ODD).getVertices();
    const std::vector<glm::vec3>& got = fill.meshes[0].getVertices();
    ASSERT_EQ(got.size(), expected.size());
    EXPECT_TRUE(std::equal(got.begin(), got.end(), expected.begin()));
}

// A task given up while its fill runs (the claim changed) ends the child at
// once rather than waiting out the fill's many seconds or its deadline.
TEST(ChildFillTaskThreads, ATaskGivenUpEndsItsFillAtOnce) {
    const std::vector<ofPolyline> squares = squaresInARow(16000);
    auto task = std::make_unique<ofChildFillTask>(std::vector<ofChildFillJob>{{&squares, OF_POLY_WINDING_ODD}},
                                                  std::chrono::seconds(60), std::chrono::seconds(60),
                                                  ofChildFillProgram());
    EXPECT_FALSE(task->wait(milliseconds(100)));
    const auto start = Clock::now();
    task.reset();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_LT(seconds, 10.0) << "the task waited for its fill";
}
