#pragma once
// A thread of the test that wakes every period, as a sound output's thread
// does, and keeps when it woke: what the machine let a thread like it do. A
// stall of the whole process (a loaded machine, the thread checker's own
// pauses) shows as a silence of this clock, so a test can tell a pause its
// object made from one the machine made.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace testing_support {

class MachineClock {
public:
    using Clock = std::chrono::steady_clock;

    explicit MachineClock(std::chrono::duration<double> period)
        : period(period), ticks(20000), thread([this] { run(); }) {}
    ~MachineClock() {
        stopping = true;
        thread.join();
    }

    // How long this clock was silent, beyond one period, at the longest
    // between two of its ticks within the stretch from `from` to `to`: the
    // part of a pause there that the machine, not the object, made.
    double longestStallWithin(Clock::time_point from, Clock::time_point to) const {
        double longest = 0;
        forEachSilence(from, to, [&](double silence) { longest = std::max(longest, silence); });
        return std::max(0.0, longest - period.count());
    }

    // The silences beyond one period within the stretch, added up: how far
    // the machine held back a thread like this one there in all.
    double totalStallWithin(Clock::time_point from, Clock::time_point to) const {
        double total = 0;
        forEachSilence(from, to, [&](double silence) { total += std::max(0.0, silence - period.count()); });
        return total;
    }

private:
    template <class F>
    void forEachSilence(Clock::time_point from, Clock::time_point to, F&& silence) const {
        const size_t n = count.load(std::memory_order_acquire);
        Clock::time_point previous = from;
        const auto firstAfter = std::upper_bound(ticks.begin(), ticks.begin() + long(n), from);
        for (size_t i = size_t(firstAfter - ticks.begin()); i <= n; ++i) {
            // After its last tick, the clock has been silent up to the stretch's end.
            const Clock::time_point tick = i < n ? ticks[i] : to;
            const Clock::time_point until = std::min(tick, to);
            silence(std::chrono::duration<double>(until - previous).count());
            if (tick >= to) break;
            previous = tick;
        }
    }

    void run() {
        const auto step = std::chrono::duration_cast<Clock::duration>(period);
        auto next = Clock::now();
        while (!stopping) {
            std::this_thread::sleep_until(next);
            const auto now = Clock::now();
            const size_t i = count.load(std::memory_order_relaxed);
            if (i < ticks.size()) {
                ticks[i] = now;
                count.store(i + 1, std::memory_order_release);
            }
            // Late by more than a period: the schedule restarts from now rather
            // than making up the missed ticks, so a stall shows as one silence.
            next = std::max(next + step, now);
        }
    }

    const std::chrono::duration<double> period;
    std::vector<Clock::time_point> ticks;
    std::atomic<size_t> count{0};
    std::atomic<bool> stopping{false};
    std::thread thread;
};

}  // namespace testing_support
