/*
 * Checks that a kui widget tree renders into an offscreen test window back to front, that the
 * scale factor magnifies its geometry, and that debug drawing outlines views while clicks still
 * reach the drawn view. The fixture builds a red panel holding two overlapping children and a
 * hidden white one, starts an app with no drawing of its own, steps frames and samples window
 * pixels. SetUp pins retina detection, scale and debug drawing so each test starts from the same
 * settings. TearDown finishes the window while the tree still exists, then drops the tree and puts
 * the config back.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Root.h"
#include "TestWindow.h"
#include "ofMain.h"

namespace {

// Draws nothing itself, so any pixel other than the background comes from the toolkit.
struct EmptyApp : ofBaseApp {};

class ToolkitDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With retina detection off and scale 1, toolkit units equal window pixels unless a test
        // changes the scale.
        kui::KuiConfig::detectRetina = false;
        kui::KuiConfig::scaleFactor = 1;
        kui::KuiConfig::debugDraw = false;
        // Grey 60 is the value the tests expect wherever no view covers the window.
        ofSetBackgroundColor(60);
        ASSERT_TRUE(window.ok());
    }
    void TearDown() override {
        window.finish();
        root.reset();
        // Back to the toolkit's default of detecting retina, which KuiConfigDefaults also expects.
        kui::KuiConfig::detectRetina = true;
        kui::KuiConfig::scaleFactor = 1;
    }
    // Each box is an opaque filled container owned by the fixture's vector; the tree only gets the
    // raw pointer, which stays valid because moving a unique_ptr does not move the object.
    kui::Container* box(float x, float y, float w, float h, const ofColor& colour) {
        views.push_back(std::make_unique<kui::Container>(x, y, w, h));
        views.back()->opaque = true;
        views.back()->bg = colour;
        return views.back().get();
    }
    // In window pixels at scale 1: panel covers x 20..119 and y 10..89, the green child x 30..59
    // and y 20..49, the blue child x 50..79 and y 40..69, and the hidden white child the whole
    // panel.
    void buildTree() {
        root = std::make_unique<kui::Root>();
        kui::Container* panel = box(20, 10, 100, 80, ofColor(255, 0, 0));
        root->add(panel);
        panel->add(box(10, 10, 30, 30, ofColor(0, 255, 0)));
        panel->add(box(30, 30, 30, 30, ofColor(0, 0, 255)));
        kui::Container* hidden = box(0, 0, 100, 80, ofColor(255, 255, 255));
        hidden->visible = false;
        panel->add(hidden);
    }

    testing_support::TestWindow window{320, 240};
    std::unique_ptr<kui::Root> root;
    std::vector<std::unique_ptr<kui::Container>> views;
};

TEST_F(ToolkitDrawTest, TheTreeIsDrawnBackToFrontFromTheTopLeftOverTheApp) {
    buildTree();
    window.start(new EmptyApp);
    window.step(2);
    EXPECT_EQ(window.pixel(5, 5), ofColor(60));              // outside every view
    EXPECT_EQ(window.pixel(25, 15), ofColor(255, 0, 0));     // the panel
    EXPECT_EQ(window.pixel(35, 25), ofColor(0, 255, 0));     // its first child
    EXPECT_EQ(window.pixel(55, 45), ofColor(0, 0, 255));     // the later child covers the overlap
    EXPECT_EQ(window.pixel(75, 65), ofColor(0, 0, 255));
    // (110, 80) lies inside the panel but outside both coloured children, so white here would mean
    // the hidden child was drawn.
    EXPECT_EQ(window.pixel(110, 80), ofColor(255, 0, 0));    // the invisible child draws nothing
    EXPECT_EQ(window.pixel(125, 15), ofColor(60));
}

TEST_F(ToolkitDrawTest, TheScaleFactorMagnifiesEveryToolkitUnit) {
    kui::KuiConfig::scaleFactor = 2;
    buildTree();
    window.start(new EmptyApp);
    window.step(2);
    // The root takes the window size in toolkit units: 320 / 2 by 240 / 2.
    EXPECT_EQ(root->getSize(), ofVec2f(160, 120));
    EXPECT_EQ(window.pixel(35, 15), ofColor(60));
    // At scale 2 the panel covers pixels 40..239 by 20..179, green 60..119 by 40..99 and blue
    // 100..159 by 80..139.
    EXPECT_EQ(window.pixel(45, 25), ofColor(255, 0, 0));
    EXPECT_EQ(window.pixel(65, 45), ofColor(0, 255, 0));
    EXPECT_EQ(window.pixel(125, 105), ofColor(0, 0, 255));
    EXPECT_EQ(window.pixel(235, 175), ofColor(255, 0, 0));
    EXPECT_EQ(window.pixel(245, 15), ofColor(60));
}

TEST_F(ToolkitDrawTest, DebugDrawingOutlinesViewsAndInputFollowsTheDrawing) {
    buildTree();
    // children[1] is the blue child; index 0 is green and index 2 the hidden one.
    kui::Container* panel = root->children.front();
    int pressed = 0;
    panel->children[1]->onTouchDown.add([&] { ++pressed; });
    kui::KuiConfig::debugDraw = true;
    window.start(new EmptyApp);
    // The mouse starts away from the tree.
    window.moveMouse(300, 230);
    window.step(2);
    // The green child's outline lands on one of its edge columns, whichever
    // way the rasteriser rounds a line on a pixel boundary.
    const ofColor red(255, 0, 0);
    EXPECT_TRUE(window.pixel(30, 35) == red || window.pixel(59, 35) == red);
    EXPECT_TRUE(window.pixel(19, 50) == red || window.pixel(120, 50) == red);  // the panel's, outside its fill
    // The outline leaves the child's interior filled.
    EXPECT_EQ(window.pixel(35, 35), ofColor(0, 255, 0));

    // The inspector outlines the view under the mouse in yellow, with its path above.
    window.moveMouse(65, 55);
    window.step(2);
    const ofColor yellow(255, 255, 0);
    // (65, 55) is over the blue child only, whose edge columns are 50 and 79.
    EXPECT_TRUE(window.pixel(50, 60) == yellow || window.pixel(49, 60) == yellow);
    EXPECT_TRUE(window.pixel(79, 60) == yellow || window.pixel(80, 60) == yellow);
    kui::KuiConfig::debugDraw = false;
    // (75, 65) lies in the blue child and also in the invisible white child added after it; the
    // single press shows that the hidden view takes no input.
    window.moveMouse(75, 65);
    window.pressMouse();
    window.releaseMouse();
    window.step();
    EXPECT_EQ(pressed, 1);
}

}  // namespace
