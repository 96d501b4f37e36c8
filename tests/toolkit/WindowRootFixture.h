#pragma once
// A hidden real window (under Xvfb) with a fresh root drawn into it: scale 1,
// no debug drawing, resources from the source tree, a grey background, views
// owned by the test and destroyed before the root, and pixel counting.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Root.h"
#include "TestWindow.h"
#include "ofMain.h"

namespace toolkit_test {

struct EmptyApp : ofBaseApp {};

class WindowRootFixture : public ::testing::Test {
protected:
    explicit WindowRootFixture(int width = 320, int height = 240) : window(width, height) {}

    void SetUp() override {
        kui::KuiConfig::detectRetina = false;
        kui::KuiConfig::scaleFactor = 1;
        kui::KuiConfig::debugDraw = false;
        dataPath = kui::KuiConfig::dataPath;
        kui::KuiConfig::dataPath = std::string(VELMAR_SOURCE_DIR) + "/data";
        ofSetBackgroundColor(kBackground);
        ASSERT_TRUE(window.ok());
    }
    void TearDown() override {
        window.finish();
        widgets.clear();
        root.reset();
        kui::KuiConfig::detectRetina = true;
        kui::KuiConfig::dataPath = dataPath;
    }

    // A view owned by the test and added to the root.
    template <class W, class... Args>
    W* make(Args&&... args) {
        auto w = std::make_unique<W>(std::forward<Args>(args)...);
        W* raw = w.get();
        widgets.push_back(std::move(w));
        root->add(raw);
        return raw;
    }
    // Pixels in the rectangle whose colour satisfies pred.
    template <class Pred>
    int count(int x, int y, int w, int h, Pred pred) {
        int n = 0;
        for (int j = y; j < y + h; ++j) {
            for (int i = x; i < x + w; ++i) n += pred(window.pixel(i, j));
        }
        return n;
    }

    static inline const ofColor kBackground = ofColor(60);
    testing_support::TestWindow window;
    std::unique_ptr<kui::Root> root = std::make_unique<kui::Root>();
    std::vector<std::unique_ptr<kui::Container>> widgets;
    std::string dataPath;
};

}  // namespace toolkit_test
