// Event dispatch cost: every input event and every frame goes through it.
#include <benchmark/benchmark.h>

#include "ofEvents.h"

namespace {
struct Sink {
    int count = 0;
    // With v = 1, count grows by one per notification.
    void on(int& v) { count += v; }
    bool onBool(int&) { return false; }
};

void BM_NotifyTenListeners(benchmark::State& state) {
    ofEvent<int> event;
    Sink sinks[10];
    for (int i = 0; i < 10; ++i) {
        // Odd indices register the void listener, even ones the bool listener, at priorities 0,
        // 10, … 90, so a single notify passes through both kinds.
        if (i % 2) ofAddListener(event, &sinks[i], &Sink::on, i * 10);
        else ofAddListener(event, &sinks[i], &Sink::onBool, i * 10);
    }
    int v = 1;
    for (auto _ : state) benchmark::DoNotOptimize(event.notify(v));
}
BENCHMARK(BM_NotifyTenListeners);

void BM_AddReplaceListener(benchmark::State& state) {
    ofEvent<int> event;
    Sink sink;
    // The same sink, method and priority every iteration: each call after the first meets a
    // listener already registered.
    for (auto _ : state) ofAddListener(event, &sink, &Sink::on, 200);
}
BENCHMARK(BM_AddReplaceListener);
}  // namespace
