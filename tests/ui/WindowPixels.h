#pragma once
// Reading a test window's last frame: counting the pixels of a rectangle that
// satisfy a predicate, and writing the whole frame as a PNG under
// build/test-artefacts/<group>/ (ui unless told) for a person to look at.
#include <filesystem>
#include <string>
#include <vector>

#include "TestWindow.h"
#include "ofMain.h"

namespace ui_test {

template <class Pred>
int countPixels(testing_support::TestWindow& window, int x, int y, int w, int h, Pred pred) {
    int n = 0;
    const std::vector<unsigned char> rgba = window.readPixels(x, y, w, h);
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) n += pred(ofColor(rgba[i], rgba[i + 1], rgba[i + 2]));
    return n;
}

// The written file's path, or empty when it could not be written.
inline std::string saveWindowArtefact(testing_support::TestWindow& window, const std::string& name,
                                      const std::string& group = "ui") {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(VELMAR_BINARY_DIR) / "test-artefacts" / group;
    fs::create_directories(folder);
    const int w = window.get().getWidth(), h = window.get().getHeight();
    const std::vector<unsigned char> rgba = window.readPixels(0, 0, w, h);
    std::vector<unsigned char> rgb;
    rgb.reserve(rgba.size() / 4 * 3);
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) rgb.insert(rgb.end(), &rgba[i], &rgba[i] + 3);
    ofPixels pixels;
    pixels.setFromPixels(rgb.data(), size_t(w), size_t(h), 3);
    const std::string path = (folder / (name + ".png")).string();
    return ofSaveImage(pixels, path) ? path : std::string();
}

}  // namespace ui_test
