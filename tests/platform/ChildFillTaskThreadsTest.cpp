#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "TestWindow.h"
#include "ThreadStartFault.h"
#include "ofChildFillTask.h"
#include "ofTessellator.h"

namespace {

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

// A task given up while its fill runs (the claim changed, the window closes)
// ends the child at once rather than waiting for its answer or its
// deadline: a fill that would answer only at its deadline a minute away ends
// within a moment.
TEST(ChildFillTaskThreads, ATaskGivenUpEndsItsFillAtOnce) {
    testing_support::TempDir dir;
    const std::string program = dir.file("silent-fill");
    std::ofstream(program) << "#!/bin/sh\nexec sleep 600\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    const std::vector<ofPolyline> ring = {circle(200, 150, 100, 360)};
    auto task = std::make_unique<ofChildFillTask>(std::vector<ofChildFillJob>{{&ring, OF_POLY_WINDING_ODD}},
                                                  std::chrono::seconds(60), std::chrono::seconds(60), program);
    ASSERT_FALSE(task->wait(milliseconds(300))) << "the fill ended: " << task->take().error;
    const auto start = Clock::now();
    task.reset();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_LT(seconds, 3.0) << "the task waited " << seconds << " s for a fill that answers only at its deadline (60 s)";
}

// With no thread to run it on (the process limit) the fill fails at once,
// saying why, and starts no child.
TEST(ChildFillTaskThreads, WithoutAThreadTheFillFailsAtOnceSayingWhy) {
    const std::vector<ofPolyline> ring = {circle(200, 150, 100, 360)};
    const uint64_t started = ofChildFillsStarted();
    testing_support::FailingThreadStarts failing({"child fill"});
    ofChildFillTask task({{&ring, OF_POLY_WINDING_ODD}}, std::chrono::seconds(20), std::chrono::seconds(60),
                         ofChildFillProgram());
    ASSERT_TRUE(task.wait(std::chrono::nanoseconds(0)));
    const ofChildFill fill = task.take();
    EXPECT_EQ(fill.outcome, ofChildFill::Failed);
    EXPECT_EQ(fill.error, "cannot start the child fill thread: Resource temporarily unavailable");
    EXPECT_TRUE(fill.meshes.empty());
    EXPECT_EQ(ofChildFillsStarted(), started);
    EXPECT_EQ(failing.count(), 1);
}
