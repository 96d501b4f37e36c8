// Starting a thread where the system has none to give: a failure in words,
// never an exception that ends the program.
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "ThreadStartFault.h"
#include "ofThreadStart.h"

namespace {

constexpr uid_t kNobody = 65534;

// Runs `probe` in a child process of its own user (nobody, when the tests
// run as root, who is not held to the process limit) allowed one process:
// itself. Returns what the probe wrote, or how the child ended.
std::string atTheProcessLimit(const std::function<std::string()>& probe) {
    int ends[2];
    if (pipe(ends) != 0) return std::string("no pipe: ") + std::strerror(errno);
    const pid_t child = fork();
    if (child < 0) return std::string("no child: ") + std::strerror(errno);
    if (child == 0) {
        close(ends[0]);
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(3);
        const rlimit one{1, 1};
        if (setrlimit(RLIMIT_NPROC, &one) != 0) _exit(4);
        const std::string said = probe();
        if (write(ends[1], said.data(), said.size()) < 0) _exit(5);
        _exit(0);
    }
    close(ends[1]);
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) said.append(buffer, size_t(n));
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) return said + "[the child ended by signal " + std::to_string(WTERMSIG(status)) + "]";
    if (WEXITSTATUS(status) != 0) return said + "[the child ended with " + std::to_string(WEXITSTATUS(status)) + "]";
    return said;
}

}  // namespace

// Under a real process limit the start fails with the system's reason and
// the process goes on; the thread is left as it was.
TEST(ThreadStart, AtTheProcessLimitTheStartFailsInWords) {
    const std::string said = atTheProcessLimit([] {
        std::thread thread;
        std::string failure;
        std::atomic<bool> ran{false};
        const bool started = ofStartThread(thread, "probe", [&] { ran = true; }, failure);
        if (started) {
            thread.join();
            return std::string("started") + (ran ? " and ran" : "");
        }
        return failure + (thread.joinable() ? " [joinable]" : "");
    });
    EXPECT_EQ(said, "cannot start the probe thread: Resource temporarily unavailable");
}

// A start made to fail fails only for the purposes named; the others start
// and run their body.
TEST(ThreadStart, AnInjectedFailureFailsOnlyItsPurpose) {
    testing_support::FailingThreadStarts failing({"encoder"});
    std::thread thread;
    std::string failure;
    EXPECT_FALSE(ofStartThread(thread, "encoder", [] {}, failure));
    EXPECT_EQ(failure, "cannot start the encoder thread: Resource temporarily unavailable");
    EXPECT_FALSE(thread.joinable());
    EXPECT_EQ(failing.count(), 1);

    std::atomic<bool> ran{false};
    failure.clear();
    ASSERT_TRUE(ofStartThread(thread, "footage decoder", [&] { ran = true; }, failure)) << failure;
    thread.join();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(failure.empty()) << failure;
    EXPECT_EQ(failing.count(), 1);
}
