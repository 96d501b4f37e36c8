#pragma once
// Fixtures for the application's widgets: a fresh root fed with input events
// (no window), and a hidden real window whose frames are read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ToolkitFixture.h"
#include "Helpers.h"
#include "KuiConfig.h"
#include "TestWindow.h"
#include "WindowPixels.h"
#include "ofMain.h"

namespace ui_test {

inline std::string resourceFolder() { return std::string(VELMAR_SOURCE_DIR) + "/data"; }

// Resources resolve against the project's data folder while the test runs.
class ResourceFolder {
public:
    ResourceFolder() : previous(kui::KuiConfig::dataPath) { kui::KuiConfig::dataPath = resourceFolder(); }
    ~ResourceFolder() { kui::KuiConfig::dataPath = previous; }

private:
    std::string previous;
};

// Input through the platform's events into a root 1200 x 900, no window.
class InputFixture : public toolkit_test::RootFixture {
protected:
    ResourceFolder resources;
};

struct EmptyApp : ofBaseApp {};

// A hidden window with a root that draws over a plain grey background.
class DrawFixture : public ::testing::Test {
protected:
    static inline const ofColor kBackground{40};

    void SetUp() override {
        kui::KuiConfig::detectRetina = false;
        kui::KuiConfig::scaleFactor = 1;
        kui::KuiConfig::debugDraw = false;
        ofSetBackgroundColor(kBackground);
        ASSERT_TRUE(window.ok());
    }
    void TearDown() override {
        window.finish();
        views.clear();
        root.reset();
        kui::KuiConfig::detectRetina = true;
    }
    // Made, owned by the fixture and added to the root.
    template <class V, class... Args>
    V* make(Args&&... args) {
        return adopt(std::make_unique<V>(std::forward<Args>(args)...));
    }
    template <class V>
    V* adopt(std::unique_ptr<V> view) {
        V* raw = view.get();
        views.push_back(std::move(view));
        root->add(raw);
        return raw;
    }
    void start() { window.start(new EmptyApp); }

    // Pixels of the last frame in the rectangle whose colour satisfies pred.
    template <class Pred>
    int count(int x, int y, int w, int h, Pred pred) {
        return countPixels(window, x, y, w, h, pred);
    }
    int countChanged(int x, int y, int w, int h) {
        return count(x, y, w, h, [](const ofColor& c) { return c != kBackground; });
    }
    // Writes the last frame as build/test-artefacts/ui/<name>.png for a person to look at.
    std::string saveArtefact(const std::string& name) { return saveWindowArtefact(window, name); }

    ResourceFolder resources;
    testing_support::TestWindow window{1000, 160};
    std::unique_ptr<kui::Root> root = std::make_unique<kui::Root>();
    std::vector<std::unique_ptr<kui::Container>> views;
};

}  // namespace ui_test
