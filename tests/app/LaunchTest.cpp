// Starts the real executable on a test display, finds its window by title,
// checks its size and keeps a screenshot for a person to look at.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "RealProgram.h"
#include "TestWindow.h"
#include "VirtualDisplay.h"
#include "WaitUntil.h"
#include "ofImage.h"

// Last: Xlib's macros (None, Status, Bool) must not meet the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using real_program::mappedFiles;
using real_program::settingsFileUnder;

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

// What the screen shows at the two places the launch test looks at.
struct CornerColours {
    bool taken = false;
    ofColor topRight, sidePanel;
};

std::string describe(const CornerColours& seen) {
    if (!seen.taken) return "the screen could not be read";
    std::ostringstream text;
    const auto rgb = [&](const ofColor& c) { text << int(c.r) << "," << int(c.g) << "," << int(c.b); };
    text << "right of the drop hint ";
    rgb(seen.topRight);
    text << " (background 26,26,26 expected), side panel ";
    rgb(seen.sidePanel);
    text << " (51,51,51 expected)";
    return text.str();
}

// Single pixels of a display's screen, read straight from the server: a look
// costs a round trip, where a screenshot program costs a process and a
// picture's encoding, seconds each on a loaded machine.
class ScreenPixels {
public:
    explicit ScreenPixels(const std::string& display) : connection(XOpenDisplay(display.c_str())) {}
    ~ScreenPixels() {
        if (connection) XCloseDisplay(connection);
    }
    ScreenPixels(const ScreenPixels&) = delete;
    ScreenPixels& operator=(const ScreenPixels&) = delete;

    bool read(int x, int y, ofColor& colour) {
        if (!connection) return false;
        XImage* image = XGetImage(connection, DefaultRootWindow(connection), x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return false;
        const unsigned long pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        // The 24-bit true-colour screen of the test displays.
        colour = ofColor((pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff);
        return true;
    }

private:
    Display* connection;
};

// On a screen of its own, 1920 x 1080 as the test run's: the windows of the
// tests running beside it cannot cover the pixels it looks at. A first start,
// with a configuration folder of its own.
TEST(Launch, OpensTheTitledWindowCoveringTheScreenAndNotBelowTheMinimum) {
    const std::string exe = std::string(VELMAR_BINARY_DIR) + "/bin/velmar-tvc";
    ASSERT_EQ(access(exe.c_str(), X_OK), 0) << exe;
    testing_support::OwnVirtualDisplay ownScreen("1920x1080x24");
    ASSERT_TRUE(ownScreen.isReady()) << "Xvfb did not start";
    const std::string display = ownScreen.name();
    testing_support::TempDir configHome;
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        setenv("XDG_CONFIG_HOME", configHome.path().c_str(), 1);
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
    // Each look for the window starts an X client: a few a second spare the
    // display server. The deadlines are for a machine many times over-committed
    // (the program's start then takes many times as long); a good run ends as
    // soon as it has seen.
    constexpr auto kLookInterval = std::chrono::milliseconds(100);
    constexpr auto kPatience = std::chrono::seconds(90);
    waitUntil(
        [&] {
            info = findWindow(title, display);
            return info.found || ended;
        },
        kPatience, stillRunning, kLookInterval);
    ASSERT_FALSE(ended) << "the application ended early, status " << endStatus;

    // The window shows the application's background right of the drop
    // hint's frame and its side panel on the left once it has drawn its
    // frames; then a screenshot is kept for a person to look at.
    ScreenPixels screen(display);
    CornerColours seen;
    int looks = 0;
    const auto lookStarted = std::chrono::steady_clock::now();
    const bool drawn = info.found && waitUntil(
                                         [&] {
                                             ++looks;
                                             seen.taken = screen.read(info.width - 5, 5, seen.topRight) &&
                                                          screen.read(5, info.height * 7 / 10, seen.sidePanel);
                                             return ended || (seen.taken && seen.topRight == ofColor(26) &&
                                                              seen.sidePanel == ofColor(51));
                                         },
                                         kPatience, stillRunning, kLookInterval) &&
                             !ended;
    const auto lookedFor =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - lookStarted);
    const std::string shot = std::string(VELMAR_BINARY_DIR) + "/launch-screenshot.png";
    const int shotStatus =
        drawn ? testing_support::runCommand({"import", "-display", display, "-window", "root", shot}) : -1;
    // Once its frames are up the program opens its sound and decodes the
    // render-done sound, which loads FFmpeg if it was left for later.
    const bool mediaLoaded = drawn && waitUntil(
                                          [&] {
                                              return ended ||
                                                     mappedFiles(pid).find("libavcodec.so") != std::string::npos;
                                          },
                                          kPatience, stillRunning, kLookInterval) &&
                             !ended;
    if (!ended) kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);

    ASSERT_TRUE(info.found) << "no window titled " << title;
    EXPECT_GE(info.width, 1200);
    EXPECT_GE(info.height, 920);
    EXPECT_TRUE(drawn) << "the window (" << info.width << "x" << info.height
                       << ") never showed its background: at the last of " << looks << " looks over "
                       << lookedFor.count() << " ms, " << describe(seen)
                       << (ended ? "; the application ended, status " + std::to_string(endStatus) : "");
    if (drawn) {
        EXPECT_EQ(shotStatus, 0) << "no screenshot in " << shot;
    }
    EXPECT_TRUE(mediaLoaded) << "FFmpeg never loaded, or the program ended (status " << endStatus << ")";
}


// A logout (SIGTERM), Ctrl+C (SIGINT) or the terminal it was started from
// closing (SIGHUP) ends the program through its exit, so the choices saved at
// exit reach the settings file; the program then ends by that signal, as a
// program that does not catch it would.
TEST(Launch, TerminationSignalsRunTheExitThatSavesTheChoices) {
    const std::string exe = std::string(VELMAR_BINARY_DIR) + "/bin/velmar-tvc";
    ASSERT_EQ(access(exe.c_str(), X_OK), 0) << exe;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        testing_support::TempDir configHome;
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            setenv("XDG_CONFIG_HOME", configHome.path().c_str(), 1);
            execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        bool ended = false;
        int status = 0;
        const auto reap = [&] {
            if (!ended && waitpid(pid, &status, WNOHANG) == pid) ended = true;
        };
        // The file appears during start-up, after the program took over the signals.
        std::string settings;
        waitUntil(
            [&] {
                settings = settingsFileUnder(configHome.path());
                return !settings.empty() || ended;
            },
            std::chrono::seconds(40), reap, std::chrono::milliseconds(20));
        ASSERT_FALSE(ended) << "the application ended early, status " << status;
        ASSERT_FALSE(settings.empty());
        kill(pid, signal);
        const bool stopped = waitUntil([&] { return ended; }, std::chrono::seconds(40), reap,
                                       std::chrono::milliseconds(20));
        if (!stopped) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        ASSERT_TRUE(stopped) << "the program did not end";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
        std::ifstream in(settings);
        std::stringstream text;
        text << in.rdbuf();
        // The exit keys with the defaults the sliders and menus start with.
        for (const char* line : {"mask_zoom=1\n", "logo_size=0.5\n", "logo_vertical_position=0.5\n",
                                 "logo_vertical=middle\n", "logo_color=black\n"})
            EXPECT_NE(text.str().find(line), std::string::npos) << line << " missing in:\n" << text.str();
    }
}

// A laptop's screen, 1366 x 768, smaller than the window's minimum of
// 1200 x 920: the window covers the screen, its lower edge on the screen.
TEST(Launch, OnAScreenSmallerThanTheMinimumTheWindowCoversTheScreen) {
    const std::string exe = std::string(VELMAR_BINARY_DIR) + "/bin/velmar-tvc";
    ASSERT_EQ(access(exe.c_str(), X_OK), 0) << exe;
    testing_support::OwnVirtualDisplay ownScreen("1366x768x24");
    ASSERT_TRUE(ownScreen.isReady()) << "Xvfb did not start";
    const std::string display = ownScreen.name();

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
