// Claim loading: a change of claim or ring colour parses and tessellates a
// claim file inside one preview frame, so it must stay well under 33 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "ofFileUtils.h"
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

}  // namespace
