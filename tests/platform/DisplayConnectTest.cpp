// The window reaches a display server that is still starting instead of
// giving up on the first refused connection.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ofAppRunner.h"

extern char** environ;

namespace {

// A display number with no server behind it and no lock left by one.
int freeDisplayNumber() {
    for (int number = 300 + getpid() % 300;; ++number) {
        const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        if (!std::filesystem::exists(lock) && !std::filesystem::exists(socket)) return number;
    }
}

// Starts a virtual X server on the display and leaves it starting up.
pid_t startServer(int number) {
    std::vector<std::string> argv = {"Xvfb", ":" + std::to_string(number), "-screen", "0", "320x240x24",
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

}  // namespace

TEST(DisplayConnect, ServerStillStartingIsWaitedFor) {
    const int number = freeDisplayNumber();
    const pid_t server = startServer(number);
    ASSERT_GT(server, 0) << "Xvfb did not start";
    // In a child process, so that this one's windows keep their own display.
    EXPECT_EXIT(
        {
            // At once, while the server is still setting up its screen.
            setenv("DISPLAY", (":" + std::to_string(number)).c_str(), 1);
            ofGLFWWindowSettings settings;
            settings.setSize(64, 48);
            settings.visible = false;
            const bool opened = ofCreateWindow(settings) != nullptr;
            std::_Exit(opened ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << "the window gave up on a display that was starting";
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
}
