// The real executable started by a user at the limit of processes (ulimit -u,
// which counts threads too): it opens its window, runs without sound and says
// so, and ends through its normal exit, choices saved.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "ProcessLimit.h"
#include "RealProgram.h"
#include "TestWindow.h"
#include "WaitUntil.h"

using namespace real_program;

namespace {

// The limit is held against every user but root, so the program runs as a
// user of its own: one that no other process has, whose count the limit is.
const uid_t kUser = testing_support::unusedUserId();

// The program's own thread and Mesa's two rasterizer threads (LP_NUM_THREADS
// below), and one more: too few for the sound stream's two threads, its
// images' loaders and its claim's fill beside them.
constexpr rlim_t kProcessLimit = 4;

constexpr auto kPatience = std::chrono::seconds(90);

std::string describe(int status) {
    if (WIFSIGNALED(status)) return std::string("killed by ") + strsignal(WTERMSIG(status));
    if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
    return "status " + std::to_string(status);
}

bool giveToTheUser(const std::string& path) { return chown(path.c_str(), kUser, gid_t(kUser)) == 0; }

}  // namespace

TEST(ProcessLimit, AtTheLimitTheProgramRunsWithoutSoundAndEndsThroughItsExit) {
    if (geteuid() != 0) GTEST_SKIP() << "run as root: the test starts the program as a user of its own, whom the limit holds";
    const std::string exe = executable();
    testing_support::TempDir home;
    const std::string config = home.file("config"), runtime = home.file("runtime");
    std::filesystem::create_directories(config);
    std::filesystem::create_directories(runtime);
    chmod(runtime.c_str(), 0700);
    // The display's cookie, for a user who may not read the test run's.
    const char* cookie = std::getenv("XAUTHORITY");
    const std::string cookieCopy = home.file("Xauthority");
    if (cookie) std::filesystem::copy_file(cookie, cookieCopy);
    for (const std::string& path : {home.path(), config, runtime}) {
        ASSERT_TRUE(giveToTheUser(path)) << path;
    }
    if (cookie) {
        ASSERT_TRUE(giveToTheUser(cookieCopy));
    }
    const std::string outputFile = home.file("output.txt");
    const int output = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(output, 0);

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(output, STDOUT_FILENO);
        dup2(output, STDERR_FILENO);
        if (!testing_support::becomeUserWithProcessLimit(kUser, kProcessLimit)) _exit(125);
        setenv("HOME", home.path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        // No way to the test run's sound server: the program finds no output
        // device and would stand in with the null output.
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        if (cookie) setenv("XAUTHORITY", cookieCopy.c_str(), 1);
        setenv("LP_NUM_THREADS", "2", 1);
        execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(output);
    bool ended = false;
    int status = 0;
    const auto reap = [&] {
        if (!ended && waitpid(pid, &status, WNOHANG) == pid) ended = true;
    };
    const std::string noSound = "The program runs without sound: cannot start the ";
    std::string said;
    const auto startedAt = std::chrono::steady_clock::now();
    const auto secondsSinceStart = [&] {
        return std::to_string(std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt).count()) + " s";
    };
    waitUntil(
        [&] {
            said = fileText(outputFile);
            return said.find(noSound) != std::string::npos || ended;
        },
        kPatience, reap, std::chrono::milliseconds(50));
    const std::string saidAfter = secondsSinceStart();
    if (!ended) kill(pid, SIGTERM);
    const bool stopped = waitUntil([&] { return ended; }, kPatience, reap, std::chrono::milliseconds(20));
    if (!stopped) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    said = fileText(outputFile);
    ASSERT_TRUE(stopped) << "the program did not end in " << secondsSinceStart() << " after SIGTERM; it said:\n" << said;
    EXPECT_NE(said.find(noSound), std::string::npos) << "it did not say it runs without sound in " << saidAfter
                                                     << " (" << describe(status) << "); it said:\n" << said;
    EXPECT_EQ(said.find("terminate called"), std::string::npos) << said;
    // Ended by the signal through its exit, as without the limit.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << describe(status) << "; it said:\n" << said;
    const std::string settings = settingsFileUnder(config);
    ASSERT_FALSE(settings.empty()) << "no settings file; it said:\n" << said;
    EXPECT_EQ(missingExitKeys(fileText(settings)), "") << fileText(settings);
}
