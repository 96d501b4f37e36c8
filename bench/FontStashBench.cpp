// Text measurement cost: labels measure once per commit (once per removed
// byte while shortening) and text areas lay out their whole text per edit.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "ofxFontStash2.h"

namespace {
const char* kFont = "/usr/share/fonts/truetype/lato/Lato-Regular.ttf";

bool prepare(ofxFontStash2::Fonts& fonts, benchmark::State& state) {
    if (access(kFont, R_OK) != 0 || !fonts.setup(1024) || !fonts.addFont("", kFont)) {
        state.SkipWithError("Lato is not installed");
        return false;
    }
    fonts.fontScale = 1.3f;
    return true;
}

void BM_MeasureLabel(benchmark::State& state) {
    ofxFontStash2::Fonts fonts;
    if (!prepare(fonts, state)) return;
    ofxFontStashStyle style("", 12);
    for (auto _ : state) benchmark::DoNotOptimize(fonts.getTextBounds("Snap logo animation to current", style, 0, 0));
}
BENCHMARK(BM_MeasureLabel);

void BM_LayoutParagraph(benchmark::State& state) {
    ofxFontStash2::Fonts fonts;
    if (!prepare(fonts, state)) return;
    ofxFontStashStyle style("", 12);
    std::string text;
    for (int i = 0; i < 20; ++i) text += "Lay back, your file is exporting. It won't take long.\n";
    for (auto _ : state) benchmark::DoNotOptimize(fonts.layoutLines({{text, style}}, 330));
}
BENCHMARK(BM_LayoutParagraph);
}  // namespace
