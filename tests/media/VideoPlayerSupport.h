#pragma once
// Drives a footage player without its decoder thread and reads back what it shows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "FootageFixtures.h"
#include "ofxFlimVideoPlayer.h"

namespace player_support {

// One hidden window for the GL context the texture needs.
inline testing_support::TestWindow& glWindow() {
    static testing_support::TestWindow window(64, 48);
    return window;
}

// Runs decoder passes until the decoder has nothing left to do.
inline void pump(ofxFlimVideoPlayer& player, int limit = 5000) {
    for (int i = 0; i < limit && player.run_decoder_pass(); ++i) {
    }
}

struct Shown {
    int index = -1;       // the picture's index from its colours
    bool greenTop = false;
    bool greenBottom = false;
};

// Index of the picture in the texture (red and blue code it).
inline Shown shownPicture(ofxFlimVideoPlayer& player) {
    Shown shown;
    ofPixels pixels;
    if (!player.getTexture().readToPixels(pixels) || pixels.getWidth() < 2) return shown;
    const ofColor top = pixels.getColor(pixels.getWidth() / 2, pixels.getHeight() / 4);
    const ofColor bottom = pixels.getColor(pixels.getWidth() / 2, pixels.getHeight() * 3 / 4);
    shown.index = static_cast<int>(std::lround(top.r / 8.0)) % 32 + 32 * static_cast<int>(std::lround(top.b / 8.0));
    shown.greenTop = std::abs(top.g - 200) < 8;
    shown.greenBottom = std::abs(bottom.g - 40) < 8;
    return shown;
}

// A player driven by the test: no thread, a fixed frame time.
struct ManualPlayer {
    ofxFlimVideoPlayer player;
    double frameSeconds = 0;
    explicit ManualPlayer(double frameTime = 0) : frameSeconds(frameTime) {
        glWindow();
        player.startDecoderThread = false;
        player.frameTime = [this] { return frameSeconds; };
    }
    bool load(const std::string& path) { return player.load(path, true); }
    void step() {
        pump(player);
        player.update();
    }
};

}  // namespace player_support
