#pragma once
// Fixtures for the dialogs: a hidden window of a chosen size whose root the
// dialogs measure themselves against, screenshots of its frames, and a
// tutorial-like video of a given size made with the ffmpeg command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestWindow.h"
#include "WindowPixels.h"
#include "WindowRootFixture.h"
#include "ofMain.h"

namespace ui_test {

class DialogWindowFixture : public toolkit_test::WindowRootFixture {
protected:
    DialogWindowFixture(int width, int height) : WindowRootFixture(width, height) {}

    void start() { window.start(new toolkit_test::EmptyApp); }

    // Pixels of the last frame in the rectangle whose colour satisfies pred,
    // read back in one go.
    template <class Pred>
    int count(int x, int y, int w, int h, Pred pred) {
        return countPixels(window, x, y, w, h, pred);
    }

    // Writes the last frame as build/test-artefacts/ui/<name>.png for a person to look at.
    std::string screenshot(const std::string& name) { return saveWindowArtefact(window, name); }
};

// A two-second looping test picture of width x height at 25 frames per second.
inline std::string makeTutorialVideo(const testing_support::TempDir& dir, int width, int height) {
    const std::string path = dir.file("tutorial.mov");
    const std::string source = "testsrc=size=" + std::to_string(width) + "x" + std::to_string(height) +
                               ":rate=25:duration=2";
    const int status = testing_support::runCommand(
        {"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", source, "-c:v", "libx264", "-preset", "ultrafast",
         "-pix_fmt", "yuv420p", path});
    return status == 0 ? path : std::string();
}

}  // namespace ui_test
