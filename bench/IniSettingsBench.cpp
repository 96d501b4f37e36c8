// Loading damaged settings files: megabytes of random text (most lines with
// an "=", now and then a "$("), one value of a long run of "$(", and keys
// whose references double their text with every line, and references made
// through other references. Start-up reads the file once; the time must grow
// with the file's size, not with its square, and the stored text must stay
// bounded.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "ofLog.h"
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

// One value of two million "$(" and a single ")" (4 MB): every "$(" opens a
// reference that reaches to the far end of the value. Reading it must cost
// about as much as reading any other 4 MB, not the square of its length.
std::string openingRunFile(size_t opens) {
    std::string text = "k=";
    text.reserve(2 * opens + 8);
    for (size_t i = 0; i < opens; ++i) text += "$(";
    text += ")\n";
    return text;
}

void BM_LoadLongOpeningRun(benchmark::State& state) {
    const std::string path = "/tmp/velmar-ini-bench-open-" + std::to_string(getpid()) + ".txt";
    std::ofstream(path, std::ios::binary) << openingRunFile(size_t(state.range(0)));
    size_t length = 0;
    for (auto _ : state) {
        ofxIniSettings ini(path);
        length = ini.keys["k"].size();
        benchmark::DoNotOptimize(length);
    }
    state.counters["value_bytes"] = double(length);
    std::remove(path.c_str());
}
BENCHMARK(BM_LoadLongOpeningRun)->Arg(250000)->Arg(500000)->Arg(2000000)->Unit(benchmark::kMillisecond);

// Each key refers twice to the one before: the text doubles with every line.
std::string nestedReferencesFile(int levels) {
    std::string text = "a0=xxxxxxxxxxxxxxxx\n";
    for (int n = 1; n < levels; ++n) {
        const std::string before = "$(a" + std::to_string(n - 1) + ")";
        text += "a" + std::to_string(n) + "=" + before + before + "\n";
    }
    return text;
}

// Loads text from a file again and again; counts the bytes of the values stored.
void loadCountingStoredBytes(benchmark::State& state, const std::string& name, const std::string& text) {
    const std::string path = "/tmp/velmar-ini-bench-" + name + "-" + std::to_string(getpid()) + ".txt";
    std::ofstream(path, std::ios::binary) << text;
    ofSetLogLevel(OF_LOG_ERROR);  // the keys kept as written are reported on every load
    size_t total = 0;
    for (auto _ : state) {
        ofxIniSettings ini(path);
        total = 0;
        for (const auto& entry : ini.keys) total += entry.second.size();
        benchmark::DoNotOptimize(total);
    }
    state.counters["stored_bytes"] = double(total);
    ofSetLogLevel(OF_LOG_NOTICE);
    std::remove(path.c_str());
}

void BM_LoadNestedReferences(benchmark::State& state) {
    loadCountingStoredBytes(state, "nested", nestedReferencesFile(int(state.range(0))));
}
BENCHMARK(BM_LoadNestedReferences)->Arg(16)->Arg(20)->Arg(30)->Unit(benchmark::kMillisecond);

// Indirect references: each of n lines names a mode, and a later line picks a
// colour through it, "$(color_$(a_mode7))"; half of the colours a mode spells
// are keys, so half of the references are completed. The time must grow with
// the number of lines.
std::string indirectReferencesFile(int lines) {
    std::string text = "color_dark=#101010\ncolor_light=#f0f0f0\n";
    for (int n = 0; n < lines; ++n) {
        const std::string mode = "a_mode" + std::to_string(n);
        text += mode + "=" + (n % 2 ? "dark" : "dim") + "\n";
        text += "pick" + std::to_string(n) + "=$(color_$(" + mode + "))|$(color_light)\n";
    }
    return text;
}

void BM_LoadIndirectReferences(benchmark::State& state) {
    loadCountingStoredBytes(state, "indirect", indirectReferencesFile(int(state.range(0))));
}
BENCHMARK(BM_LoadIndirectReferences)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
