// Ring path tessellation: rebuilt for every preview and every rendered frame,
// so it must stay well inside a frame's budget.
#include <benchmark/benchmark.h>

#include <cmath>

#include "ofPath.h"

namespace {

// Four interlocking rings of outer radius r, about one point every five
// pixels of arc, built point by point like the logo.
ofPath ringRow(float r) {
    ofPath path;
    const float spacing = 1.25f * r, inner = 7 * r / 9;
    for (int ring = 0; ring < 4; ++ring) {
        const float cx = (ring - 1.5f) * spacing;
        for (float radius : {r, inner}) {
            const int n = std::max(1, int(std::lround(2 * M_PI * radius / 5)));
            for (int i = 0; i < n; ++i) {
                const double a = 2 * M_PI * i / n;
                path.lineTo(cx + radius * float(std::cos(a)), radius * float(std::sin(a)));
            }
            path.close();
        }
    }
    return path;
}

void BM_RingRowTessellation(benchmark::State& state) {
    const float radius = float(state.range(0));
    for (auto _ : state) {
        ofPath path = ringRow(radius);
        benchmark::DoNotOptimize(path.getTessellation().getNumVertices());
    }
}
BENCHMARK(BM_RingRowTessellation)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
