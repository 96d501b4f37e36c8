#pragma once
// The application with footage loaded, ready to render: small footage made
// with the ffmpeg command line, a drop that loads it, the export dialog
// driven through its own buttons, and waits for a render's end.
#include <filesystem>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "TranscoderFixtures.h"

namespace core_test {

// 160x120 test picture at 25 fps with stereo sound, 1 s (25 frames).
inline std::string shortFootage() {
    return transcoder_fixtures::make(
        "core-short.mp4", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1", "-f", "lavfi", "-i",
                           "sine=frequency=440:sample_rate=48000:duration=1", "-ac", "2", "-c:v", "libx264",
                           "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
}

// 160x120 at 5 fps, 6 s, with sound: long enough for the Ending's 5-s clip.
inline std::string endingFootage() {
    return transcoder_fixtures::make(
        "core-ending.mp4", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=5:duration=6", "-f", "lavfi", "-i",
                            "sine=frequency=330:sample_rate=48000:duration=6", "-ac", "2", "-c:v", "libx264",
                            "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
}

// As endingFootage, 120 s long: a render whose window shows many progress
// pictures (four a second) before it ends, however fast the machine encodes
// its 600 small pictures; the tests cancel it once they have looked.
inline std::string longFootage() {
    return transcoder_fixtures::make(
        "core-long.mp4", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=5:duration=120", "-f", "lavfi", "-i",
                          "sine=frequency=330:sample_rate=48000:duration=120", "-ac", "2", "-c:v", "libx264",
                          "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
}

// 160x120 at 5 fps, 2 s, with a soundtrack of exact digital silence (PCM).
inline std::string silentSoundFootage() {
    return transcoder_fixtures::make(
        "core-silent-sound.mov", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=5:duration=2", "-f", "lavfi",
                                  "-i", "anullsrc=r=48000:cl=stereo", "-t", "2", "-c:v", "libx264", "-pix_fmt",
                                  "yuv420p", "-c:a", "pcm_s16le"});
}

class RenderJobFixture : public AppFixture {
protected:
    // Starts the application and drops the footage into its window.
    void startWithFootage(const std::string& footage) {
        startApp();
        frame(2);
        drop({footage});
        ASSERT_TRUE(app->footage.isLoaded());
        frame(2);
        // A render starts once the claim is filled; these tests count the
        // frames before it starts.
        ASSERT_TRUE(framesUntilClaimFilled());
    }

    // Opens the export dialog with the side panel's Render button.
    void openExportDialog() {
        if (!app->renderPanel->visible) click(app->sidePanel->renderButton);
        frame();
        ASSERT_TRUE(app->renderPanel->visible);
    }

    // Chooses the format with its radio and presses "Render"; the save
    // dialog will answer with path (an empty path cancels it).
    void requestRender(kui::ToggleButton* radio, const std::string& path, bool clipOnly = false) {
        openExportDialog();
        click(radio);
        if (app->renderPanel->clipOnlyCheckbox->selected != clipOnly) click(app->renderPanel->clipOnlyCheckbox);
        if (path.empty()) {
            dialogs->pushNo();
        } else {
            dialogs->push({true, path, {}});
        }
        click(app->renderPanel->startButton);
    }

    // Frames until the render has ended (the transcoder idle, nothing queued).
    bool renderEnds(std::chrono::milliseconds deadline = 60s) {
        return framesUntil([this] { return !app->transcoder.isLoaded() && app->renderQueue.empty(); }, deadline);
    }

    // The prompts the scripted dialogs saw, of one kind.
    std::vector<ofxDeskhost::ScriptedDialogBackend::Prompt> prompts(const std::string& kind) const {
        std::vector<ofxDeskhost::ScriptedDialogBackend::Prompt> found;
        for (const auto& p : dialogs->prompts)
            if (p.kind == kind) found.push_back(p);
        return found;
    }

    bool onFormatScreen() const {
        return app->renderPanel->formatScreen->visible && !app->renderPanel->progressScreen->visible &&
               !app->renderPanel->doneScreen->visible && app->renderPanel->overlay->parent == nullptr;
    }

    std::vector<std::string> resultButtonPaths() const {
        std::vector<std::string> paths;
        for (kui::Button* b : app->renderPanel->resultButtons) paths.push_back(b->name);
        return paths;
    }
    std::vector<std::string> resultButtonLabels() const {
        std::vector<std::string> labels;
        for (kui::Button* b : app->renderPanel->resultButtons) labels.push_back(b->label->text);
        return labels;
    }

    testing_support::TempDir out;
};

}  // namespace core_test
