#pragma once
// Fills outlines exactly as ofTessellate does, but in a child process
// (velmar-fill, beside the running executable) that is killed at a deadline.
// GLU's time cannot be told from the outlines (thousands of small shapes in a
// row along x cost it minutes, the same shapes on a grid a tenth of a second)
// and a call into it cannot be stopped, so whoever must not wait longer than
// the deadline fills this way. Nothing outlives the call: the child runs in
// its own process group, which is killed (the child reaped) before the call
// returns, and the child dies with the calling thread.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "ofGraphicsConstants.h"
#include "ofMesh.h"
#include "ofPolyline.h"

struct ofChildFillJob {
    const std::vector<ofPolyline>* outlines;
    ofPolyWindingMode winding;
};

struct ofChildFill {
    enum Outcome {
        Filled,        // meshes holds one mesh per job, as ofTessellate would give it
        OutOfProcessorTime,  // the child used up its processor time before it had answered
        PastDeadline,        // the child had not answered by the deadline, or the caller stopped it
        Failed,              // the child could not be started or did not answer; error says why
    };
    Outcome outcome = Failed;
    std::vector<ofMesh> meshes;
    std::string error;
};

// How many fill programs this process has started. For tests and diagnostics.
uint64_t ofChildFillsStarted();

// The fill program beside the running executable.
std::string ofChildFillProgram();

// Returns once every job is filled, or once the child has used up
// `processorTime` (OutOfProcessorTime), the deadline has come or `stop` is
// set (PastDeadline), whichever comes first, plus the few milliseconds it
// takes to end the child. The processor time is what the fill itself costs,
// the same on a busy machine as on an idle one; the deadline bounds the wait
// when the machine is so busy that the child hardly runs. A job GLU gives up
// on is logged as ofTessellate logs it and gets an empty mesh.
ofChildFill ofTessellateInChild(const std::vector<ofChildFillJob>& jobs, std::chrono::steady_clock::time_point deadline,
                                std::chrono::nanoseconds processorTime = std::chrono::nanoseconds::max(),
                                const std::string& program = ofChildFillProgram(),
                                const std::atomic<bool>* stop = nullptr);
