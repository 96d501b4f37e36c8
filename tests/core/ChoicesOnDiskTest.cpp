// The look's choices reach the settings file while the program runs, soon
// after they are made, so a program that is killed (or crashes, or loses its
// power) keeps them; a slider being dragged does not rewrite the file every
// frame.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "AppSettingsKeys.h"
#include "LaterStart.h"

namespace core_test {
namespace {

class ChoicesOnDisk : public AppFixture {
protected:
    // The saved ring size, or -1 while the file holds none.
    float savedRingSize() {
        ofxIniSettings saved(settingsPath());
        return saved.get(settings_keys::logoSize, -1.f);
    }
    std::string savedRingColor() {
        ofxIniSettings saved(settingsPath());
        return saved.get(settings_keys::logoColor, std::string());
    }
    // Past the welcome dialog, with footage (which shows the look's sections).
    void startWithFootage() {
        writeSettings("showWelcomePanel=false\n");
        startApp();
        dropFootage(stripedFootage(6));
    }
};

constexpr float kRingSize = 0.8f;

TEST_F(ChoicesOnDisk, AChosenValueIsInTheFileWhileTheProgramStillRuns) {
    startWithFootage();
    auto* panel = app->sidePanel;
    openSection(panel->ringSizeDropdown);
    setSlider(panel->ringSizeSlider, kRingSize);
    choose(panel->ringColorDropdown, "Black rings");
    const auto chosenAt = std::chrono::steady_clock::now();
    const bool onDisk = framesUntil(
        [&] { return std::fabs(savedRingSize() - kRingSize) < 0.02f && savedRingColor() == "grey"; });
    const double after = std::chrono::duration<double>(std::chrono::steady_clock::now() - chosenAt).count();
    EXPECT_TRUE(onDisk) << "the program runs and the file holds:\n" << settingsText();
    std::printf("the choices were on disk %.2f s after they were made\n", after);
}

namespace {

// What tells one rewrite of the file from the next: each replaces the file
// with a new one.
struct FileVersion {
    ino_t inode = 0;
    timespec modified{};
    bool operator!=(const FileVersion& o) const {
        return inode != o.inode || modified.tv_sec != o.modified.tv_sec || modified.tv_nsec != o.modified.tv_nsec;
    }
};
FileVersion versionOf(const std::string& path) {
    struct stat st {};
    FileVersion v;
    if (stat(path.c_str(), &st) == 0) {
        v.inode = st.st_ino;
        v.modified = st.st_mtim;
    }
    return v;
}

}  // namespace

// A slider dragged to and fro for three seconds moves in every frame; the file
// is rewritten about once a second meanwhile, and holds where it was let go.
TEST_F(ChoicesOnDisk, DraggingASliderRewritesTheFileAboutOnceASecond) {
    startWithFootage();
    auto* slider = app->sidePanel->ringSizeSlider;
    openSection(app->sidePanel->ringSizeDropdown);
    const float left = float(slider->padLeft) + slider->knobRadius;
    const float right = slider->width - float(slider->padRight) - slider->knobRadius;
    const auto at = [&](float value) {
        return windowPoint(slider, ofMap(value, slider->min, slider->max, left, right, true), slider->height / 2);
    };
    press(at(0.5f));
    frame();
    FileVersion last = versionOf(settingsPath());
    int rewrites = 0, frames = 0;
    const auto start = std::chrono::steady_clock::now();
    double dragged = 0;
    while (dragged < 3.0) {
        moveMouse(at(frames % 2 ? 0.3f : 0.7f));
        frame();
        ++frames;
        const FileVersion now = versionOf(settingsPath());
        if (now != last) ++rewrites;
        last = now;
        dragged = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    release(at(kRingSize));
    frame();
    EXPECT_GE(rewrites, 1) << "no rewrite in " << dragged << " s of dragging over " << frames << " frames";
    EXPECT_LE(rewrites, int(dragged) + 2) << dragged << " s of dragging over " << frames << " frames";
    EXPECT_TRUE(framesUntil([&] { return std::fabs(savedRingSize() - kRingSize) < 0.02f; }))
        << "let go at " << slider->value << "; the file holds:\n"
        << settingsText();
}

// Killed with SIGKILL after a choice was made: the choice is kept, and the next
// start shows it.
TEST_F(ChoicesOnDisk, AChoiceMadeBeforeASigkillIsKept) {
    setenv(kPhaseVariable, "ChangeAndRunUntilKilled", 1);
    const pid_t program = fork();
    if (program == 0) {
        execl("/proc/self/exe", "/proc/self/exe", "--gtest_filter=LaterStart.ChangeAndRunUntilKilled",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    unsetenv(kPhaseVariable);
    ASSERT_GT(program, 0);
    int status = 0;
    bool ended = false;
    // A start under a sanitizer on a loaded machine takes its time.
    const bool kept = waitUntil(
        [&] {
            if (!ended && waitpid(program, &status, WNOHANG) == program) ended = true;
            return ended || std::fabs(savedRingSize() - kRingSize) < 0.02f;
        },
        120s, [] {}, 50ms);
    if (!ended) {
        kill(program, SIGKILL);
        waitpid(program, &status, 0);
    }
    ASSERT_TRUE(kept) << "the file holds:\n" << settingsText();
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the program ended by itself before the kill, status " << status << "; the file holds:\n"
        << settingsText();
    EXPECT_NEAR(savedRingSize(), kRingSize, 0.02f) << settingsText();
    EXPECT_TRUE(runLaterStart("ChoiceKeptAfterTheKill"));
}

LATER_START(ChangeAndRunUntilKilled) {
    writeSettings("showWelcomePanel=false\n");
    startApp();
    dropFootage(stripedFootage(6));
    openSection(app->sidePanel->ringSizeDropdown);
    setSlider(app->sidePanel->ringSizeSlider, kRingSize);
    // Runs on until the test kills it.
    framesFor(180s);
}

LATER_START(ChoiceKeptAfterTheKill) {
    startApp();
    frame(2);
    EXPECT_NEAR(app->sidePanel->ringSizeSlider->value, kRingSize, 0.02);
}

}  // namespace
}  // namespace core_test
