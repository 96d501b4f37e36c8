#pragma once
// Fixtures for the dialogs: a hidden window of a chosen size whose root the
// dialogs measure themselves against, screenshots of its frames, and a
// tutorial-like video of a given size made with the ffmpeg command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestWindow.h"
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
        int n = 0;
        const std::vector<unsigned char> rgba = window.readPixels(x, y, w, h);
        for (size_t i = 0; i + 3 < rgba.size(); i += 4) n += pred(ofColor(rgba[i], rgba[i + 1], rgba[i + 2]));
        return n;
    }

    // Writes the last frame as build/test-artefacts/ui/<name>.png for a person to look at.
    std::string screenshot(const std::string& name) {
        namespace fs = std::filesystem;
        const fs::path folder = fs::path(VELMAR_BINARY_DIR) / "test-artefacts" / "ui";
        fs::create_directories(folder);
        const int w = window.get().getWidth(), h = window.get().getHeight();
        const std::vector<unsigned char> rgba = window.readPixels(0, 0, w, h);
        ofPixels pixels;
        pixels.allocate(size_t(w), size_t(h), OF_IMAGE_COLOR);
        for (size_t i = 0, o = 0; i + 3 < rgba.size(); i += 4, o += 3) {
            pixels.getData()[o] = rgba[i];
            pixels.getData()[o + 1] = rgba[i + 1];
            pixels.getData()[o + 2] = rgba[i + 2];
        }
        const std::string path = (folder / (name + ".png")).string();
        return ofSaveImage(pixels, path) ? path : std::string();
    }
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
