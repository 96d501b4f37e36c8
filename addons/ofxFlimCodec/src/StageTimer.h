#pragma once
// Adds the time from construction to destruction to a running total.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <type_traits>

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

// The same for a total in nanoseconds that another thread may read meanwhile.
class SharedStageTimer {
public:
    explicit SharedStageTimer(std::atomic<int64_t>& totalNs) : total(totalNs), started(std::chrono::steady_clock::now()) {}
    ~SharedStageTimer() {
        total.fetch_add(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started)
                            .count(),
                        std::memory_order_relaxed);
    }
    SharedStageTimer(const SharedStageTimer&) = delete;
    SharedStageTimer& operator=(const SharedStageTimer&) = delete;

private:
    std::atomic<int64_t>& total;
    std::chrono::steady_clock::time_point started;
};

// Runs f, adding its time to total; returns what f returns.
template <typename Total, typename F>
auto timed(Total& total, F&& f) {
    using Timer = std::conditional_t<std::is_same_v<Total, double>, StageTimer, SharedStageTimer>;
    Timer timer(total);
    return f();
}
