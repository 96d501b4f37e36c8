// Starts the real executable on the test display, finds its window by title,
// checks its size and keeps a screenshot for a person to look at.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>

#include "TestWindow.h"
#include "VirtualDisplay.h"
#include "WaitUntil.h"
#include "ofImage.h"

namespace {

struct WindowInfo {
    bool found = false;
    int width = 0, height = 0;
};

// display: an X display name, or empty for the test run's own.
WindowInfo findWindow(const std::string& title, const std::string& display = "") {
    std::string tree;
    std::vector<std::string> command = {"xwininfo", "-root", "-tree"};
    if (!display.empty()) command.insert(command.end(), {"-display", display});
    testing_support::runCommand(command, &tree);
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

std::string mappedFiles(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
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
    bool ended = false;
    int endStatus = 0;
    const auto stillRunning = [&] {
        if (!ended && waitpid(pid, &endStatus, WNOHANG) == pid) ended = true;
    };
    WindowInfo info;
    // Each look starts an X client: a few a second spare the display server,
    // which the rest of a test run shares.
    constexpr auto kLookInterval = std::chrono::milliseconds(100);
    waitUntil(
        [&] {
            info = findWindow(title);
            return info.found || ended;
        },
        std::chrono::seconds(40), stillRunning, kLookInterval);
    ASSERT_FALSE(ended) << "the application ended early, status " << endStatus;

    // A screenshot for a person to look at, kept once the window shows the
    // application's background right of the drop hint's frame and its side
    // panel on the left (it has drawn its frames).
    const std::string shot = std::string(VELMAR_BINARY_DIR) + "/launch-screenshot.png";
    int shotStatus = -1;
    const bool drawn = info.found && waitUntil(
                                         [&] {
                                             shotStatus = testing_support::runCommand({"import", "-window", "root", shot});
                                             ofPixels screen;
                                             return shotStatus == 0 && ofLoadImage(screen, shot) &&
                                                    screen.getColor(info.width - 5, 5) == ofColor(26) &&
                                                    screen.getColor(5, info.height * 7 / 10) == ofColor(51);
                                         },
                                         std::chrono::seconds(20), stillRunning, kLookInterval);
    // Once its frames are up the program opens its sound and decodes the
    // render-done sound, which loads FFmpeg if it was left for later.
    const bool mediaLoaded = drawn && waitUntil(
                                          [&] {
                                              return ended ||
                                                     mappedFiles(pid).find("libavcodec.so") != std::string::npos;
                                          },
                                          std::chrono::seconds(20), stillRunning, kLookInterval) &&
                             !ended;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);

    ASSERT_TRUE(info.found) << "no window titled " << title;
    EXPECT_GE(info.width, 1200);
    EXPECT_GE(info.height, 920);
    EXPECT_EQ(shotStatus, 0);
    EXPECT_TRUE(drawn) << "the window never showed its background";
    EXPECT_TRUE(mediaLoaded) << "FFmpeg never loaded, or the program ended (status " << endStatus << ")";
}

// A laptop's screen, 1366 x 768, smaller than the window's minimum of
// 1200 x 920: the window covers the screen, its lower edge on the screen.
TEST(Launch, OnAScreenSmallerThanTheMinimumTheWindowCoversTheScreen) {
    const std::string exe = std::string(VELMAR_BINARY_DIR) + "/bin/velmar-tvc";
    ASSERT_EQ(access(exe.c_str(), X_OK), 0) << exe;
    const int number = testing_support::freeDisplayNumber(600 + getpid() % 300);
    const std::string display = ":" + std::to_string(number);
    const pid_t server = testing_support::startVirtualDisplay(number, "1366x768x24");
    ASSERT_GT(server, 0) << "Xvfb did not start";

    pid_t app = fork();
    ASSERT_GE(app, 0);
    if (app == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    bool ended = false;
    int endStatus = 0;
    WindowInfo info;
    // Once the side panel is drawn, the window has been opened, maximised and
    // given its minimum size.
    const std::string shot = std::string(VELMAR_BINARY_DIR) + "/launch-small-screen.png";
    waitUntil(
        [&] {
            if (!ended && waitpid(app, &endStatus, WNOHANG) == app) ended = true;
            if (ended) return true;
            ofPixels screen;
            return testing_support::runCommand({"import", "-display", display, "-window", "root", shot}) == 0 &&
                   ofLoadImage(screen, shot) && screen.getColor(5, 500) == ofColor(51);
        },
        std::chrono::seconds(40), [] {}, std::chrono::milliseconds(100));
    info = findWindow("Velmar TVC Application (1.2.2)", display);
    if (!ended) {
        kill(app, SIGTERM);
        waitpid(app, nullptr, 0);
    }
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    ASSERT_FALSE(ended) << "the application ended early, status " << endStatus;
    ASSERT_TRUE(info.found);
    EXPECT_EQ(info.width, 1366);
    EXPECT_EQ(info.height, 768) << "the window reaches past the screen's lower edge";
}

// FFmpeg, GTK and curl stay out of the libraries loaded before main: the
// program loads them when first called. A function missing from the lists
// in cmake/deferred links straight to its library and shows here.
TEST(Launch, StartsWithoutTheLibrariesItLoadsOnDemand) {
#if VELMAR_DEFERRED_LIBRARIES
    const std::string exe = std::string(VELMAR_BINARY_DIR) + "/bin/velmar-tvc";
    std::string dynamic;
    ASSERT_EQ(testing_support::runCommand({"readelf", "-d", exe}, &dynamic), 0);
    ASSERT_NE(dynamic.find("(NEEDED)"), std::string::npos) << dynamic;
    for (const char* library : {"libavformat", "libavcodec", "libavutil", "libswscale", "libswresample",
                                "libgtk-3", "libcurl"})
        EXPECT_EQ(dynamic.find(std::string("[") + library), std::string::npos) << library << " loads at start";
#else
    GTEST_SKIP() << "built with every library linked";
#endif
}

}  // namespace
