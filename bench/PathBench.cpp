// Ring path tessellation: rebuilt for every preview and every rendered frame,
// so it must stay well inside a frame's budget.
#include <benchmark/benchmark.h>

#include <cmath>

#include "ofPath.h"
#include "ofTessellator.h"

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

// A circle of `points` points, with `starPoints` of them spent on a small
// star polygon inside it whose every edge crosses 2 x (turns - 1) others; the
// star is its own outline, or (oneOutline) the circle's outline runs through
// it. Each crossing costs GLU time in proportion to the points of the outline
// it lies on, so the second is the costlier.
std::vector<ofPolyline> circleAndStar(int points, int starPoints, int turns, bool oneOutline = false) {
    ofPolyline circle, star;
    const int onCircle = points - starPoints;
    for (int i = 0; i < onCircle; ++i) {
        const double a = 2 * M_PI * i / onCircle;
        circle.addVertex(float(200 + 150 * std::cos(a)), float(100 + 150 * std::sin(a)));
    }
    for (int i = 0; i < starPoints; ++i) {
        const double a = 2 * M_PI * double(int64_t(i) * turns % starPoints) / starPoints;
        star.addVertex(float(200 + 50 * std::cos(a)), float(100 + 50 * std::sin(a)));
    }
    if (oneOutline) {
        circle.addVertices(star.getVertices());
        return {circle};
    }
    std::vector<ofPolyline> outlines{circle};
    if (starPoints > 0) outlines.push_back(star);
    return outlines;
}

void reportWork(benchmark::State& state, const ofTessellationWork& work) {
    state.counters["points"] = double(work.points);
    state.counters["crossings"] = double(work.crossings);
    state.counters["edgePairs"] = double(work.edgePairs);
}

// Arguments: points, star points, star turns, star on the circle's outline (1) or its own (0).
void BM_CrossingOutlineTessellation(benchmark::State& state) {
    const auto outlines =
        circleAndStar(int(state.range(0)), int(state.range(1)), int(state.range(2)), state.range(3) != 0);
    for (auto _ : state) benchmark::DoNotOptimize(ofTessellate(outlines, OF_POLY_WINDING_ODD).getNumVertices());
    reportWork(state, ofMeasureTessellation(outlines, UINT64_MAX));
}
BENCHMARK(BM_CrossingOutlineTessellation)
    ->Args({99000, 0, 1, 0})
    ->Args({99000, 101, 50, 0})
    ->Args({99000, 101, 50, 1})
    ->Args({99000, 13, 6, 1})
    ->Args({20000, 101, 50, 1})
    ->Args({2001, 2001, 3, 0})
    ->Args({3001, 3001, 3, 0})
    ->Args({8001, 8001, 3, 0})
    ->Args({3001, 3001, 4, 0})
    ->Args({701, 701, 11, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// What finding that work costs, without the tessellator.
void BM_CrossingOutlineMeasure(benchmark::State& state) {
    const auto outlines = circleAndStar(int(state.range(0)), int(state.range(1)), int(state.range(2)));
    ofTessellationWork work;
    for (auto _ : state) benchmark::DoNotOptimize(work = ofMeasureTessellation(outlines, UINT64_MAX));
    reportWork(state, work);
}
BENCHMARK(BM_CrossingOutlineMeasure)
    ->Args({99000, 0, 1})
    ->Args({99000, 101, 50})
    ->Args({99000, 99000, 49001})
    ->Unit(benchmark::kMillisecond);

}  // namespace
