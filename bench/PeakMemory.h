#pragma once
// The process's peak resident set, as the benchmarks report it.
#include <cstdlib>
#include <fstream>
#include <string>

// The process's peak resident set so far (VmHWM), in kB; 0 when unknown.
inline long peakResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}
