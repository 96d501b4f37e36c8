#pragma once
// Adds the time from construction to destruction to a running total (seconds).
#include <chrono>

class StageTimer {
public:
    explicit StageTimer(double& total) : total(total), started(std::chrono::steady_clock::now()) {}
    ~StageTimer() { total += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); }
    StageTimer(const StageTimer&) = delete;
    StageTimer& operator=(const StageTimer&) = delete;

private:
    double& total;
    std::chrono::steady_clock::time_point started;
};

// Runs f, adding its time to total; returns what f returns.
template <typename F>
auto timed(double& total, F&& f) {
    StageTimer timer(total);
    return f();
}
