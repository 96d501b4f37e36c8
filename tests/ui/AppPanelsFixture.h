#pragma once
// The application object with its real side panel, transport bar and logo
// clip, wired as start-up wires the parts the claim picker and the audio
// output use (the Animation menu re-runs resetTimeline, the Claim menu calls
// optionSelected), a private settings folder, and footage made with the
// ffmpeg command line. No frame loop: tests call the operations directly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "AppSettings.h"
#include "KuiConfig.h"
#include "TestWindow.h"
#include "UiFixture.h"
#include "VelmarLogoRendererUi.h"
#include "ofApp.h"
#include "ofxSystemUtils.h"

namespace app_test {

// Ten seconds of a test picture with silent stereo sound at 25 fps.
inline std::string makeFootage(const testing_support::TempDir& dir, const std::string& name, int width, int height,
                               int seconds = 10) {
    const std::string path = dir.file(name);
    const std::string picture = "testsrc=size=" + std::to_string(width) + "x" + std::to_string(height) +
                                ":rate=25:duration=" + std::to_string(seconds);
    const int status = testing_support::runCommand(
        {"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", picture, "-f", "lavfi", "-i",
         "anullsrc=r=48000:cl=stereo", "-t", std::to_string(seconds), "-c:v", "libx264", "-preset", "ultrafast",
         "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", path});
    return status == 0 ? path : std::string();
}

class AppPanelsFixture : public ui_test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) previousConfigHome = old;
        setenv("XDG_CONFIG_HOME", configHome.path().c_str(), 1);
        settingsCache.clear();
        initAppSettings();
        previousDataPath = kui::KuiConfig::dataPath;

        app = std::make_unique<ofApp>();
        app->root = root.get();
        app->sidePanel = make<SidePanel>();
        app->bottomPanel = make<BottomPanel>();
        app->audioConfig = app->sidePanel->audioConfig;
        app->clip = app->bottomPanel->timeline->createClip("logo");
        for (int t = 0; t < 6; ++t) {
            app->sidePanel->animationDropdown->addOption(VelmarLogoRenderer::config(VelmarLogoRenderer::Type(t)).name,
                                                         t);
        }
        ofAddListener(app->sidePanel->claimDropdown->onSelectOption, app.get(), &ofApp::optionSelected, 200);
        ofAddListener(app->sidePanel->animationDropdown->onSelectOption, this, &AppPanelsFixture::typeChosen, 200);
    }

    void TearDown() override {
        ofRemoveListener(app->sidePanel->animationDropdown->onSelectOption, this, &AppPanelsFixture::typeChosen, 200);
        ofRemoveListener(app->sidePanel->claimDropdown->onSelectOption, app.get(), &ofApp::optionSelected, 200);
        app.reset();
        kui::KuiConfig::dataPath = previousDataPath;
        if (previousConfigHome.empty()) unsetenv("XDG_CONFIG_HOME");
        else setenv("XDG_CONFIG_HOME", previousConfigHome.c_str(), 1);
        settingsCache.clear();
        initAppSettings();
        UiFixture::TearDown();
    }

    // The Animation menu's listener, as start-up registers it.
    void typeChosen(const void*, FExpander<int>::Option&) {
        ++typeChoices;
        app->resetTimeline();
    }

    // Picks a type as the user does: the option's click re-runs resetTimeline.
    void chooseType(int type) { app->sidePanel->animationDropdown->getOption(type)->button->clickAndNotify(); }

    // Starts a render of the footage into the scratch folder without stepping
    // it: the transcoder counts as loaded until cancel.
    bool startRender(const std::string& footage) {
        return app->transcoder.load(footage, scratch.file("render.mp4"), AV_CODEC_ID_H264, AV_PIX_FMT_YUV420P, 2,
                                    AV_CODEC_ID_AAC);
    }

    // The settings file as it stands on disk.
    std::string settingsFile() {
        std::stringstream text;
        text << std::ifstream(ofxToWritableDataPath("settings.txt")).rdbuf();
        return text.str();
    }
    void writeSettings(const std::string& text) {
        std::ofstream(ofxToWritableDataPath("settings.txt"), std::ios::trunc) << text;
        initAppSettings();
    }

    // A GL context for the transcoder's frame buffer.
    testing_support::TestWindow window{64, 64};
    // Scratch folder of the test: footage, claim folders.
    testing_support::TempDir scratch;
    testing_support::TempDir configHome;
    std::unique_ptr<ofApp> app;
    int typeChoices = 0;

private:
    std::string previousConfigHome;
    std::string previousDataPath;
};

}  // namespace app_test
