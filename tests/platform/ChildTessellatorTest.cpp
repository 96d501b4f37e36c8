#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <thread>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "FillTestShapes.h"
#include "LogCapture.h"
#include "TestWindow.h"
#include "ofChildTessellator.h"
#include "ofTessellator.h"

namespace {

using fill_test_shapes::squaresInARow;

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

ofPolyline circle(float cx, float cy, float r, int points, bool clockwise = true) {
    ofPolyline line;
    for (int i = 0; i < points; ++i) {
        const double a = (clockwise ? 1 : -1) * 2 * M_PI * i / points;
        line.addVertex(cx + r * float(std::cos(a)), cy + r * float(std::sin(a)));
    }
    return line;
}

// A star {points/turns}: every edge crosses 2 x (turns - 1) others.
ofPolyline star(int points, int turns, float r) {
    ofPolyline line;
    for (int i = 0; i < points; ++i) {
        const double a = 2 * M_PI * double(int64_t(i) * turns % points) / points;
        line.addVertex(200 + r * float(std::cos(a)), 100 + r * float(std::sin(a)));
    }
    return line;
}


// The processes whose parent is this one, living or not yet reaped.
std::vector<pid_t> children() {
    std::vector<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // pid (comm) state ppid ...: the command may hold spaces and brackets.
        std::istringstream rest(line.substr(line.rfind(')') + 2));
        char state;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == getpid()) found.push_back(pid_t(std::stol(name)));
    }
    return found;
}

}  // namespace

// The child fills with the same code, so its triangles are those of the
// in-process fill to the bit, for every winding rule, crossing and
// overlapping contours, and contours too short to fill.
TEST(ChildTessellator, FillsExactlyAsInProcess) {
    const std::vector<ofPolyline> ring = {circle(200, 150, 100, 360), circle(200, 150, 60, 360)};
    const std::vector<ofPolyline> overlapping = {circle(100, 100, 50, 90), circle(140, 100, 50, 90),
                                                 circle(120, 100, 30, 90, false)};
    const std::vector<ofPolyline> crossing = {star(41, 20, 90)};
    std::vector<ofPolyline> withShortOnes = {star(5, 2, 50)};
    withShortOnes.push_back(ofPolyline());
    withShortOnes.push_back(circle(0, 0, 10, 2));
    const std::vector<ofPolyline> nothing;
    const std::vector<ofPolyline> manySquares = squaresInARow(300);
    std::vector<ofChildFillJob> jobs;
    for (ofPolyWindingMode winding : {OF_POLY_WINDING_ODD, OF_POLY_WINDING_NONZERO, OF_POLY_WINDING_POSITIVE,
                                      OF_POLY_WINDING_NEGATIVE, OF_POLY_WINDING_ABS_GEQ_TWO})
        for (const std::vector<ofPolyline>* outlines : {&ring, &overlapping, &crossing, &std::as_const(withShortOnes)})
            jobs.push_back({outlines, winding});
    jobs.push_back({&nothing, OF_POLY_WINDING_ODD});
    jobs.push_back({&manySquares, OF_POLY_WINDING_NONZERO});

    const uint64_t inProcessBefore = ofTessellationsMade();
    const ofChildFill fill = ofTessellateInChild(jobs, Clock::now() + milliseconds(20000));
    ASSERT_EQ(fill.outcome, ofChildFill::Filled) << fill.error;
    EXPECT_EQ(ofTessellationsMade(), inProcessBefore);
    ASSERT_EQ(fill.meshes.size(), jobs.size());
    size_t nonEmpty = 0;
    for (size_t i = 0; i < jobs.size(); ++i) {
        SCOPED_TRACE("job " + std::to_string(i));
        const std::vector<glm::vec3> expected = ofTessellate(*jobs[i].outlines, jobs[i].winding).getVertices();
        const std::vector<glm::vec3>& got = fill.meshes[i].getVertices();
        EXPECT_EQ(fill.meshes[i].getMode(), OF_PRIMITIVE_TRIANGLES);
        ASSERT_EQ(got.size(), expected.size());
        EXPECT_TRUE(std::equal(got.begin(), got.end(), expected.begin()));
        nonEmpty += !got.empty();
    }
    // Only the empty job and the rules that select nothing of a contour fill nothing.
    EXPECT_GE(nonEmpty, 15u);
    EXPECT_NEAR(fill.meshes.back().getTriangleArea(), 300.0f, 0.01f);
    EXPECT_TRUE(children().empty());
}

// A fill still running at the deadline, or once it has used up its
// processor time, is abandoned there: the call returns, the child is gone,
// and no triangles come back; which of the two ended it is told apart. 16 000
// squares in a row keep GLU busy for many seconds.
TEST(ChildTessellator, AFillPastTheDeadlineIsAbandoned) {
    const std::vector<ofPolyline> squares = squaresInARow(16000);
    struct Case {
        const char* name;
        std::string program;
        milliseconds wait;
        std::chrono::nanoseconds processorTime;
        ofChildFill::Outcome outcome;
        double seconds;  // the call returns sooner than this
    };
    const std::chrono::nanoseconds unlimited = std::chrono::nanoseconds::max();
    const Case cases[] = {
        {"slow fill", ofChildFillProgram(), milliseconds(200), unlimited, ofChildFill::PastDeadline, 5},
        {"slow fill out of processor time", ofChildFillProgram(), milliseconds(20000), milliseconds(200),
         ofChildFill::OutOfProcessorTime, 5},
        // Whole seconds of processor time count: the fill ends at 1.2 s of
        // them, long before the deadline, however busy the machine is.
        {"slow fill out of more than a second of processor time", ofChildFillProgram(), milliseconds(60000),
         milliseconds(1200), ofChildFill::OutOfProcessorTime, 30},
        // A program that never answers (it sleeps for as many seconds as our
        // pid) uses no processor time: the deadline ends it.
        {"silent program", "/bin/sleep", milliseconds(200), milliseconds(200), ofChildFill::PastDeadline, 5},
        {"deadline already passed", ofChildFillProgram(), milliseconds(-1), unlimited, ofChildFill::PastDeadline, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = Clock::now();
        const ofChildFill fill =
            ofTessellateInChild({{&squares, OF_POLY_WINDING_ODD}}, start + c.wait, c.processorTime, c.program);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        EXPECT_EQ(fill.outcome, c.outcome) << fill.error << " after " << seconds << " s";
        EXPECT_TRUE(fill.meshes.empty());
        // The deadline or the processor time on a busy machine, and the
        // moment it takes to end the child; not the fill's many seconds.
        EXPECT_LT(seconds, c.seconds);
        EXPECT_TRUE(children().empty());
    }
}

// A fill program that starts programs of its own (a script standing in for
// velmar-fill) takes them along when it is ended: the child leads a process
// group of its own, and the whole group is killed.
TEST(ChildTessellator, WhatTheFillProgramStartedEndsWithIt) {
    const std::vector<ofPolyline> ring = {circle(200, 150, 100, 36), circle(200, 150, 60, 36)};
    testing_support::TempDir dir;
    const std::string started = dir.file("started");
    const std::string program = dir.file("fill-script");
    // Starts a long sleep, writes down its pid once it runs, and never answers.
    std::ofstream(program) << "#!/bin/sh\nsleep 1000 &\necho $! > " << started << ".tmp\nmv " << started << ".tmp "
                           << started << "\nwait\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    // The stop below ends the fill as soon as the script has started its sleep.
    std::atomic<bool> stop{false};
    std::thread stopper([&] {
        const auto until = Clock::now() + std::chrono::seconds(60);
        while (!std::filesystem::exists(started) && Clock::now() < until)
            std::this_thread::sleep_for(milliseconds(5));
        stop = true;
    });
    const ofChildFill fill = ofTessellateInChild({{&ring, OF_POLY_WINDING_ODD}}, Clock::now() + std::chrono::seconds(60),
                                                 milliseconds(20000), program, &stop);
    stopper.join();
    EXPECT_EQ(fill.outcome, ofChildFill::PastDeadline) << fill.error;
    pid_t sleeper = 0;
    std::ifstream(started) >> sleeper;
    ASSERT_GT(sleeper, 0) << "the script did not start its sleep";
    // Gone, or a zombie left for whoever adopted it: not running on.
    auto running = [&] {
        std::ifstream stat("/proc/" + std::to_string(sleeper) + "/stat");
        std::string line;
        if (!std::getline(stat, line)) return false;
        return line.substr(line.rfind(')') + 2, 1) != "Z";
    };
    const auto until = Clock::now() + std::chrono::seconds(20);
    while (running() && Clock::now() < until) std::this_thread::sleep_for(milliseconds(10));
    EXPECT_FALSE(running()) << "the sleep " << sleeper << " started by the fill program still runs";
    if (running()) kill(sleeper, SIGKILL);
    EXPECT_TRUE(children().empty());
}

// A fill program that cannot be started, or that ends without answering,
// is a failure that says why; the log shows nothing else.
TEST(ChildTessellator, AProgramThatDoesNotAnswerIsAFailureThatSaysWhy) {
    const std::vector<ofPolyline> ring = {circle(200, 150, 100, 36), circle(200, 150, 60, 36)};
    const std::string missing = (std::filesystem::temp_directory_path() / "no-such-dir" / "velmar-fill").string();
    struct Case {
        const char* name;
        std::string program;
        std::string error;
    };
    const Case cases[] = {
        {"missing", missing, "cannot start " + missing + ": No such file or directory"},
        {"ends at once", "/bin/true", "/bin/true gave no answer: it ended with status 0"},
        {"fails at once", "/bin/false", "/bin/false gave no answer: it ended with status 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::LogCapture log;
        const ofChildFill fill = ofTessellateInChild({{&ring, OF_POLY_WINDING_ODD}}, Clock::now() + milliseconds(20000),
                                                      milliseconds(20000), c.program);
        EXPECT_EQ(fill.outcome, ofChildFill::Failed);
        EXPECT_EQ(fill.error, c.error);
        EXPECT_TRUE(fill.meshes.empty());
        EXPECT_TRUE(log.lines().empty()) << log.text();
        EXPECT_TRUE(children().empty());
    }
}
