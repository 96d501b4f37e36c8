#pragma once
// Sound and video files made with the ffmpeg command line, once per test
// process, in a temporary folder that lives as long as the process.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TestWindow.h"

namespace media_fixtures {

inline testing_support::TempDir& folder() {
    static testing_support::TempDir dir;
    return dir;
}

// Runs ffmpeg with the given arguments writing name; returns the file's path.
inline std::string make(const std::string& name, const std::vector<std::string>& args) {
    static std::map<std::string, std::string> made;
    auto found = made.find(name);
    if (found != made.end()) return found->second;
    std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-v", "error", "-y"};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::string path = folder().file(name);
    argv.push_back(path);
    std::string output;
    const int status = testing_support::runCommand(argv, &output);
    EXPECT_EQ(status, 0) << output;
    made[name] = path;
    return path;
}

// A WAV file from an aevalsrc expression list ("left|right").
inline std::string wav(const std::string& name, const std::string& exprs, int rate, const std::string& duration,
                       const std::string& codec = "pcm_s16le") {
    return make(name, {"-f", "lavfi", "-i", "aevalsrc=exprs=" + exprs + ":s=" + std::to_string(rate) + ":d=" + duration,
                       "-c:a", codec});
}

// 48 kHz stereo 16-bit, exactly 48000 frames; left rises from 0 to 1, right is -0.25.
inline std::string stereo48k() { return wav("stereo48k.wav", "t|-0.25", 48000, "1"); }
// The same at 44.1 kHz: exactly 44100 frames.
inline std::string stereo44k() { return wav("stereo44k.wav", "t|-0.25", 44100, "1"); }
// 32-bit float, values 16-bit can't hold.
inline std::string floatWav() { return wav("float.wav", "0.123456789|-1.5", 48000, "0.5", "pcm_f32le"); }
// One channel at 0.5.
inline std::string monoWav() { return wav("mono.wav", "0.5", 48000, "0.5"); }
// Two seconds at 48 kHz; left rises from 0 to 1 over the whole file.
inline std::string twoSeconds() { return wav("two-seconds.wav", "t/2|0.5", 48000, "2"); }
// An audio stream without a single sample.
inline std::string emptyWav() { return wav("empty.wav", "0.5|0.5", 48000, "0"); }
// Pictures only.
inline std::string videoOnly() {
    return make("video-only.mkv",
                {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25:duration=0.2", "-c:v", "mpeg4", "-an"});
}

}  // namespace media_fixtures
