#pragma once
// The footage the benchmarks measure with, made once by the ffmpeg command
// line and kept in a cache folder, and a way to run the command line itself.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

// Runs a program with its arguments (no shell); its exit code, -1 when it
// could not run or did not exit.
inline int runProgram(const std::vector<std::string>& argv) {
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A 1080p 25 fps H.264 clip of the given seconds with a stereo 48 kHz AAC
// tone, in the cache folder (made if need be); empty when it could not be made.
inline std::string benchClip1080p25(const std::filesystem::path& folder, const std::string& seconds) {
    const std::filesystem::path cache = std::filesystem::absolute(folder);
    std::error_code error;
    std::filesystem::create_directories(cache, error);
    if (error) return {};
    const std::string clip = (cache / ("clip-1080p25-" + seconds + "s.mp4")).string();
    if (std::filesystem::exists(clip)) return clip;
    const std::string partial = clip + ".part.mp4";
    if (runProgram({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                    "testsrc2=size=1920x1080:rate=25:duration=" + seconds, "-f", "lavfi", "-i",
                    "sine=frequency=440:sample_rate=48000:duration=" + seconds, "-ac", "2", "-c:v", "libx264",
                    "-preset", "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "192k", "-shortest",
                    partial}) != 0)
        return {};
    std::filesystem::rename(partial, clip);
    return clip;
}
