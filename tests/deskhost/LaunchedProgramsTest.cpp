// The programs the running application starts to open a link (the default
// application found through GIO, or xdg-open) start with the default SIGPIPE
// action, whatever the application does about SIGPIPE itself. Each case runs
// in a process of its own under the frame loop, as the program runs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "TestWindow.h"
#include "WaitUntil.h"
#include "ofAppRunner.h"
#include "ofxDeskhost.h"

using testing_support::TempDir;

namespace {

void writeFile(const std::string& path, const std::string& text, bool executable = false) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
    if (executable) chmod(path.c_str(), 0755);
}

// A stand-in opener: records the signal lines of a program it runs (grep, on
// its own status) in the report file.
std::string reportingOpener(const std::string& report) {
    return "#!/bin/sh\ngrep '^Sig' /proc/self/status > '" + report + ".part'\nmv '" + report + ".part' '" + report +
           "'\n";
}

// Whether a /proc status text's ignored-signal mask holds SIGPIPE.
bool ignoresBrokenPipes(const std::string& status) {
    const size_t at = status.find("SigIgn:");
    if (at == std::string::npos) return false;
    const unsigned long long mask = std::stoull(status.substr(at + 7), nullptr, 16);
    return (mask >> (SIGPIPE - 1)) & 1;
}

struct OpensALinkOnFirstFrame : ofBaseApp {
    std::string report;
    void update() override {
        ofxDeskhost::openUrl("https://www.example.com/velmar");
        std::string seen;
        const bool reported = waitUntil(
            [&] {
                std::ifstream in(report);
                std::getline(in, seen, '\0');
                return !seen.empty();
            },
            std::chrono::seconds(20), {}, std::chrono::milliseconds(10));
        if (!reported) std::fprintf(stderr, "the opener never ran\n");
        else std::fprintf(stderr, "SIGPIPE %s in the opener\n", ignoresBrokenPipes(seen) ? "ignored" : "default");
        ofExit();
    }
};

// Nothing of the machine's own: no registered applications, no defaults, and
// an xdg-open that opens nothing.
void privateDesktop(const TempDir& dir) {
    writeFile(dir.file("bin/xdg-open"), "#!/bin/sh\nexit 1\n", true);
    setenv("PATH", (dir.file("bin") + ":" + std::getenv("PATH")).c_str(), 1);
    setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
    setenv("XDG_DATA_DIRS", dir.file("no-data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", dir.file("no-config").c_str(), 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + dir.file("no-bus")).c_str(), 1);
}

void openALinkUnderTheLoop(const TempDir& dir) {
    auto* app = new OpensALinkOnFirstFrame;
    app->report = dir.file("report");
    ofRunApp(app);
    std::_Exit(0);
}

// The link's default application, as GIO finds it from a desktop entry.
void openThroughGio() {
    TempDir dir;
    privateDesktop(dir);
    writeFile(dir.file("opener"), reportingOpener(dir.file("report")), true);
    writeFile(dir.file("data/applications/velmar-test-opener.desktop"),
              "[Desktop Entry]\nType=Application\nName=Opener\nExec=" + dir.file("opener") +
                  " %u\nMimeType=x-scheme-handler/https;\n");
    writeFile(dir.file("config/mimeapps.list"),
              "[Default Applications]\nx-scheme-handler/https=velmar-test-opener.desktop\n");
    openALinkUnderTheLoop(dir);
}

// No default application known: xdg-open, found on the PATH.
void openThroughXdgOpen() {
    TempDir dir;
    privateDesktop(dir);
    writeFile(dir.file("bin/xdg-open"), reportingOpener(dir.file("report")), true);
    openALinkUnderTheLoop(dir);
}

}  // namespace

TEST(LaunchedPrograms, StartWithTheDefaultBrokenPipeAction) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(openThroughGio(), testing::ExitedWithCode(0), "SIGPIPE default in the opener\n");
    EXPECT_EXIT(openThroughXdgOpen(), testing::ExitedWithCode(0), "SIGPIPE default in the opener\n");
}
