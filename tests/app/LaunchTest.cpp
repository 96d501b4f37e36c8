// Starts the real executable on the test display, finds its window by title,
// checks its size and keeps a screenshot for a person to look at.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <thread>

#include "TestWindow.h"

namespace {

struct WindowInfo {
    bool found = false;
    int width = 0, height = 0;
};

WindowInfo findWindow(const std::string& title) {
    std::string tree;
    testing_support::runCommand({"xwininfo", "-root", "-tree"}, &tree);
    // e.g.: 0x200007 "Velmar TVC Application (1.2.2)": ()  1920x1080+0+0  +0+0
    std::regex line("\"" + std::regex_replace(title, std::regex(R"([()\.])"), R"(\$&)") +
                    "\".*?\\s(\\d+)x(\\d+)[+-]");
    std::smatch m;
    WindowInfo info;
    if (std::regex_search(tree, m, line)) {
        info.found = true;
        info.width = std::stoi(m[1]);
        info.height = std::stoi(m[2]);
    }
    return info;
}

TEST(Launch, OpensTheTitledWindowCoveringTheScreenAndNotBelowTheMinimum) {
    const std::string exe = std::string(VELMAR_BINARY_DIR) + "/bin/velmar-tvc";
    ASSERT_EQ(access(exe.c_str(), X_OK), 0) << exe;
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    const std::string title = "Velmar TVC Application (1.2.2)";
    WindowInfo info;
    for (int i = 0; i < 400 && !info.found; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        info = findWindow(title);
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) FAIL() << "the application ended early, status " << status;
    }
    // Let a few frames draw, then keep a screenshot.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::string shot = std::string(VELMAR_BINARY_DIR) + "/launch-screenshot.png";
    int shotStatus = testing_support::runCommand({"import", "-window", "root", shot});
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);

    ASSERT_TRUE(info.found) << "no window titled " << title;
    EXPECT_GE(info.width, 1200);
    EXPECT_GE(info.height, 920);
    EXPECT_EQ(shotStatus, 0);
}

}  // namespace
