#pragma once
// What the tests that start the real executable share: where it is, where it
// keeps its settings under a configuration folder, and the keys its exit
// writes.
#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace real_program {

inline std::string executable() { return std::string(VELMAR_BINARY_DIR) + "/bin/velmar-tvc"; }

// The settings file under a configuration folder, wherever the program keeps
// its own folder there; empty while there is none.
inline std::string settingsFileUnder(const std::string& configHome) {
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(configHome, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename() == "settings.txt") return it->path().string();
    }
    return "";
}

inline std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines the exit writes on a first start, with the values the sliders and
// menus start with.
inline const std::vector<std::string>& exitKeysAtTheirDefaults() {
    static const std::vector<std::string> lines = {"mask_zoom=1\n", "logo_size=0.5\n", "logo_vertical_position=0.5\n",
                                                   "logo_vertical=middle\n", "logo_color=black\n"};
    return lines;
}

// The exit keys missing from a settings text, one per line (empty: all there).
inline std::string missingExitKeys(const std::string& settings) {
    std::string missing;
    for (const auto& line : exitKeysAtTheirDefaults())
        if (settings.find(line) == std::string::npos) missing += line;
    return missing;
}

// The libraries a running process has mapped.
inline std::string mappedFiles(pid_t pid) { return fileText("/proc/" + std::to_string(pid) + "/maps"); }

}  // namespace real_program
