#pragma once
// Helpers for the resource checks: where a resource lives, its bytes, and
// what ffprobe says about it.
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TestWindow.h"
#include "ofFileUtils.h"

namespace resources {

// Resolved the way the application resolves a relative resource name.
inline std::string path(const std::string& name) { return ofToDataPath(name, true); }

inline std::vector<unsigned char> readBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// "key=value" fields of ffprobe for the first stream of the given type
// ("v" or "a"), plus the file's "nb_streams"; empty when ffprobe fails or finds no such stream. With
// decode set, every frame is decoded: "nb_read_frames" counts them and
// "errors" holds whatever the decoder complained about.
inline std::map<std::string, std::string> probeStream(const std::string& file, const std::string& type,
                                                      bool decode = false) {
    std::vector<std::string> argv = {"ffprobe", "-v", "error", "-select_streams", type + ":0"};
    if (decode) argv.push_back("-count_frames");
    argv.insert(argv.end(), {"-show_entries",
                             "stream=codec_name,width,height,pix_fmt,duration,nb_frames,nb_read_frames,sample_rate,"
                             "channels:format=nb_streams",
                             "-of", "default=noprint_wrappers=1", file});
    std::string out;
    int status = testing_support::runCommand(argv, &out);
    std::map<std::string, std::string> fields;
    if (status != 0) return fields;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        auto eq = line.find('=');
        if (eq != std::string::npos && line.find(' ') > eq) fields[line.substr(0, eq)] = line.substr(eq + 1);
        else fields["errors"] += line + "\n";
    }
    return fields;
}

}  // namespace resources
