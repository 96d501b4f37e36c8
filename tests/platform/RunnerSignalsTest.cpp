// What signals and closed streams do to a running application: hang-ups,
// interrupts, signals the process was started ignoring, and a reader of the
// standard streams that went away. Each case runs in a process of its own,
// since a signal may end it; the application there has no window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <utility>

#include "ofAppRunner.h"
#include "ofLog.h"

namespace {

// Runs `onFrame` on each frame's update (1, 2, ...) and reports on standard
// error that its exit ran and after how many frames, and when the loop
// returns (it does not when a caught signal ends the process after the exit).
struct ScriptedApp : ofBaseApp {
    void (*onFrame)(int frame) = nullptr;
    void (*onExit)() = nullptr;
    int frames = 0;
    void update() override { onFrame(++frames); }
    void exit() override {
        if (onExit) onExit();
        std::fprintf(stderr, "exit ran after %d frames\n", frames);
    }
};

void runScripted(void (*onFrame)(int), void (*onExit)() = nullptr) {
    auto* app = new ScriptedApp;
    app->onFrame = onFrame;
    app->onExit = onExit;
    ofSetFrameRate(200);
    ofRunApp(app);
    std::fprintf(stderr, "the loop returned\n");
}

void hangUpTwiceOnFrameOne(int frame) {
    if (frame != 1) return;
    kill(getpid(), SIGHUP);
    kill(getpid(), SIGHUP);
}
void hangUpAgain() {
    kill(getpid(), SIGHUP);
    std::fprintf(stderr, "a hang-up during the exit: ");
}

}  // namespace

// A closed terminal: the shell passes a hang-up to its foreground job and the
// kernel sends another when the shell exits; a third may come during the
// exit. They are one hang-up: the exit runs whole, then the process ends by
// SIGHUP as one that does not catch it would.
TEST(RunnerSignals, RepeatedHangUpsAreOneAndTheExitRunsWhole) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            runScripted(hangUpTwiceOnFrameOne, hangUpAgain);
            std::_Exit(0);
        },
        testing::KilledBySignal(SIGHUP), "^a hang-up during the exit: exit ran after 1 frames\n$");
}

namespace {

// The signal that asks the loop to end, and another that comes during the exit.
int firstSignal = 0;
int laterSignal = 0;

// Goes on only once the first signal's handler has run, so that the two
// cannot be pending at once (the kernel would pick the lower number first).
void sendTheFirstSignalOnFrameOne(int frame) {
    if (frame != 1) return;
    kill(getpid(), firstSignal);
    for (int spins = 0; !ofExitPending() && spins < 10000; ++spins) usleep(1000);
}
void sendTheLaterSignal() { kill(getpid(), laterSignal); }

// Runs the loop once for each pair of signals, the frame script sending them,
// and expects the exit to run whole and the process to end by the first.
void expectEachPairEndsByItsFirst(const std::vector<std::pair<int, int>>& pairs, void (*onFrame)(int),
                                  const char* how) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const auto& pair : pairs) {
        SCOPED_TRACE(std::string(strsignal(pair.first)) + ", " + strsignal(pair.second) + how);
        firstSignal = pair.first;
        laterSignal = pair.second;
        EXPECT_EXIT(
            {
                runScripted(onFrame, sendTheLaterSignal);
                std::_Exit(0);
            },
            testing::KilledBySignal(firstSignal), "^exit ran after 1 frames\n$");
    }
}

}  // namespace

// A logout's SIGTERM while a closed terminal's hang-up is being handled, or
// the other way round: the exit runs whole once, and the process ends by the
// signal that asked it to end, the first, not by one that came during the exit.
TEST(RunnerSignals, TheProcessEndsByTheFirstSignalNotOneDuringTheExit) {
    expectEachPairEndsByItsFirst({{SIGHUP, SIGTERM}, {SIGTERM, SIGHUP}, {SIGINT, SIGHUP}, {SIGHUP, SIGINT}},
                                 sendTheFirstSignalOnFrameOne, ": the second during the exit");
}

namespace {

// Two requests within the first frame, each handled before the next is sent
// (as `timeout` sends SIGTERM to the program, then to its process group),
// and a third during the exit.
void sendTwoSignalsOnFrameOne(int frame) {
    if (frame != 1) return;
    kill(getpid(), firstSignal);
    for (int spins = 0; !ofExitPending() && spins < 10000; ++spins) usleep(1000);
    kill(getpid(), laterSignal);
}

}  // namespace

// `timeout`, `kill -TERM -PGID`, a logout: termination requests that come
// close together, in any mix, are one request. The exit runs whole once,
// then the process ends by the first of them.
TEST(RunnerSignals, RepeatedRequestsToEndAreOneAndTheExitRunsWhole) {
    expectEachPairEndsByItsFirst({{SIGTERM, SIGTERM}, {SIGINT, SIGINT}, {SIGTERM, SIGINT}, {SIGINT, SIGTERM},
                                  {SIGHUP, SIGTERM}, {SIGTERM, SIGHUP}},
                                 sendTwoSignalsOnFrameOne, " in one frame, then during the exit the second again");
}

namespace {

using SteadyClock = std::chrono::steady_clock;
SteadyClock::time_point askedToEndAt;
// How long an exit that hangs goes on, sending laterSignal every 50 ms.
constexpr auto kHangingExit = std::chrono::seconds(5);

double secondsSinceAskedToEnd() {
    return std::chrono::duration<double>(SteadyClock::now() - askedToEndAt).count();
}

void askToEndOnFrameOne(int frame) {
    if (frame != 1) return;
    askedToEndAt = SteadyClock::now();
    kill(getpid(), firstSignal);
    for (int spins = 0; !ofExitPending() && spins < 10000; ++spins) usleep(1000);
}

// Each signal it outlives is reported with the seconds since the first.
void hangWhileSignalled() {
    while (SteadyClock::now() - askedToEndAt < kHangingExit) {
        kill(getpid(), laterSignal);
        std::fprintf(stderr, "outlived at %.2f s\n", secondsSinceAskedToEnd());
        usleep(50000);
    }
}

// The seconds of the last signal an exit outlived, or -1.
double lastOutlived(const std::string& output) {
    const size_t at = output.rfind("outlived at ");
    return at == std::string::npos ? -1 : std::atof(output.c_str() + at + 12);
}

}  // namespace

// An exit that hangs: termination requests go on arriving. A Ctrl+C forces the
// end only once the program has been ending for a few seconds (the choices
// were saved at once); SIGTERM and SIGHUP never do, and the exit runs whole.
TEST(RunnerSignals, OnlyAnInterruptForcesTheEndAndOnlyAfterAFewSeconds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        int first;
        int later;
        bool forced;
    };
    const Case cases[] = {{SIGINT, SIGINT, true}, {SIGTERM, SIGINT, true}, {SIGINT, SIGTERM, false},
                          {SIGTERM, SIGHUP, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.first)) + ", then " + strsignal(c.later) + " every 50 ms in the exit");
        firstSignal = c.first;
        laterSignal = c.later;
        const auto ended = [c](const std::string& output) {
            const double last = lastOutlived(output);
            const bool exitRan = output.find("exit ran after 1 frames") != std::string::npos;
            // Forced: not at once, and before the exit could end by itself.
            if (c.forced) return !exitRan && last >= 2.0;
            return exitRan && last >= 4.0;
        };
        EXPECT_EXIT(
            {
                runScripted(askToEndOnFrameOne, hangWhileSignalled);
                std::_Exit(0);
            },
            testing::KilledBySignal(c.forced ? c.later : c.first), testing::Truly(ended));
    }
}

namespace {

// Past the 3 s after which a Ctrl+C cuts an exit, by a margin that a loaded
// machine's late wake-ups cannot take away: each wait is measured, not slept.
constexpr double kPastTheForcedQuit = 3.4;
SteadyClock::time_point exitBeganAt;

double secondsSince(SteadyClock::time_point t) {
    return std::chrono::duration<double>(SteadyClock::now() - t).count();
}

void waitSeconds(SteadyClock::time_point from, double seconds) {
    while (secondsSince(from) < seconds) usleep(10000);
}

void quitOnFrameOne(int frame) {
    if (frame == 1) ofExit();
}

// An exit begun by closing the window or ofExit that hangs: one Ctrl+C well
// past 3 s into it, the first signal of all; then it would hang on as long again.
void hangThenInterruptOnce() {
    exitBeganAt = SteadyClock::now();
    waitSeconds(exitBeganAt, kPastTheForcedQuit);
    std::fprintf(stderr, "interrupted at %.2f s into the exit\n", secondsSince(exitBeganAt));
    kill(getpid(), SIGINT);
    const auto interrupted = SteadyClock::now();
    waitSeconds(interrupted, kPastTheForcedQuit);
    std::fprintf(stderr, "outlived the interrupt by %.2f s\n", secondsSince(interrupted));
}

// The loop held in one long frame: a Ctrl+C, and another well past 3 s later,
// both before the exit has begun.
void interruptTwiceInALongFrame(int frame) {
    if (frame != 1) return;
    const auto first = SteadyClock::now();
    kill(getpid(), SIGINT);
    waitSeconds(first, kPastTheForcedQuit);
    kill(getpid(), SIGINT);
    std::fprintf(stderr, "second interrupt %.2f s after the first; ", secondsSince(first));
}

}  // namespace

// The exit hangs with no signal before it: the first Ctrl+C once it has run
// for 3 s ends the process at once, before the exit ends by itself.
TEST(RunnerSignals, OneInterruptEndsAnExitThatHasHungForAFewSeconds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            runScripted(quitOnFrameOne, hangThenInterruptOnce);
            std::_Exit(0);
        },
        testing::KilledBySignal(SIGINT),
        testing::AllOf(testing::HasSubstr("interrupted at "), testing::Not(testing::HasSubstr("outlived")),
                       testing::Not(testing::HasSubstr("exit ran"))));
}

// The 3 s count from the exit's start, not from the first signal: two Ctrl+Cs
// while a frame is held are one request, and the exit (which keeps the
// choices first) then runs whole.
TEST(RunnerSignals, InterruptsBeforeTheExitBeganNeverCutIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            runScripted(interruptTwiceInALongFrame);
            std::_Exit(0);
        },
        testing::KilledBySignal(SIGINT), testing::ContainsRegex("^second interrupt [0-9.]+ s after the first; exit ran after 1 frames\n$"));
}

namespace {

int ignoredAtStart = 0;

void sendTheIgnoredSignalThenQuitOnFrameFive(int frame) {
    if (frame == 1) kill(getpid(), ignoredAtStart);
    if (frame == 5) ofExit();
}

}  // namespace

// Started by nohup (SIGHUP ignored) or in the background of a shell without
// job control (SIGINT ignored), the program leaves that signal ignored: it
// neither ends the loop nor the process, and stays ignored afterwards.
TEST(RunnerSignals, ASignalIgnoredAtStartStaysIgnored) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int ignored : {SIGHUP, SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(ignored));
        ignoredAtStart = ignored;
        EXPECT_EXIT(
            {
                ::signal(ignoredAtStart, SIG_IGN);
                runScripted(sendTheIgnoredSignalThenQuitOnFrameFive);
                struct sigaction now {};
                sigaction(ignoredAtStart, nullptr, &now);
                std::fprintf(stderr, "%s\n", now.sa_handler == SIG_IGN ? "still ignored" : "no longer ignored");
                std::_Exit(0);
            },
            testing::ExitedWithCode(0), "^exit ran after 5 frames\nthe loop returned\nstill ignored\n$");
    }
}

namespace {

bool exitRan = false;

// The writing end of a pipe whose reader has gone; -1 if there is none.
int pipeNobodyReads() {
    int ends[2];
    if (pipe(ends) != 0) return -1;
    close(ends[0]);
    return ends[1];
}

void logBothStreamsOnEachFrame(int frame) {
    ofLogNotice("RunnerSignalsTest") << "frame " << frame;
    ofLogWarning("RunnerSignalsTest") << "frame " << frame;
    if (frame == 3) ofExit();
}
void logAtExit() {
    ofLogNotice("RunnerSignalsTest") << "exit";
    exitRan = true;
}

}  // namespace

// `velmar-tvc | head -c 10`, or a launcher or tee whose reader died: the
// standard streams lead into a pipe nobody reads. Every line logged then
// fails and is dropped; the program runs on and its exit runs.
TEST(RunnerSignals, AClosedPipeOnTheStandardStreamsNeverEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const int gone = pipeNobodyReads();
            if (gone < 0) std::_Exit(2);
            dup2(gone, STDOUT_FILENO);
            dup2(gone, STDERR_FILENO);
            close(gone);
            runScripted(logBothStreamsOnEachFrame, logAtExit);
            ofLogWarning("RunnerSignalsTest") << "after the loop";
            std::_Exit(exitRan ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}

// Outside the frame loop a test process still ends when it writes to a pipe
// nobody reads, but its output names the stack that wrote (the test support's
// report), so a test that dies so on a loaded machine shows what wrote.
TEST(TestProcessBrokenPipe, EndsTheProcessNamingTheStackThatWrote) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const int gone = pipeNobodyReads();
            if (gone < 0) std::_Exit(2);
            const ssize_t written = write(gone, "x", 1);
            std::_Exit(written < 0 ? 3 : 4);
        },
        testing::KilledBySignal(SIGPIPE), "^SIGPIPE: a write to a pipe or socket whose reader is gone, from:\n.+");
}
