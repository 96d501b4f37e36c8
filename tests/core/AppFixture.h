#pragma once
// The whole application in its real main window under Xvfb, driven as a user
// would drive it: the window is opened the way main opens it (maximised, the
// toolkit initialised), the settings live in a private folder, dialogs are
// answered by a scripted backend, sound goes to the null output device, and
// the application object runs its setup through the platform's main loop.
// Frames run through the same loop (update and draw events, so the root
// draws its panels over the preview), and keys, mouse and drops go through
// the window's own callbacks, so the root sees input before the application.
//
// Every test runs in its own process; the fixture frees the views the
// application keeps for its lifetime once the application is gone, so the
// leak checker of the sanitizer build stays quiet.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AppConfig.h"
#include "AppLifetime.h"
#include "FootageFixtures.h"
#include "AppWindow.h"
#include "LogCapture.h"
#include "PrivateConfigHome.h"
#include "RingTargetGeometry.h"
#include "ScriptedDialogBackend.h"
#include "TestWindow.h"
#include "WaitUntil.h"
#include "WindowPixels.h"
#include "ofApp.h"
#include "ofAppRunner.h"
#include "ofNullSoundOutput.h"
#include "ofSoundBackend.h"
#include "ofxDeskhostDialogs.h"
#include "ofxSystemUtils.h"

namespace core_test {

using namespace std::chrono_literals;

// Set in a child process that runs a later start of the application.
inline const char* const kPhaseVariable = "VELMAR_CORE_PHASE";

class AppFixture : public ::testing::Test {
protected:
    static constexpr int kWindowWidth = 1400, kWindowHeight = 920;

    // The main window's multisampling, as the program opens it; a fixture
    // that never checks the window's own pixels may take fewer.
    virtual int windowSamples() const { return kMainWindowSamples; }


    void SetUp() override {
        // A later start of the application (a child process of this test)
        // keeps the settings folder of the start before it.
        if (!std::getenv(kPhaseVariable)) configHome = std::make_unique<PrivateConfigHome>();
        AppConfig::introduceToPlatform();
        // No network in tests: the update check is off unless a test sets an address.
        savedUpdateUrl = AppConfig::instance.updateUrl;
        AppConfig::instance.updateUrl.clear();
        dialogs = std::make_shared<ofxDeskhost::ScriptedDialogBackend>();
        ofxDeskhost::setDialogBackend(dialogs);
        ofSetSoundBackendFactory([] { return std::make_unique<ofNullSoundOutput>(); });
        window = std::make_unique<testing_support::TestWindow>(openMainWindow(windowSamples()));
        ASSERT_TRUE(window->ok());
        // The window opens maximised, as at run time; the tests then give it a
        // size just wide enough for the side panel and the export dialog side
        // by side, so the software renderer draws a third fewer pixels.
        for (int i = 0; i < 3; ++i) glfwPollEvents();
        ofSetWindowShape(kWindowWidth, kWindowHeight);
        ASSERT_TRUE(waitUntil([] { return ofGetWidth() == kWindowWidth && ofGetHeight() == kWindowHeight; }, 5s,
                              [] { glfwPollEvents(); }));
    }

    void TearDown() override {
        finishApp();
        window.reset();
        ofSetSoundBackendFactory({});
        ofxDeskhost::setDialogBackend(nullptr);
        AppConfig::instance.updateUrl = savedUpdateUrl;
        configHome.reset();
    }

    // ---- the application -------------------------------------------------

    std::string settingsPath() const { return ofxToWritableDataPath("settings.txt"); }

    // The settings file as the application will find it at start.
    void writeSettings(const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(settingsPath()).parent_path());
        std::ofstream(settingsPath()) << text;
    }
    std::string settingsText() const {
        std::ifstream in(settingsPath());
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    // Constructs the application and runs its setup, as ofRunApp does.
    void startApp() {
        app = new ofApp();
        ofGetMainLoop()->setupApp(app);
    }

    // Starts past the first-start dialog with footage dropped and playing.
    void startPlaying(const std::string& footage) {
        writeSettings("showWelcomePanel=false\n");
        startApp();
        dropFootage(footage);
    }

    // Runs the application's exit and deletes it, then frees the views it kept.
    void finishApp() {
        finishAppAndFreeViews(app);
        app = nullptr;
    }

    // ---- frames ------------------------------------------------------------

    // Frames through the platform's loop, unpaced.
    void frame(int n = 1) { window->step(n); }

    // Runs frames until the condition holds; false when the deadline passed first.
    // The deadline is generous: sanitizer builds on a loaded machine run a frame in tenths of a second.
    bool framesUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline = 30s) {
        return waitUntil(done, deadline, [this] { frame(); });
    }

    // Runs frames until the preview has loaded the claim of its look and the
    // claim's fill has ended: a busy machine fills a claim over several frames,
    // which draw without it and keep a render from starting. False, with what
    // it saw, when the deadline passed first.
    ::testing::AssertionResult framesUntilClaimFilled(std::chrono::milliseconds deadline = 60s) {
        const VelmarLogoRenderer& preview = app->previewRenderer;
        if (framesUntil([&] { return preview.claimSvg.loadedPath == preview.look.claimFile() && !preview.claimSvg.filling(); },
                        deadline))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the preview's claim " << preview.claimSvg.loadedPath
                                             << (preview.claimSvg.filling() ? " still filling" : " filled")
                                             << ", its look's claim " << preview.look.claimFile();
    }

    // Runs frames for at least this long (for footage that plays in real time).
    void framesFor(std::chrono::milliseconds duration) {
        const auto end = std::chrono::steady_clock::now() + duration;
        while (std::chrono::steady_clock::now() < end) frame();
    }

    // ---- input ---------------------------------------------------------------

    // Window pixels of a point given in a view's own toolkit units.
    static ofVec2f windowPoint(kui::Container* view, float dx, float dy) {
        const ofVec2f p = view->getGlobalPosition();
        const float s = kui::KuiConfig::scaleFactor;
        return ofVec2f((p.x + dx) * s, (p.y + dy) * s);
    }
    static ofVec2f centreOf(kui::Container* view) { return windowPoint(view, view->width / 2, view->height / 2); }

    void moveMouse(ofVec2f p) { window->moveMouse(p.x, p.y); }
    void press(ofVec2f p) {
        window->moveMouse(p.x, p.y);
        window->pressMouse();
    }
    void release(ofVec2f p) {
        window->moveMouse(p.x, p.y);
        window->releaseMouse();
    }
    // A press and a release at one point, then a frame.
    void click(ofVec2f p) {
        press(p);
        release(p);
        frame();
    }
    void click(kui::Container* view) { click(centreOf(view)); }
    // Press at from, move in steps to to (a frame after each), release there.
    void drag(ofVec2f from, ofVec2f to, int steps = 8) {
        press(from);
        frame();
        for (int i = 1; i <= steps; ++i) {
            moveMouse(from + (to - from) * (float(i) / steps));
            frame();
        }
        release(to);
        frame();
    }

    // A printable key (its GLFW key and character), pressed and released.
    void typeKey(int glfwKey, unsigned int character) {
        window->tapKey(glfwKey, 0, character);
        frame();
    }
    void tapKey(int glfwKey) {
        window->tapKey(glfwKey);
        frame();
    }

    // Files dropped over the middle of the preview.
    void drop(const std::vector<std::string>& paths) {
        window->dropFiles(paths, width() * 0.6, height() * 0.4);
        frame();
    }

    // Opens an inline section of the side panel (when closed) and clicks the option with that title.
    template <class T>
    void openSection(FExpanderDropdown<T>* section) {
        ASSERT_TRUE(section->visible && section->parent) << "section hidden";
        if (!section->menu->visible) {
            click(windowPoint(section, section->width / 2, section->label->height / 2));
            frame();
        }
        ASSERT_TRUE(section->menu->visible);
    }
    template <class T>
    void choose(FExpanderDropdown<T>* section, const std::string& title) {
        openSection(section);
        for (int i = 0; i < section->getNumOptions(); ++i) {
            auto* option = section->getOption(i);
            if (option->button->label->text == title) {
                click(option->button);
                frame();
                return;
            }
        }
        ADD_FAILURE() << "no option " << title;
    }

    // Clicks a slider of the side panel where it shows value.
    void setSlider(ExpanderSlider* slider, float value) {
        const float left = float(slider->padLeft) + slider->knobRadius;
        const float right = slider->width - float(slider->padRight) - slider->knobRadius;
        click(windowPoint(slider, ofMap(value, slider->min, slider->max, left, right, true), slider->height / 2));
    }

    // ---- footage ----------------------------------------------------------

    // Drops a footage file on the window and waits until it plays.
    void dropFootage(const std::string& path) {
        drop({path});
        ASSERT_TRUE(framesUntil([&] { return app->footage.isLoaded() && app->footage.getIsPlaying(); }))
            << "footage did not start: " << path;
        frame(2);
    }

    // Pauses the footage with the play button when it plays.
    void pauseFootage() {
        if (app->footage.getIsPlaying()) click(app->bottomPanel->playButton);
        ASSERT_TRUE(framesUntil([&] { return !app->footage.getIsPlaying(); }));
    }

    // Where the timeline shows time t, in window pixels (above the clip).
    ofVec2f timelinePoint(double seconds) {
        Timeline* timeline = app->bottomPanel->timeline;
        const double duration = timeline->duration;
        const float x = duration > 0 ? float(seconds / duration) * timeline->width : 0.f;
        return windowPoint(timeline, x, 8);
    }

    // Clicks the timeline at t and waits until the playhead shows it.
    void seekByClick(double seconds) {
        ASSERT_TRUE(framesUntil([&] { return app->bottomPanel->timeline->duration > 0; }));
        click(timelinePoint(seconds));
        ASSERT_TRUE(framesUntil([&] {
            return std::abs(app->bottomPanel->timeline->position - seconds) < 0.05;
        })) << "playhead at " << app->bottomPanel->timeline->position << " instead of " << seconds;
        frame(2);
    }

    // The placed footage frame and the rings' target in window pixels, as the last preview drew them.
    ofRectangle videoRect() {
        const ofRectangle r = app->maskEditor->videoRect;
        const float s = kui::KuiConfig::scaleFactor;
        return ofRectangle(r.x * s, r.y * s, r.width * s, r.height * s);
    }
    ofRectangle ringTarget() { return chosenRingTarget(videoRect()); }

    // Where the rings belong in a frame for the type, ring size and ring
    // position chosen in the side panel.
    ofRectangle chosenRingTarget(const ofRectangle& frame) {
        SidePanel& panel = *app->sidePanel;
        auto* type = panel.animationDropdown->getSelected();
        auto* position = panel.ringPositionDropdown->getSelected();
        const std::string value = position ? position->value : std::string();
        const RingPlace place = value == "top" ? RingPlace::Top : value == "bottom" ? RingPlace::Bottom : RingPlace::Middle;
        return expectedRingTarget(type ? type->value : -1, frame, panel.ringSizeSlider->value, place,
                                  panel.ringPositionSlider->value);
    }

    // ---- pixels ----------------------------------------------------------------

    int width() const { return window->get().getWidth(); }
    int height() const { return window->get().getHeight(); }
    ofColor pixel(int x, int y) { return window->pixel(x, y); }
    template <class Pred>
    int count(const ofRectangle& r, Pred pred) {
        return ui_test::countPixels(*window, int(r.x), int(r.y), int(r.width), int(r.height), pred);
    }
    // Pure white and black, as rendered output shows the rings.
    static bool isWhite(const ofColor& c) { return c.r >= 235 && c.g >= 235 && c.b >= 235; }
    static bool isBlack(const ofColor& c) { return c.r <= 20 && c.g <= 20 && c.b <= 20; }
    // White and black under the faint copy of the footage that the paused
    // preview lays over everything (a fifth of the footage's colour): far
    // brighter or darker than any footage pixel of stripedFootage.
    static bool isNearWhite(const ofColor& c) { return c.r + c.g + c.b > 600; }
    static bool isNearBlack(const ofColor& c) { return c.r + c.g + c.b < 120; }

    // Writes the last frame as build/test-artefacts/core/<name>.png.
    std::string screenshot(const std::string& name) { return ui_test::saveWindowArtefact(*window, name, "core"); }

    std::unique_ptr<PrivateConfigHome> configHome;
    std::shared_ptr<ofxDeskhost::ScriptedDialogBackend> dialogs;
    std::unique_ptr<testing_support::TestWindow> window;
    // Owned by the main loop while it runs.
    ofApp* app = nullptr;

private:
    std::string savedUpdateUrl;
};

}  // namespace core_test

namespace core_test {

// Footage for the application tests: 640 x 360, vertical stripes of two mid
// colours (never near white or black, so rings of either colour stand out),
// 16 pixels wide, with a sound track in blocks of a tenth of a second (a
// render handles one block per frame of the window).
enum class Sound { Silent, Tone, None };
inline std::string stripedFootage(double seconds, Sound sound = Sound::Tone, int fps = 25) {
    const std::string picture = "color=c=black:s=640x360:r=" + std::to_string(fps) + ":d=" + std::to_string(seconds) +
                                ",format=rgb24,geq=r=if(lt(mod(X\\,32)\\,16)\\,200\\,60):g=70:b=if(lt(mod(X\\,32)\\,16)\\,60\\,200)";
    std::vector<std::string> args = {"-f", "lavfi", "-i", picture};
    std::string name = "stripes-" + std::to_string(int(seconds * 10)) + "-" + std::to_string(fps);
    if (sound != Sound::None) {
        const std::string expr = sound == Sound::Tone ? "0.3*sin(2*PI*440*t)" : "0";
        args.insert(args.end(), {"-f", "lavfi", "-i",
                                 "aevalsrc=exprs=" + expr + "|" + expr + ":s=48000:n=4800:d=" + std::to_string(seconds)});
        name += sound == Sound::Tone ? "-tone" : "-silent";
    }
    args.insert(args.end(), {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-g", std::to_string(fps)});
    if (sound != Sound::None) args.insert(args.end(), {"-c:a", "pcm_s16le", "-shortest"});
    else args.push_back("-an");
    return footage_fixtures::make(name + ".mkv", args);
}

}  // namespace core_test
