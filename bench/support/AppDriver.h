#pragma once
// The application in its main window, driven by code as a user drives it:
// the footage loaded as a drop loads it, the Ending chosen in the side panel,
// the export dialog answered by script. Sound goes to the null output, which
// takes it at the stream's rate as a sound card does. Shared by the benchmarks
// that measure the program as it runs.
#include <chrono>
#include <memory>
#include <string>

#include "AppLifetime.h"
#include "AppWindow.h"
#include "RenderPace.h"
#include "ScriptedDialogBackend.h"
#include "VelmarLogoRenderer.h"
#include "VideoTranscoder.h"
#include "ofApp.h"
#include "ofAppRunner.h"
#include "ofFrameControl.h"
#include "ofLog.h"
#include "ofNullSoundOutput.h"
#include "ofSoundBackend.h"
#include "ofxDeskhostDialogs.h"

// The application in its main window, driven by code as a user would drive it.
class AppDriver {
public:
    AppDriver() = default;
    AppDriver(const AppDriver&) = delete;
    AppDriver& operator=(const AppDriver&) = delete;
    // Ends the application and frees the views it kept, before the window goes.
    ~AppDriver() {
        finishAppAndFreeViews(app);
        window.reset();
        ofSetSoundBackendFactory({});
        ofxDeskhost::setDialogBackend(nullptr);
    }

    // typeName: the animation menu's name of the type to choose.
    bool start(const std::string& clip, const std::string& typeName = "Ending") {
        dialogs = std::make_shared<ofxDeskhost::ScriptedDialogBackend>();
        ofxDeskhost::setDialogBackend(dialogs);
        ofSetSoundBackendFactory([] { return std::make_unique<ofNullSoundOutput>(); });
        window = openMainWindow();
        if (!window) return false;
        app = new ofApp();
        ofGetMainLoop()->setupApp(app);
        frames(2);
        app->loadFile(clip);
        for (int i = 0; i < 300 && !app->footage.isLoaded(); ++i) frames(1);
        if (!app->footage.isLoaded()) return false;
        frames(2);
        // The type, chosen in the side panel's animation menu.
        auto* types = app->sidePanel->animationDropdown;
        for (int i = 0; i < types->getNumOptions(); ++i)
            if (types->getOption(i)->button->label->text == typeName) types->setSelectedIndex(i);
        frames(2);
        // Said in the report: a figure for another type is no figure for this one.
        const std::string taken = VelmarLogoRenderer::config(app->previewRenderer.getType()).name;
        if (taken != typeName)
            ofLogWarning() << "the application did not take the " << typeName << "; it shows " << taken
                           << " instead";
        return true;
    }
    // Where a render's frames spent their time (seconds, summed over frames).
    struct LoopSplit {
        int frames = 0, shown = 0, whole = 0;
        double input = 0, update = 0, steps = 0, window = 0, wait = 0, windowWhole = 0;
    };
    // Opens the export dialog, chooses the format and presses "Render" as a
    // user does, then runs frames until the completion screen shows; false
    // when it did not start or failed. seconds is from the press to that screen.
    bool render(const std::string& format, int mbps, const std::string& output, bool paced, double& seconds,
                LoopSplit& split) {
        RenderPanel* panel = app->renderPanel;
        if (!panel->visible) app->sidePanel->renderButton->clickAndNotify();
        frames(2);
        kui::ToggleButton* radio = format == "h264" ? panel->mp4Button : panel->movButton;
        radio->clickAndNotify();
        if (format == "h264") panel->bitrateSlider->setValueAndNotify(float(mbps));
        frames(2);
        dialogs->push({true, output, {}});

        // The application's own draw against the rest of the draw event:
        // during a render it is the render's steps.
        uint64_t drawStarted = 0, appDrawn = 0;
        ofEventListener before = ofEvents().draw.newListener(
            [&](ofEventArgs&) {
                drawStarted = ofGetElapsedTimeMicros();
                appDrawn = 0;
            },
            OF_EVENT_ORDER_BEFORE_APP);
        ofEventListener after = ofEvents().draw.newListener(
            [&](ofEventArgs&) {
                appDrawn = ofGetElapsedTimeMicros();
            },
            OF_EVENT_ORDER_APP + 1);

        const auto pressed = std::chrono::steady_clock::now();
        panel->startButton->clickAndNotify();
        bool started = false;
        split = LoopSplit();
        while (!panel->doneScreen->visible) {
            ofGetMainLoop()->stepFrame(paced);
            const ofFrameTimes t = ofGetLastFrameTimes();
            const double appDraw = t.shown && appDrawn ? (appDrawn - drawStarted) / 1e6 : t.draw;
            ++split.frames;
            split.shown += t.shown;
            split.input += t.input;
            split.update += t.update;
            split.steps += appDraw;
            split.window += t.draw - appDraw + t.swap;
            if (t.shown && app->framePicture == render_pace::Picture::whole) {
                ++split.whole;
                split.windowWhole += t.draw - appDraw + t.swap;
            }
            split.wait += t.wait;
            started = started || app->transcoder.isLoaded();
            if (!started && split.frames > 10) return false;
            if (started && !app->transcoder.isLoaded() && !panel->doneScreen->visible) return false;
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count();
        panel->doneButton->clickAndNotify();
        frames(1);
        return app->transcoder.getError().empty();
    }
    ofApp& application() { return *app; }
    VideoTranscoder& transcoder() { return app->transcoder; }
    VelmarLogoRenderer::Type renderType() const { return app->renderCopy.getType(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) ofGetMainLoop()->stepFrame(false);
    }

private:
    std::shared_ptr<ofxDeskhost::ScriptedDialogBackend> dialogs;
    std::shared_ptr<ofAppGLFWWindow> window;
    ofApp* app = nullptr;
};
