#include <gtest/gtest.h>

#include <string>

#include "DialogFixtures.h"
#include "RenderPanel.h"

namespace {

// The export dialog drawn in a 1920 x 1080 window: the panel at (580, 150),
// its screens from x 1060.
class RenderPanelScreenTest : public ui_test::DialogWindowFixture {
protected:
    RenderPanelScreenTest() : DialogWindowFixture(1920, 1080) {}

    static constexpr int kScreenX = 580 + 480, kScreenY = 150;
};

TEST_F(RenderPanelScreenTest, ThreeScreensOfARender) {
    auto* panel = make<RenderPanel>();
    start();
    window.step(2);
    ASSERT_EQ(panel->getBounds(), ofRectangle(580, 150, 1080, 742));
    EXPECT_FALSE(screenshot("export-format-screen").empty());
    EXPECT_EQ(window.pixel(600, 160), ofColor(76));   // title bar
    EXPECT_EQ(window.pixel(600, 880), ofColor(102));  // left pane
    EXPECT_EQ(window.pixel(1600, 880), ofColor(51));  // right pane
    EXPECT_EQ(window.pixel(100, 100), kBackground);   // no overlay before a render

    // Progress at 0.5: a 300 long line at y 370 of the screen, half grey 154, half grey 26.
    panel->setResultFiles({{"Show mp4 video file", "/tmp/clip_h264_out.mp4"}, {"Show audio file", ""}});
    panel->setProgress(0.5f);
    window.step(2);
    EXPECT_FALSE(screenshot("export-progress-screen").empty());
    const int lineY = kScreenY + 369, x0 = kScreenX + 150;
    EXPECT_GT(count(x0 + 5, lineY, 140, 2, [](const ofColor& c) { return c == ofColor(154); }), 2 * 140 - 4);
    EXPECT_GT(count(x0 + 155, lineY, 140, 2, [](const ofColor& c) { return c == ofColor(26); }), 2 * 140 - 4);
    // The overlay darkens everything outside the panel.
    const ofColor outside = window.pixel(100, 100);
    EXPECT_LT(outside.r, kBackground.r / 2);

    panel->setComplete();
    window.step(2);
    EXPECT_FALSE(screenshot("export-done-screen").empty());
    EXPECT_EQ(window.pixel(100, 100), kBackground);
    // The result button's white frame at (150, 120) of the screen.
    EXPECT_GT(count(kScreenX + 150, kScreenY + 120, 300, 35, [](const ofColor& c) { return c == ofColor(255); }),
              300);
}

}  // namespace
