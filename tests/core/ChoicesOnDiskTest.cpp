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

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "AppSettingsKeys.h"
#include "LaterStart.h"
#include "LogCapture.h"
#include "ScopedImmutable.h"
#include "ofNullSoundOutput.h"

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

// The sound output the application opens in these tests, which also notes
// what the settings file holds each time a stream of it closes: the moment a
// forced end could come while the exit waits for the sound and the footage.
std::vector<std::string>* settingsAtSoundClose = nullptr;
std::string settingsPathAtSoundClose;

class SettingsNotingSoundOutput : public ofNullSoundOutput {
public:
    void close() override {
        if (settingsAtSoundClose) {
            std::ifstream in(settingsPathAtSoundClose);
            std::stringstream text;
            text << in.rdbuf();
            settingsAtSoundClose->push_back(text.str());
        }
        ofNullSoundOutput::close();
    }
};

// A change is made and the exit comes before its write was due: the exit
// writes it before it closes the sound (or unloads the footage), both of which
// may wait on a server or a thread; a program killed while they wait has it.
TEST_F(ChoicesOnDisk, TheExitWritesTheLastChangeBeforeItClosesTheSound) {
    std::vector<std::string> atClose;
    settingsPathAtSoundClose = settingsPath();
    ofSetSoundBackendFactory([] { return std::make_unique<SettingsNotingSoundOutput>(); });
    startWithFootage();
    ASSERT_TRUE(framesUntil([&] { return app->soundStream.isRunning(); }));
    auto* panel = app->sidePanel;
    openSection(panel->ringSizeDropdown);
    setSlider(panel->ringSizeSlider, kRingSize);
    ASSERT_TRUE(framesUntil([&] { return std::fabs(savedRingSize() - kRingSize) < 0.02f; })) << settingsText();
    // Within the second after that write: not written before the exit.
    setSlider(panel->ringSizeSlider, 0.3f);
    const std::string lastChange = "logo_size=" + ofxToString(panel->ringSizeSlider->value) + "\n";
    ASSERT_NEAR(savedRingSize(), kRingSize, 0.02f);

    settingsAtSoundClose = &atClose;
    finishApp();
    settingsAtSoundClose = nullptr;
    ASSERT_FALSE(atClose.empty()) << "the exit closed no sound stream";
    EXPECT_NE(atClose.front().find(lastChange), std::string::npos)
        << "when the sound closed, the file held:\n"
        << atClose.front();
}

// Another instance of the program on the same file changes what this one did
// not: this one's exit keeps those values and its own change, and puts back
// nothing.
TEST_F(ChoicesOnDisk, TheExitPutsBackNoChoiceAnotherInstanceMade) {
    startWithFootage();
    auto* panel = app->sidePanel;
    openSection(panel->ringSizeDropdown);
    setSlider(panel->ringSizeSlider, kRingSize);
    ASSERT_TRUE(framesUntil([&] { return std::fabs(savedRingSize() - kRingSize) < 0.02f; })) << settingsText();
    frame(3);

    // The other instance, a store of its own on the file, picks Black rings
    // and a background scale. (Not a forked process: a child of this one may
    // find the log's lock held by a thread that does not exist in it, and
    // wait for ever.)
    ofxIniSettings other(settingsPath());
    ASSERT_TRUE(other.setString(settings_keys::logoColor, "grey")) << settingsText();
    ASSERT_TRUE(other.setString(settings_keys::maskZoom, "1.5")) << settingsText();

    frame(3);
    finishApp();
    ofxIniSettings saved(settingsPath());
    EXPECT_EQ(saved.get(settings_keys::logoColor, std::string()), "grey") << settingsText();
    EXPECT_EQ(saved.get(settings_keys::maskZoom, std::string()), "1.5") << settingsText();
    EXPECT_NEAR(saved.get(settings_keys::logoSize, -1.f), kRingSize, 0.02f) << settingsText();
}

// The settings folder cannot take a new file for a while (immutable: as a
// full disk, it stops the superuser too). The side panel says once, in words,
// that the choices cannot be saved and why; once the folder can be written
// again the choice reaches the file without being made again, and the panel
// says they are saved again.
TEST_F(ChoicesOnDisk, AChoiceThatCannotBeSavedIsSaidOnceAndSavedWhenItCanBe) {
    startWithFootage();
    const std::string folder = std::filesystem::path(settingsPath()).parent_path().string();
    testing_support::ScopedImmutable readOnly(folder);
    if (!readOnly.made) GTEST_SKIP() << "this file system or user cannot make a folder immutable";
    testing_support::LogCapture log;
    const std::string cannot = "Your choices cannot be saved";
    choose(app->sidePanel->ringColorDropdown, "Black rings");
    ASSERT_TRUE(framesUntil([&] { return app->sidePanel->warningText.find(cannot) != std::string::npos; }))
        << "the panel says: " << app->sidePanel->warningText << "\n" << log.text();
    EXPECT_NE(app->sidePanel->warningText.find("Operation not permitted"), std::string::npos)
        << app->sidePanel->warningText;
    framesFor(2500ms);
    EXPECT_NE(app->sidePanel->warningText.find(cannot), std::string::npos) << app->sidePanel->warningText;
    EXPECT_EQ(log.count(cannot), 1) << log.text();
    EXPECT_NE(savedRingColor(), "grey");

    readOnly.release();
    const auto writable = std::chrono::steady_clock::now();
    EXPECT_TRUE(framesUntil([&] { return savedRingColor() == "grey"; })) << settingsText();
    std::printf("written %.2f s after the folder could be written again\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - writable).count());
    frame();
    const std::string shown = app->sidePanel->warningText + app->sidePanel->infoText;
    EXPECT_NE(shown.find("Your choices are saved again."), std::string::npos) << shown;
    EXPECT_EQ(app->sidePanel->warningText.find(cannot), std::string::npos) << app->sidePanel->warningText;
    EXPECT_EQ(log.count("Your choices are saved again."), 1) << log.text();
}

}  // namespace
}  // namespace core_test
