#pragma once
// A virtual X server of a test's own, for what must be seen on a screen of a
// given size (the test run's display is 1920 x 1080).
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace testing_support {

// A display number with no server behind it and no lock left by one, from first.
inline int freeDisplayNumber(int first) {
    for (int number = first;; ++number) {
        const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        if (!std::filesystem::exists(lock) && !std::filesystem::exists(socket)) return number;
    }
}

// Starts Xvfb on the display with one screen ("WIDTHxHEIGHTxDEPTH") and leaves
// it starting up; its errors go nowhere. The server's pid, or -1.
inline pid_t startVirtualDisplay(int number, const std::string& screen) {
    std::vector<std::string> argv = {"Xvfb", ":" + std::to_string(number), "-screen", "0", screen,
                                     "+extension", "GLX", "-nolisten", "tcp"};
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

}  // namespace testing_support
