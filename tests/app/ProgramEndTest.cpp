// The real executable told to end twice in a row, as `timeout` (without
// --foreground), `kill -TERM -PGID`, a logout and service managers do it:
// SIGTERM to the program, then again to its whole process group. The two are
// one request, and the exit that saves the choices runs every time.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "RealProgram.h"
#include "TestWindow.h"
#include "WaitUntil.h"

using namespace real_program;

namespace {

std::string describe(int status) {
    if (WIFSIGNALED(status)) return std::string("killed by ") + strsignal(WTERMSIG(status));
    if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
    return "status " + std::to_string(status);
}

// `timeout 600 velmar-tvc` with a settings folder of its own.
struct TimedRun {
    testing_support::TempDir configHome{};
    pid_t timeout = -1;
    bool ended = false;
    int status = 0;
    std::string settingsFile{};

    void start() {
        timeout = fork();
        if (timeout == 0) {
            setenv("XDG_CONFIG_HOME", configHome.path().c_str(), 1);
            execlp("timeout", "timeout", "600", executable().c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    void reap() {
        if (!ended && timeout > 0 && waitpid(timeout, &status, WNOHANG) == timeout) ended = true;
    }
    bool started() {
        if (settingsFile.empty()) settingsFile = settingsFileUnder(configHome.path());
        return !settingsFile.empty();
    }
};

// Starts side by side on a machine many times over-committed take their
// time; a good run goes on as soon as all have started.
constexpr auto kPatience = std::chrono::seconds(120);
// Programs started side by side; each holds a window of its own. A sanitized
// program starts several times slower: its build tries fewer, so that the
// real-program tests beside it still get their share of the machine.
#if VELMAR_SANITIZE
constexpr int kRuns = 6;
constexpr int kSideBySide = 3;
#else
constexpr int kRuns = 40;
constexpr int kSideBySide = 10;
#endif

}  // namespace

// `timeout` ends the program the moment it is told to end itself (here by
// SIGTERM, as when its time is up): SIGTERM to the program, then to its
// process group. Forty runs, ten side by side: every one runs the exit and
// saves the five exit keys.
TEST(ProgramEnd, TimeoutsTwoTerminationSignalsRunTheExitEveryTime) {
    ASSERT_EQ(access(executable().c_str(), X_OK), 0) << executable();
    std::vector<std::unique_ptr<TimedRun>> runs;
    for (int first = 0; first < kRuns; first += kSideBySide) {
        std::vector<TimedRun*> batch;
        for (int i = first; i < first + kSideBySide && i < kRuns; ++i) {
            runs.push_back(std::make_unique<TimedRun>());
            batch.push_back(runs.back().get());
            batch.back()->start();
            ASSERT_GT(batch.back()->timeout, 0);
        }
        const auto reapAll = [&] {
            for (TimedRun* run : batch) run->reap();
        };
        // The settings file appears during start-up, after the program took over the signals.
        waitUntil(
            [&] {
                for (TimedRun* run : batch)
                    if (!run->started() && !run->ended) return false;
                return true;
            },
            kPatience, reapAll, std::chrono::milliseconds(20));
        for (TimedRun* run : batch)
            if (!run->ended && run->started()) kill(run->timeout, SIGTERM);
        waitUntil(
            [&] {
                for (TimedRun* run : batch)
                    if (!run->ended) return false;
                return true;
            },
            kPatience, reapAll, std::chrono::milliseconds(10));
        for (TimedRun* run : batch) {
            if (run->ended) continue;
            // timeout leads its own process group, the program inside it.
            kill(-run->timeout, SIGKILL);
            kill(run->timeout, SIGKILL);
            waitpid(run->timeout, &run->status, 0);
        }
    }
    int lost = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        const TimedRun& run = *runs[i];
        SCOPED_TRACE("run " + std::to_string(i + 1));
        if (run.settingsFile.empty()) {
            ADD_FAILURE() << "the program made no settings file; timeout ended with " << describe(run.status);
            continue;
        }
        EXPECT_TRUE(run.ended) << "the program did not end on timeout's two SIGTERMs";
        const std::string settings = fileText(run.settingsFile);
        const std::string missing = missingExitKeys(settings);
        if (!missing.empty()) ++lost;
        EXPECT_EQ(missing, "") << "timeout ended with " << describe(run.status) << "; the settings file holds:\n"
                               << settings;
    }
    EXPECT_EQ(lost, 0) << "of " << runs.size() << " runs";
}
