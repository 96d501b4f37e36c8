/*
 * Runs ofTessellateInChild on a worker thread and passes its outcome to the owner through a
 * mutex-guarded slot and a condition variable. The thread stores the result and signals once. wait
 * waits for that signal with a timeout, take moves the result out, and the destructor raises the
 * stop flag and joins the thread.
 */
#include "ofChildFillTask.h"

#include <utility>

#include "ofThreadStart.h"

ofChildFillTask::ofChildFillTask(std::vector<ofChildFillJob> jobs_, std::chrono::nanoseconds processorTime,
                                 std::chrono::nanoseconds patience, std::string program_)
    : jobs(std::move(jobs_)), program(std::move(program_)) {
    // The deadline is fixed here, at construction, not when the thread starts running.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    std::string failure;
    if (ofStartThread(worker, "child fill", [this, deadline, processorTime] { run(deadline, processorTime); },
                      failure))
        return;
    // No thread, no child: the fill has failed before it began.
    std::lock_guard<std::mutex> guard(lock);
    result_locked.outcome = ofChildFill::Failed;
    result_locked.error = failure;
    done_locked = true;
}

ofChildFillTask::~ofChildFillTask() {
    stop = true;
    if (worker.joinable()) worker.join();
}

void ofChildFillTask::run(std::chrono::steady_clock::time_point deadline, std::chrono::nanoseconds processorTime) {
    // The child dies with the thread that started it, and this thread waits for it.
    ofChildFill fill = ofTessellateInChild(jobs, deadline, processorTime, program, &stop);
    std::lock_guard<std::mutex> guard(lock);
    result_locked = std::move(fill);
    done_locked = true;
    finished.notify_all();
}

bool ofChildFillTask::wait(std::chrono::nanoseconds upTo) {
    std::unique_lock<std::mutex> guard(lock);
    // The predicate covers a result stored before the wait began as well as spurious wakeups.
    return finished.wait_for(guard, upTo, [this] { return done_locked; });
}

ofChildFill ofChildFillTask::take() {
    std::lock_guard<std::mutex> guard(lock);
    return std::move(result_locked);
}
