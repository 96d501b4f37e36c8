/*
 * Tests a welcome panel shown as the root's popup: its picture, close button, "don't show"
 * checkbox and notice are laid out, a picture that fails to load falls back to a fixed size, and
 * clicks and removal from the tree reach the close button. build() puts the panel in the fixture's
 * widget list, counts close-button presses through a listener, shows the panel as the popup and
 * lays it out. Each test calls start() before build(). TearDown drops the listener and restores
 * the configured welcome image path, which one test changes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "AppConfig.h"
#include "DialogFixtures.h"
#include "WelcomePanel.h"

namespace {

// A welcome dialog shown as the popup of a 1600 x 1000 window, its close button's presses counted.
class WelcomePanelTest : public ui_test::DialogWindowFixture {
protected:
    WelcomePanelTest() : DialogWindowFixture(1600, 1000) {}

    void SetUp() override {
        DialogWindowFixture::SetUp();
        root->width = 1600;
        root->height = 1000;
    }
    void TearDown() override {
        // The listener's lambda captures this, so it is dropped before the base teardown can
        // deliver any later press.
        closeListener.unsubscribe();
        // Puts back the path copied when the fixture was constructed, since
        // PictureThatFailedToLoadGetsAFallbackSize overwrites the global.
        AppConfig::instance.welcomeImage = welcomeImage;
        DialogWindowFixture::TearDown();
    }
    void build() {
        auto owned = std::make_unique<WelcomePanel>();
        panel = owned.get();
        // The fixture's widget list owns the panel, so panel stays valid after the panel leaves
        // the tree, as LeavingTheTreeWhileVisibleRunsTheClosePathOnce relies on.
        widgets.push_back(std::move(owned));
        closeListener = panel->closeButton->onPress.newListener([this](ofTouchEventArgs&) { ++closePresses; });
        root->showPopupMenu(panel, nullptr, 0, 0, kui::H_ALIGN_LEFT, kui::V_ALIGN_TOP);
        // Laid out at once, so bounds can be checked before any frame is stepped.
        panel->handleLayout();
    }
    // Press and release are each followed by a step, so they are handled in separate frames.
    void click(float x, float y) {
        window.moveMouse(x, y);
        window.pressMouse();
        window.step();
        window.releaseMouse();
        window.step();
    }

    WelcomePanel* panel = nullptr;
    int closePresses = 0;
    ofEventListener closeListener;
    const std::string welcomeImage = AppConfig::instance.welcomeImage;
};

TEST_F(WelcomePanelTest, PictureAtHalfItsSizeRightOfTheSidePanel) {
    start();
    build();  // the 2400 x 1600 welcome picture
    // 2400 x 1600 at half size is 1200 x 800, and the 22 px title bar makes the height 822.
    // Together with the fallback test, the panel is centred on (960, 481).
    EXPECT_EQ(panel->getBounds(), ofRectangle(360, 70, 1200, 822));
    EXPECT_EQ(panel->image->getBounds(), ofRectangle(0, 22, 1200, 800));
    EXPECT_EQ(panel->closeButton->x, 1200 - panel->closeButton->width);
    EXPECT_EQ(panel->closeButton->y, 0);
    // The checkbox sits 60 px above the panel's bottom (822 - 60 = 762). The notice runs from x
    // 240 to 1170, ending 30 px before the right edge.
    EXPECT_EQ(panel->dontShowCheckbox->getBounds(), ofRectangle(30, 762, 200, 30));
    EXPECT_EQ(panel->noticeLabel->getBounds(), ofRectangle(240, 762, 930, 30));
    EXPECT_EQ(panel->noticeLabel->horizontalAlign, kui::H_ALIGN_RIGHT);
    EXPECT_EQ(panel->noticeLabel->fontSize, panel->dontShowCheckbox->label->fontSize);
    // The checkbox and the notice lie over the picture.
    EXPECT_EQ(panel->children,
              std::vector<kui::Container*>({panel->image, panel->closeButton, panel->dontShowCheckbox,
                                            panel->noticeLabel}));

    window.step(2);
    EXPECT_FALSE(screenshot("welcome-dialog").empty());
    // (370, 75) lies 10 px right of and 5 px below the panel's corner, inside the 22 px title bar.
    EXPECT_EQ(window.pixel(370, 75), ofColor(51));  // title bar
}

TEST_F(WelcomePanelTest, PictureThatFailedToLoadGetsAFallbackSize) {
    AppConfig::instance.welcomeImage = "no-such-welcome.png";
    start();
    build();
    const ofRectangle b = panel->getBounds();
    // Checked first so that a size that is not a number fails here rather than in the comparison
    // below.
    ASSERT_TRUE(std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.width) && std::isfinite(b.height));
    // Laid out as a 1200 x 800 picture: 600 x 400 below the title bar.
    EXPECT_EQ(b, ofRectangle(660, 270, 600, 422));
    // 330 px: the panel width, minus the 30 px right margin, minus the notice's start at x 240.
    EXPECT_EQ(panel->noticeLabel->width, 600 - 30 - 240);
    window.step(2);
}

TEST_F(WelcomePanelTest, LeavingTheTreeWhileVisibleRunsTheClosePathOnce) {
    start();
    build();
    // Removed while visible, as the application does when footage is loaded.
    root->safeRemove(panel);
    window.step();
    EXPECT_EQ(panel->parent, nullptr);
    EXPECT_EQ(closePresses, 1);

    // Hidden first, as the Root closes a popup: the application's own hook handles that.
    root->showPopupMenu(panel, nullptr, 0, 0, kui::H_ALIGN_LEFT, kui::V_ALIGN_TOP);
    panel->handleLayout();
    root->removePopup(panel);
    window.step();
    EXPECT_EQ(panel->parent, nullptr);
    // Showing the panel again and closing it through removePopup adds no press; the count stays at
    // the one from the removal above.
    EXPECT_EQ(closePresses, 1);
}

TEST_F(WelcomePanelTest, DontShowAgainTicksAndTheCloseButtonPresses) {
    start();
    build();
    window.step();
    EXPECT_EQ(panel->dontShowCheckbox->label->text, "Don't show this again");
    EXPECT_FALSE(panel->dontShowCheckbox->selected);
    const ofVec2f box = panel->dontShowCheckbox->getGlobalPosition();
    // 40 px in is past the toggle's 30 px label inset, on the label, so a click on the text also
    // ticks the box.
    click(box.x + 40, box.y + 15);
    EXPECT_TRUE(panel->dontShowCheckbox->selected);
    EXPECT_EQ(closePresses, 0);

    const ofVec2f close = panel->closeButton->getGlobalPosition();
    // (11, 11) is the centre of the 22 x 22 close button.
    click(close.x + 11, close.y + 11);
    EXPECT_EQ(closePresses, 1);
    EXPECT_TRUE(panel->dontShowCheckbox->selected);
}

}  // namespace
