// Claim loading: a change of claim or ring colour parses and tessellates a
// claim file inside one preview frame, so it must stay well under 33 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "ofFileUtils.h"
#include "VelmarLogoClaim.h"
#include "ofxSvgLoader.h"

namespace {

void BM_ClaimLoadAndTessellate(benchmark::State& state) {
    const std::string file = ofToDataPath("claims_ending/Built-for-Every-Road-w.svg", true);
    for (auto _ : state) {
        ofxSvgLoader svg;
        svg.load(file);
        size_t vertices = 0;
        std::vector<std::shared_ptr<ofxSvgBase>> pending(svg.getElements().begin(), svg.getElements().end());
        while (!pending.empty()) {
            auto element = pending.back();
            pending.pop_back();
            if (auto group = std::dynamic_pointer_cast<ofxSvgGroup>(element))
                pending.insert(pending.end(), group->getElements().begin(), group->getElements().end());
            else if (auto shape = std::dynamic_pointer_cast<ofxSvgElement>(element))
                vertices += shape->getPath().getTessellation().getNumVertices();
        }
        benchmark::DoNotOptimize(vertices);
    }
}
BENCHMARK(BM_ClaimLoadAndTessellate)->Unit(benchmark::kMillisecond);

// The same claim as the renderer loads it: parsed, then filled in the child program.
void BM_ShippedClaimLoad(benchmark::State& state) {
    for (auto _ : state) {
        VelmarLogoClaim claim;
        claim.load("claims_ending/Built-for-Every-Road-w.svg");
        benchmark::DoNotOptimize(claim.bounds[VelmarLogoClaim::Main]);
    }
}
BENCHMARK(BM_ShippedClaimLoad)->Unit(benchmark::kMillisecond);

// A claim of one 99 000-point outline: a circle that, with the last
// starPoints of its points, runs through a small star polygon whose every edge
// crosses 2 x (turns - 1) others (no star: a plain circle). Loading it is the
// time the window is held when the claim is chosen. With `radius` 150 the
// circle's neighbouring points, written to two decimals, fall on each other
// by the thousand, which costs the tessellator as much as crossings.
std::string hugeClaim(int starPoints, int turns, double radius) {
    const int points = 99000, onCircle = points - starPoints;
    std::string d;
    char buffer[48];
    for (int i = 0; i < points; ++i) {
        double x, y;
        if (i < onCircle) {
            const double a = 2 * M_PI * i / onCircle;
            x = 2000 + radius * std::cos(a), y = 1600 + radius * std::sin(a);
        } else {
            const int j = i - onCircle;
            const double a = 2 * M_PI * double(int64_t(j) * turns % starPoints) / starPoints;
            x = 2000 + 500 * std::cos(a), y = 1600 + 500 * std::sin(a);
        }
        std::snprintf(buffer, sizeof buffer, "%s%.2f %.2f", i == 0 ? "M" : "L", x, y);
        d += buffer;
    }
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("velmar-bench-claim-" + std::to_string(starPoints) + "-" + std::to_string(int(radius)) + "-w.svg"))
                                 .string();
    std::ofstream(file) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"300\"><path d=\"" << d
                        << "Z\"/></svg>\n";
    return file;
}

// Arguments: star points (0: a plain circle), star turns, circle radius.
void BM_HugeClaimLoad(benchmark::State& state) {
    const std::string file = hugeClaim(int(state.range(0)), int(state.range(1)), double(state.range(2)));
    for (auto _ : state) {
        VelmarLogoClaim claim;
        claim.load(file);
        benchmark::DoNotOptimize(claim.bounds[VelmarLogoClaim::Main]);
    }
    std::filesystem::remove(file);
}
BENCHMARK(BM_HugeClaimLoad)
    ->Args({0, 1, 1500})
    ->Args({101, 50, 1500})
    ->Args({0, 1, 150})->Unit(benchmark::kMillisecond)->Iterations(1);

// Claims of many separate shapes in one path: the time reported is the time
// the window is held when the claim is chosen, at most the claim's time limit
// of one second now that fills run where they can be abandoned ("loaded" is
// 0 for a claim refused). Before, in process on a loaded 8-core machine:
// 16 000 squares in a row 16 s, 8 000 3.5 s, 33 000 triangles in a row 556 s.
// GLU's sweep slows with the square of the outlines it meets one after
// another along x, so shapes in a row cost far more than on a grid.
enum ShapeFamily { SquaresInARow, SquaresOnAGrid, TrianglesInARow, CrossingStar, Circle };

std::string shapesClaim(ShapeFamily family, int count) {
    std::string d;
    char buffer[96];
    const int columns = family == SquaresOnAGrid ? int(std::ceil(std::sqrt(double(count)))) : count;
    for (int i = 0; i < count && family != CrossingStar && family != Circle; ++i) {
        const int x = 2 * (i % columns), y = 2 * (i / columns);
        if (family == TrianglesInARow)
            std::snprintf(buffer, sizeof buffer, "M%d %dl1 0l-.5 1z", x, y);
        else
            std::snprintf(buffer, sizeof buffer, "M%d %dh1v1h-1z", x, y);
        d += buffer;
    }
    for (int i = 0; i < count && (family == CrossingStar || family == Circle); ++i) {
        // A star {count/3} whose every edge crosses four others, or a plain circle.
        const int turns = family == CrossingStar ? 3 : 1;
        const double a = 2 * M_PI * double(int64_t(i) * turns % count) / count;
        std::snprintf(buffer, sizeof buffer, "%s%.3f %.3f", i == 0 ? "M" : "L", 2000 + 1500 * std::cos(a),
                      1600 + 1500 * std::sin(a));
        d += buffer;
    }
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("velmar-bench-shapes-" + std::to_string(int(family)) + "-" + std::to_string(count) + "-w.svg"))
                                 .string();
    std::ofstream(file) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"300\"><path d=\"" << d
                        << "\"/></svg>\n";
    return file;
}

// Arguments: the family, the number of shapes (of points for the star and the circle).
void BM_ShapesClaimLoad(benchmark::State& state) {
    const std::string file = shapesClaim(ShapeFamily(state.range(0)), int(state.range(1)));
    size_t filledPaths = 0;
    for (auto _ : state) {
        VelmarLogoClaim claim;
        claim.load(file);
        filledPaths = claim.paths[VelmarLogoClaim::Main].size();
    }
    state.counters["loaded"] = double(filledPaths);
    std::filesystem::remove(file);
}
BENCHMARK(BM_ShapesClaimLoad)
    ->Args({SquaresInARow, 16000})
    ->Args({SquaresInARow, 8000})
    ->Args({SquaresOnAGrid, 16000})
    ->Args({SquaresOnAGrid, 4000})
    ->Args({TrianglesInARow, 33000})
    ->Args({CrossingStar, 99000})
    ->Args({Circle, 99000})
    ->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
