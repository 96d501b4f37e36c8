// Starting a thread where the system has none to give: a failure in words,
// never an exception that ends the program.
#include <gtest/gtest.h>
#include <atomic>
#include <cerrno>
#include <string>
#include <thread>

#include "ProcessLimit.h"
#include "ThreadStartFault.h"
#include "ofThreadStart.h"

using testing_support::atTheProcessLimit;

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

// Threads to spare are those that run at the same time: under a real limit
// the count that does not fit is refused in words, one that fits is granted,
// and none of the probe's threads is left running.
TEST(ThreadStart, ThreadsToSpareAreCountedAtOnceUnderARealLimit) {
    const std::string said = atTheProcessLimit([] {
        std::string result;
        for (int count : {3, 4, 3}) {
            std::string failure;
            const bool spare = ofThreadsToSpare(count, "spare", failure);
            result += std::to_string(count) + ": " + (spare ? "spare" : failure) + "; ";
        }
        return result;
    }, 4);  // the probe and three threads
    EXPECT_EQ(said,
              "3: spare; 4: cannot start the spare thread: Resource temporarily unavailable; 3: spare; ");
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
