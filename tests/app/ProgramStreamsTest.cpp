// The real executable when what it writes to has gone: the terminal it was
// started from is closed under it, or the reader of its output went away. It
// runs its exit, which saves the choices, either way.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "RealProgram.h"
#include "TestWindow.h"
#include "WaitUntil.h"

using namespace real_program;

namespace {

// Everything readable from a descriptor now, without waiting.
void drain(int fd, std::string& into) {
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) into.append(buffer, size_t(n));
}

// The child of `parent` running the program, or -1.
pid_t programChildOf(pid_t parent) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        // "pid (comm) state ppid ..."
        const std::string stat = fileText(entry.path() / "stat");
        const size_t close = stat.rfind(')');
        if (close == std::string::npos || stat.find("(velmar-tvc)") == std::string::npos) continue;
        if (std::stoi(stat.substr(close + 4)) == parent) return pid_t(std::stoi(name));
    }
    return -1;
}

std::string describe(int status) {
    if (WIFSIGNALED(status)) return std::string("killed by ") + strsignal(WTERMSIG(status));
    if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
    return "status " + std::to_string(status);
}

// A start under a sanitizer on a machine many times over-committed takes
// more than a minute; a good run goes on as soon as it has seen.
constexpr auto kPatience = std::chrono::seconds(90);

// Ends with the test: orphaned descendants become this process's children,
// so a program whose shell has gone can still be waited for.
struct Subreaper {
    Subreaper() { prctl(PR_SET_CHILD_SUBREAPER, 1); }
    ~Subreaper() { prctl(PR_SET_CHILD_SUBREAPER, 0); }
};

}  // namespace

// Started from an interactive shell and the terminal closed: the shell passes
// a hang-up to its foreground job and the kernel sends another when the shell
// exits. The program runs its exit once, whose lines to the gone terminal
// fail, saves the five exit keys, and then ends by SIGHUP.
TEST(ProgramStreams, ClosingItsTerminalRunsTheExitThatSavesTheChoices) {
    ASSERT_EQ(access(executable().c_str(), X_OK), 0) << executable();
    testing_support::TempDir configHome;
    Subreaper subreaper;
    int terminal = -1;
    const pid_t shell = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(shell, 0) << strerror(errno);
    if (shell == 0) {
        setenv("XDG_CONFIG_HOME", configHome.path().c_str(), 1);
        setenv("PS1", "$ ", 1);
        setenv("HISTFILE", "/dev/null", 1);
        execl("/bin/bash", "bash", "--norc", "--noprofile", "-i", static_cast<char*>(nullptr));
        _exit(127);
    }
    fcntl(terminal, F_SETFL, fcntl(terminal, F_GETFL) | O_NONBLOCK);
    const std::string command = "'" + executable() + "'\n";
    ASSERT_EQ(write(terminal, command.data(), command.size()), ssize_t(command.size()));

    // Its first frame has run once the shader loaders' lines are on the terminal.
    std::string screen;
    std::map<pid_t, int> ended;
    const auto reapAny = [&] {
        int status = 0;
        for (pid_t p; (p = waitpid(-1, &status, WNOHANG)) > 0;) ended[p] = status;
    };
    const bool running = waitUntil([&] { return screen.find("Reload ") != std::string::npos || ended.count(shell); },
                                   kPatience,
                                   [&] {
                                       drain(terminal, screen);
                                       reapAny();
                                   },
                                   std::chrono::milliseconds(20));
    const pid_t program = programChildOf(shell);
    if (!running || program < 0) {
        close(terminal);
        if (program > 0) kill(program, SIGKILL);
        waitUntil([&] { return ended.count(shell) > 0; }, std::chrono::seconds(10), reapAny);
        FAIL() << "the program did not start in the shell; the terminal showed:\n" << screen;
    }

    close(terminal);
    const bool stopped = waitUntil([&] { return ended.count(program) > 0; }, kPatience, reapAny,
                                   std::chrono::milliseconds(10));
    if (!stopped) {
        kill(program, SIGKILL);
        waitUntil([&] { return ended.count(program) > 0; }, std::chrono::seconds(10), reapAny);
    }
    ASSERT_TRUE(stopped) << "the program did not end after its terminal closed";
    const int status = ended[program];
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << describe(status);
    const std::string settings = fileText(settingsFileUnder(configHome.path()));
    EXPECT_EQ(missingExitKeys(settings), "") << "the settings file holds:\n" << settings;
}

// `velmar-tvc | head -c 10`, or a launcher or tee whose reader died: the
// reader of both its outputs goes away while it runs. Its exit then writes
// lines that cannot be read; it saves its choices anyway and ends by the
// signal that ended it, not by SIGPIPE.
TEST(ProgramStreams, AReaderOfItsOutputThatGoesAwayLeavesItRunningAndSavingItsChoices) {
    ASSERT_EQ(access(executable().c_str(), X_OK), 0) << executable();
    testing_support::TempDir configHome;
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    const pid_t program = fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        setenv("XDG_CONFIG_HOME", configHome.path().c_str(), 1);
        dup2(ends[1], STDOUT_FILENO);
        dup2(ends[1], STDERR_FILENO);
        execl(executable().c_str(), executable().c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ends[1]);
    fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    bool ended = false;
    int status = 0;
    const auto reap = [&] {
        if (!ended && waitpid(program, &status, WNOHANG) == program) ended = true;
    };
    std::string output;
    waitUntil([&] { return output.find("Reload ") != std::string::npos || ended; }, kPatience,
              [&] {
                  drain(ends[0], output);
                  reap();
              },
              std::chrono::milliseconds(20));
    close(ends[0]);
    if (ended) FAIL() << "the program ended early, " << describe(status) << "; it wrote:\n" << output;
    if (output.find("Reload ") == std::string::npos) {
        kill(program, SIGKILL);
        waitpid(program, nullptr, 0);
        FAIL() << "the program never ran a frame; it wrote:\n" << output;
    }

    // The reader is gone; a few frames later the program is told to end.
    const bool stillRunning = !waitUntil([&] { return ended; }, std::chrono::milliseconds(300), reap);
    if (stillRunning) kill(program, SIGTERM);
    const bool stopped = waitUntil([&] { return ended; }, kPatience, reap, std::chrono::milliseconds(10));
    if (!stopped) {
        kill(program, SIGKILL);
        waitpid(program, &status, 0);
    }
    ASSERT_TRUE(stillRunning) << "the program ended when its reader went away, " << describe(status);
    ASSERT_TRUE(stopped) << "the program did not end on SIGTERM";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << describe(status);
    const std::string settings = fileText(settingsFileUnder(configHome.path()));
    EXPECT_EQ(missingExitKeys(settings), "") << "the settings file holds:\n" << settings;
}

namespace {

// The lines of a settings text that are not "key=value", a comment, a section
// header or empty, one per line (empty: it holds only settings).
std::string linesThatAreNoSettings(const std::string& settings) {
    static const std::regex setting(R"(^([A-Za-z0-9_.]+=.*|[#;].*|\[[^\]]*\]|)$)");
    std::string strays;
    std::istringstream lines(settings);
    for (std::string line; std::getline(lines, line);)
        if (!std::regex_match(line, setting)) strays += line + "\n";
    return strays;
}

}  // namespace

// Started with standard output, error or all three standard streams closed,
// as some launchers and service managers start programs: the display
// connection and the files it opens must not take their places, where the
// log lines would go into them. Each closed one leads to /dev/null, the
// window answers SIGTERM by running its exit, which saves the choices, and
// the settings file holds settings alone. The four starts run side by side.
TEST(ProgramStreams, StartedWithItsStandardStreamsClosedItAnswersAndSavesOnlySettings) {
    ASSERT_EQ(access(executable().c_str(), X_OK), 0) << executable();
    struct Start {
        const char* how;
        std::vector<int> closed;
        testing_support::TempDir configHome{};
        pid_t program = -1;
        bool ended = false;
        int status = 0;
        std::string settingsFile{};
        void reap() {
            if (!ended && waitpid(program, &status, WNOHANG) == program) ended = true;
        }
    };
    Start starts[] = {
        {"velmar-tvc >&-", {STDOUT_FILENO}},
        {"velmar-tvc 2>&-", {STDERR_FILENO}},
        {"velmar-tvc >&- 2>&-", {STDOUT_FILENO, STDERR_FILENO}},
        {"velmar-tvc <&- >&- 2>&-", {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}},
    };
    for (Start& start : starts) {
        start.program = fork();
        ASSERT_GE(start.program, 0);
        if (start.program == 0) {
            setenv("XDG_CONFIG_HOME", start.configHome.path().c_str(), 1);
            for (int fd : start.closed) close(fd);
            execl(executable().c_str(), executable().c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    const auto reapAll = [&] {
        for (Start& start : starts) start.reap();
    };
    // Each file appears during start-up, after the program took over the signals.
    waitUntil(
        [&] {
            for (Start& start : starts) {
                if (start.settingsFile.empty()) start.settingsFile = settingsFileUnder(start.configHome.path());
                if (start.settingsFile.empty() && !start.ended) return false;
            }
            return true;
        },
        kPatience, reapAll, std::chrono::milliseconds(20));
    // Each closed descriptor leads to /dev/null, looked at while the program
    // runs with its window and its settings file open: whatever a library
    // writes to it goes nowhere, whether or not anything is written.
    for (Start& start : starts) {
        if (start.ended || start.settingsFile.empty()) continue;
        for (int fd : start.closed) {
            SCOPED_TRACE(std::string(start.how) + ", descriptor " + std::to_string(fd));
            const std::string link = "/proc/" + std::to_string(start.program) + "/fd/" + std::to_string(fd);
            std::error_code ec;
            const std::string leadsTo = std::filesystem::read_symlink(link, ec).string();
            EXPECT_EQ(leadsTo, "/dev/null") << (ec ? ec.message() : "");
        }
    }
    for (Start& start : starts)
        if (!start.ended && !start.settingsFile.empty()) kill(start.program, SIGTERM);
    // As long as the launch test gives a started program to end.
    waitUntil(
        [&] {
            for (const Start& start : starts)
                if (!start.ended && !start.settingsFile.empty()) return false;
            return true;
        },
        std::chrono::seconds(40), reapAll, std::chrono::milliseconds(10));
    for (Start& start : starts) {
        SCOPED_TRACE(start.how);
        const bool answered = start.ended;
        // Where a program that hangs waits, for the failure message.
        const std::string waitsIn = answered ? "" : fileText("/proc/" + std::to_string(start.program) + "/wchan");
        if (!start.ended) {
            kill(start.program, SIGKILL);
            waitpid(start.program, &start.status, 0);
        }
        if (start.settingsFile.empty()) {
            ADD_FAILURE() << (answered ? "the program ended early, " + describe(start.status)
                                       : "the program neither made its settings file nor ended; it waited in " +
                                             waitsIn);
            continue;
        }
        const std::string settings = fileText(start.settingsFile);
        EXPECT_TRUE(answered) << "the program did not answer SIGTERM, waiting in " << waitsIn
                              << "; the settings file holds:\n"
                              << settings;
        if (answered) {
            EXPECT_TRUE(WIFSIGNALED(start.status) && WTERMSIG(start.status) == SIGTERM) << describe(start.status);
        }
        EXPECT_EQ(missingExitKeys(settings), "") << "the settings file holds:\n" << settings;
        EXPECT_EQ(linesThatAreNoSettings(settings), "") << "the settings file holds:\n" << settings;
    }
}
