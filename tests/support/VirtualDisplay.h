#pragma once
// A virtual X server of a test's own, for what must be seen on a screen of a
// given size (the test run's display is 1920 x 1080).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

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

// Starts Xvfb with one screen ("WIDTHxHEIGHTxDEPTH") on the display that
// `where` names ({":N"}, or {"-displayfd", "FD"}) and leaves it starting up;
// its errors go nowhere. `numberPipe`, when not -1, becomes the server's
// descriptor 3. The server's pid, or -1.
inline pid_t spawnVirtualDisplay(const std::vector<std::string>& where, const std::string& screen,
                                 int numberPipe = -1) {
    std::vector<std::string> argv = {"Xvfb"};
    argv.insert(argv.end(), where.begin(), where.end());
    argv.insert(argv.end(), {"-screen", "0", screen, "+extension", "GLX", "-nolisten", "tcp"});
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (numberPipe != -1) posix_spawn_file_actions_adddup2(&actions, numberPipe, 3);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// Starts Xvfb on the display with one screen and leaves it starting up.
inline pid_t startVirtualDisplay(int number, const std::string& screen) {
    return spawnVirtualDisplay({":" + std::to_string(number)}, screen);
}

// A screen of a test's own, ready for clients once constructed, stopped
// when it goes. A program whose window must be seen whole runs here: on the
// test run's shared display the windows of tests running beside it may lie
// over it. The server picks a free display number itself and says which once
// it takes clients, so tests starting screens at the same moment (in one run
// or in runs side by side) never share one.
class OwnVirtualDisplay {
public:
    explicit OwnVirtualDisplay(const std::string& screen) {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) return;
        server = spawnVirtualDisplay({"-displayfd", "3"}, screen, ends[1]);
        close(ends[1]);
        // The number and a line end, once the server listens; nothing if it failed.
        std::string said;
        pollfd wait{ends[0], POLLIN, 0};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (server > 0 && said.find('\n') == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                    std::chrono::steady_clock::now());
            if (left.count() <= 0 || poll(&wait, 1, int(left.count())) <= 0) break;
            char buffer[32];
            const ssize_t n = read(ends[0], buffer, sizeof buffer);
            if (n <= 0) break;
            said.append(buffer, size_t(n));
        }
        close(ends[0]);
        if (said.find('\n') != std::string::npos) {
            number = std::stoi(said);
            ready = true;
        }
    }
    ~OwnVirtualDisplay() {
        if (server <= 0) return;
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
    }
    OwnVirtualDisplay(const OwnVirtualDisplay&) = delete;
    OwnVirtualDisplay& operator=(const OwnVirtualDisplay&) = delete;

    bool isReady() const { return ready; }
    // The display's name, as DISPLAY and -display take it.
    std::string name() const { return ":" + std::to_string(number); }

private:
    int number = -1;
    pid_t server = -1;
    bool ready = false;
};

}  // namespace testing_support
