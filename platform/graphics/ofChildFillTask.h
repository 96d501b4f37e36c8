#pragma once
// A child fill (ofTessellateInChild) run on a thread of its own, so that
// whoever asked can go on with its frames and look in now and then. The jobs'
// outlines must stay where they are until the task is destroyed. Destroying
// the task ends the child within a few milliseconds and waits for the thread.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ofChildTessellator.h"

class ofChildFillTask {
public:
    // Starts the fill at once; `processorTime` and `patience` (from now) are
    // ofTessellateInChild's processor time and deadline. A thread that cannot
    // start ends the fill at once as Failed, the error saying why.
    ofChildFillTask(std::vector<ofChildFillJob> jobs, std::chrono::nanoseconds processorTime,
                    std::chrono::nanoseconds patience, std::string program);
    ~ofChildFillTask();
    ofChildFillTask(const ofChildFillTask&) = delete;
    ofChildFillTask& operator=(const ofChildFillTask&) = delete;

    // True once the fill has its outcome, waiting at most `upTo` for it.
    bool wait(std::chrono::nanoseconds upTo);
    // The outcome, once wait said it is there; the meshes are moved out.
    ofChildFill take();

private:
    void run(std::chrono::steady_clock::time_point deadline, std::chrono::nanoseconds processorTime);

    // Set before the thread starts, read by it alone afterwards.
    std::vector<ofChildFillJob> jobs;
    std::string program;
    std::atomic<bool> stop{false};
    // Guarded by lock: written once by the thread, then read by the owner.
    std::mutex lock;
    std::condition_variable finished;
    bool done_locked = false;
    ofChildFill result_locked;

    std::thread worker;
};
