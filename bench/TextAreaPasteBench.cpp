// A paste of 15 MiB (under the window's 16 MiB clipboard cap) into a numeric
// box (4 characters) and into a text area of the default length: the field
// looks only at what it can hold, so both cost about as much as a full field.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>

#include "Helpers.h"
#include "TextArea.h"

namespace {
const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

void BM_PasteFifteenMiB(benchmark::State& state) {
    ofxFontStash2::Fonts* fonts = kui::Helpers::getFontStash();
    if (access(kFont, R_OK) != 0 || (fonts->getAtlasSize() == 0 && !fonts->setup(512))) {
        state.SkipWithError("DejaVu Sans Mono is not installed");
        return;
    }
    std::string pasted(size_t(15) << 20, '0');
    for (size_t i = 0; i < pasted.size(); ++i) pasted[i] = char('0' + i % 10);
    kui::TextArea area("50", 0, 0, 300, 40);
    area.fontName = kFont;
    area.maxLength = size_t(state.range(0));
    for (auto _ : state) area.setText(pasted);
    state.counters["characters"] = double(area.codepoints.size());
}
BENCHMARK(BM_PasteFifteenMiB)->Arg(4)->Arg(kui::TextArea::kDefaultMaxLength)->Unit(benchmark::kMillisecond);
}  // namespace
