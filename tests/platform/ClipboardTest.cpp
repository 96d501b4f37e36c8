// Reading the clipboard that another program holds: the text of an owner
// that answers arrives whole (UTF-8, Latin-1, in parts); an owner that never
// answers costs the deadline and is logged once; one that closes when asked
// costs nothing more; a termination signal during the wait ends it at once
// and the application's exit runs. Each case runs in a process of its own on
// a display of its own (ClipboardOwner.h says why).
#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) clash with its names.
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "ClipboardOwner.h"
#include "LogCapture.h"
#include "TestWindow.h"
#include "VirtualDisplay.h"
#include "ofAppRunner.h"
#include "ofClipboard.h"

namespace {

using testing_support::CaseChecks;
using testing_support::ClipboardOwner;
using Answer = ClipboardOwner::Answer;
using Clock = std::chrono::steady_clock;

constexpr const char* kNoAnswerWithin1s = "the clipboard's owner did not answer within 1 s; nothing was pasted";
constexpr const char* kOwnerClosed = "the clipboard's owner closed before it answered; nothing was pasted";
// A loaded machine may start a read late or notice its end late.
constexpr long long kMarginMs = 1500;
// A case's process that runs longer once its window is open is ended: a read
// that never returns fails its case.
constexpr unsigned kHardLimitSeconds = 10;

long long msSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

double fractionalMsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string shown(const std::optional<std::string>& text) { return text ? "'" + *text + "'" : "nothing"; }

// What each case's process starts with, in this order: its display, a log,
// a hidden window, then its time limit and its checks.
struct CaseWindow {
    explicit CaseWindow(const std::string& name) : display((testing_support::startClipboardCase(name), name)) {
        testing_support::limitClipboardCase(kHardLimitSeconds);
        checks.expect(window.ok(), "the window opened");
    }
    std::optional<std::string> paste() { return window.get().readClipboardString(); }

    std::string display;
    testing_support::LogCapture log;
    testing_support::TestWindow window{64, 64};
    CaseChecks checks;
};

class Clipboard : public ::testing::Test {
protected:
    void SetUp() override {
        // The cases' processes are forked from this one, whose GLFW must not
        // run on another display yet (ctest runs each test in a fresh process).
        if (glfwGetX11Display()) GTEST_SKIP() << "a window is open on another display already; run this test alone";
        ASSERT_TRUE(screen.isReady()) << "Xvfb did not start";
    }
    testing_support::OwnVirtualDisplay screen{"320x240x24"};
};

TEST_F(Clipboard, AnOwnerThatNeverAnswersGivesNothingAfterTheDeadlineAndIsLoggedOnce) {
    EXPECT_EXIT(
        {
            CaseWindow run(screen.name());
            ClipboardOwner hung(Answer::never);
            run.checks.expect(hung.owns(), "the owner took the clipboard");
            for (int paste = 1; paste <= 2; ++paste) {
                const auto start = Clock::now();
                const std::optional<std::string> text = run.paste();
                const long long ms = msSince(start);
                std::fprintf(stderr, "paste %d: %s after %lld ms\n", paste, shown(text).c_str(), ms);
                run.checks.expect(!text, "the paste gives nothing");
                run.checks.expect(ms >= 1000 && ms < 1000 + kMarginMs, "it gives up at the deadline of 1 s");
            }
            run.checks.expect(hung.requests() == 2,
                              "each paste asked the owner once: " + std::to_string(hung.requests()));
            run.checks.expect(run.log.countExactly(OF_LOG_WARNING, kNoAnswerWithin1s) == 1,
                              "logged once:\n" + run.log.text());
            // The deadline holds to the clock's own resolution: a wait that
            // wakes a fraction of a millisecond before it does not give up
            // there. Short patiences land a wake-up just before the deadline
            // (the read looks every 10 ms for the program's end).
            for (int patience = 12; patience <= 23; ++patience) {
                const auto start = Clock::now();
                const ofClipboardReading reading =
                    ofReadClipboard(glfwGetX11Display(), {}, std::chrono::milliseconds(patience));
                const double ms = fractionalMsSince(start);
                std::fprintf(stderr, "patience %d ms: gave up after %.3f ms\n", patience, ms);
                run.checks.expect(reading.outcome == ofClipboardOutcome::timedOut && ms >= patience,
                                  "with a patience of " + std::to_string(patience) + " ms it gave up after " +
                                      std::to_string(ms) + " ms");
            }
            run.checks.end();
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(Clipboard, AnOwnerThatClosesWhenAskedGivesNothingWithoutWaitingForTheDeadline) {
    EXPECT_EXIT(
        {
            CaseWindow run(screen.name());
            for (Answer answer : {Answer::destroysItsWindow, Answer::closesItsConnection}) {
                const std::string how =
                    answer == Answer::destroysItsWindow ? "destroys its window" : "closes its connection";
                ClipboardOwner closing(answer);
                run.checks.expect(closing.owns(), how + ": the owner took the clipboard");
                const auto start = Clock::now();
                const std::optional<std::string> text = run.paste();
                std::fprintf(stderr, "%s: %s after %lld ms\n", how.c_str(), shown(text).c_str(), msSince(start));
                run.checks.expect(!text, how + ": the paste gives nothing");
                // Nobody holds the clipboard now: an empty clipboard, read at once.
                const std::optional<std::string> after = run.paste();
                run.checks.expect(after && after->empty(),
                                  how + ": afterwards the clipboard is empty: " + shown(after));
            }
            // The owner's end, not the deadline, ended each wait.
            run.checks.expect(
                run.log.countExactly(OF_LOG_WARNING, kOwnerClosed) == 1 && run.log.count(kNoAnswerWithin1s) == 0,
                "the owner's end logged once, no time-out:\n" + run.log.text());
            run.checks.end();
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(Clipboard, AnOwnerThatAnswersGivesItsTextWhole) {
    std::string large;
    while (large.size() < 300 * 1024) large += "Zürich – 7,5 € ✓ 0123456789\n";
    struct Case {
        const char* name;
        Answer answer;
        std::string given;
        std::string expected;
    };
    const Case cases[] = {
        {"UTF-8", Answer::utf8, "Zürich – 7,5 € ✓", "Zürich – 7,5 € ✓"},
        {"Latin-1 only", Answer::latin1Only, "Z\xfcrich 7,5 \xb0", "Zürich 7,5 °"},
        // Parts of 64 KiB split the three-byte characters.
        {"in parts", Answer::inParts, large, large},
    };
    EXPECT_EXIT(
        {
            CaseWindow run(screen.name());
            for (const Case& c : cases) {
                ClipboardOwner owner(c.answer, c.given);
                run.checks.expect(owner.owns(), std::string(c.name) + ": the owner took the clipboard");
                const std::optional<std::string> text = run.paste();
                std::fprintf(stderr, "%s: read %zu bytes: %.60s\n", c.name, text ? text->size() : 0,
                             shown(text).c_str());
                run.checks.expect(text == c.expected, std::string(c.name) + ": the owner's text arrives whole");
            }
            run.checks.expect(run.log.linesAtLeast(OF_LOG_WARNING).empty(), "no warning:\n" + run.log.text());
            run.checks.end();
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(Clipboard, TheProgramsOwnTextComesBackWithoutAskingThenAnotherOwnersText) {
    EXPECT_EXIT(
        {
            CaseWindow run(screen.name());
            // The program's own window answers only from the event loop,
            // which the read itself holds: asking it would time out.
            run.window.get().setClipboardString("12,5 ü");
            const std::optional<std::string> own = run.paste();
            run.checks.expect(own == std::string("12,5 ü"), "the program's own text: " + shown(own));
            ClipboardOwner other(Answer::utf8, "7,5 €");
            const std::optional<std::string> others = run.paste();
            run.checks.expect(others == std::string("7,5 €"), "then the other owner's: " + shown(others));
            run.checks.expect(run.log.linesAtLeast(OF_LOG_WARNING).empty(), "no warning:\n" + run.log.text());
            run.checks.end();
        },
        ::testing::ExitedWithCode(0), "");
}

// The termination signal comes from the owner as it is asked; the paste on
// the application's first frame reports how long after it the read returned.
std::atomic<long long> signalSentMs{0};

long long nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

struct PastesOnFirstFrame : ofBaseApp {
    testing_support::LogCapture* log = nullptr;
    bool pasted = false;
    void update() override {
        if (pasted) return;
        pasted = true;
        const std::optional<std::string> text = ofGetWindowPtr()->readClipboardString();
        const long long sent = signalSentMs.load();
        const long long late = sent ? nowMs() - sent : -1;
        std::fprintf(stderr, "paste: %s, %s\n", shown(text).c_str(),
                     sent && late < 500 ? "at once" : ("late: " + std::to_string(late) + " ms").c_str());
        std::fprintf(stderr, "time-out logged: %s\n", log->count("did not answer") ? "yes" : "no");
    }
    void exit() override { std::fprintf(stderr, "application exit ran\n"); }
};

TEST_F(Clipboard, ATerminationSignalDuringTheWaitEndsItAtOnceAndTheExitRuns) {
    EXPECT_EXIT(
        {
            testing_support::startClipboardCase(screen.name());
            testing_support::LogCapture log;
            ofGLFWWindowSettings settings;
            settings.setSize(64, 64);
            settings.visible = false;
            if (!ofCreateWindow(settings)) std::_Exit(2);
            testing_support::limitClipboardCase(kHardLimitSeconds);
            ClipboardOwner hung(Answer::never, {}, [] {
                signalSentMs = nowMs();
                kill(getpid(), SIGTERM);
            });
            auto* app = new PastesOnFirstFrame;
            app->log = &log;
            ofRunApp(app);
            std::_Exit(0);  // not reached: the signal's own action ends the process
        },
        ::testing::KilledBySignal(SIGTERM), "paste: nothing, at once\ntime-out logged: no\napplication exit ran\n");
}

}  // namespace
