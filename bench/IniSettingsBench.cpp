// Loading a damaged settings file: megabytes of random text, most lines with
// an "=", now and then a "$(". Start-up reads the file once; the time must
// grow with the file's size, not with its square.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "ofxIniSettings.h"

namespace {

std::string damagedFile(size_t bytes) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> printable(32, 126);
    std::uniform_int_distribution<int> lineLength(20, 360);
    std::string text;
    text.reserve(bytes + 400);
    while (text.size() < bytes) {
        const int length = lineLength(random);
        for (int i = 0; i < length; ++i) text += char(printable(random));
        text += '\n';
    }
    return text;
}

void BM_LoadDamagedSettings(benchmark::State& state) {
    const std::string path = "/tmp/velmar-ini-bench-" + std::to_string(getpid()) + ".txt";
    std::ofstream(path, std::ios::binary) << damagedFile(size_t(state.range(0)) << 20);
    size_t keys = 0;
    for (auto _ : state) {
        ofxIniSettings ini(path);
        keys = ini.keys.size();
        benchmark::DoNotOptimize(keys);
    }
    state.counters["keys"] = double(keys);
    std::remove(path.c_str());
}
BENCHMARK(BM_LoadDamagedSettings)->Arg(1)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace
