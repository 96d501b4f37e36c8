/*
 * Tests the help viewer, which shows a tutorial video or a PNG picture as a popup over a darkening
 * overlay. The tests cover its fit inside an 1800 x 1000 window, the choice between picture and
 * video, freeing content when hidden, stopping video when closed, the box used for content without
 * a size, and what gets drawn. The fixture creates the panel hidden and outside the tree. Each
 * test brings it in with `show`, which makes it the root's popup.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "DialogFixtures.h"
#include "HelpPanel.h"
#include "WaitUntil.h"

namespace {

using namespace std::chrono_literals;

// A help viewer (not in the tree until shown) over a 1800 x 1000 window.
class HelpPanelTest : public ui_test::DialogWindowFixture {
protected:
    HelpPanelTest() : DialogWindowFixture(1800, 1000) {}

    void SetUp() override {
        DialogWindowFixture::SetUp();
        root->width = 1800;
        root->height = 1000;
        // The fixture's widget list owns the panel. `panel` is a non-owning pointer for the tests.
        auto owned = std::make_unique<HelpPanel>();
        panel = owned.get();
        panel->visible = false;
        widgets.push_back(std::move(owned));
    }
    const std::string& video() {
        // The 1920 x 1080 video is generated once per test, on first use, into the temp folder.
        // Tests that never ask for it skip the cost.
        if (videoPath.empty()) videoPath = ui_test::makeTutorialVideo(temp, 1920, 1080);
        return videoPath;
    }
    // The overlay counts as shown exactly while the root is its parent.
    bool overlayShown() { return panel->overlay->parent == root.get(); }
    static bool finite(const ofRectangle& r) {
        return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
    }

    HelpPanel* panel = nullptr;
    testing_support::TempDir temp;
    std::string videoPath;
};

// The box is 1680 x 858 below a 22-high title bar at (60, 60). Height limits the fit: 858 * 1920 /
// 1080 = 1525.33 wide, and (1800 - 1525.33) / 2 = 137.33 for x.
TEST_F(HelpPanelTest, FitsAWideVideoIntoTheWindowBelowItsTitleBar) {
    ASSERT_FALSE(video().empty());
    panel->show(video());
    ASSERT_TRUE(panel->player.isLoaded());
    EXPECT_FALSE(panel->showsImage);
    // 1680 wide would make it 945 high, more than the 858 available.
    EXPECT_NEAR(panel->width, 1525.33f, 0.01f);
    EXPECT_NEAR(panel->height, 858 + 22, 0.01f);
    EXPECT_NEAR(panel->x, 137.33f, 0.01f);
    EXPECT_EQ(panel->y, 60);
    EXPECT_NEAR(panel->closeButton->x, panel->width - panel->closeButton->width, 0.01f);
    EXPECT_EQ(panel->closeButton->y, 0);

    EXPECT_TRUE(panel->visible);
    EXPECT_EQ(root->popupMenu, panel);
    EXPECT_TRUE(overlayShown());
    EXPECT_EQ(panel->overlay->getBounds(), ofRectangle(0, 0, 1800, 1000));
}

// The last case goes back to the video after a picture, checking that the picture is released and
// the video loads again.
TEST_F(HelpPanelTest, OnlyALowerCasePngExtensionShowsAPicture) {
    ASSERT_FALSE(video().empty());
    struct Case {
        std::string path;
        bool picture;
        bool videoLoaded;
    };
    const std::vector<Case> cases = {
        {video(), false, true},
        {"help/Help_en.png", true, false},
        {"help/Help_en.PNG", false, false},  // a video to the viewer, which the player cannot open
        {video(), false, true},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        panel->show(c.path);
        EXPECT_EQ(panel->showsImage, c.picture);
        EXPECT_EQ(panel->player.isLoaded(), c.videoLoaded);
        EXPECT_EQ(panel->image.isAllocated(), c.picture);
        EXPECT_TRUE(overlayShown());
    }
}

// `handleUpdate` is called directly so the freeing can be observed between the hide and the next
// frame.
TEST_F(HelpPanelTest, HiddenViewerFreesItsContentOnTheNextUpdate) {
    ASSERT_FALSE(video().empty());
    start();
    panel->show(video());
    window.step();
    ASSERT_TRUE(panel->player.isLoaded());

    // Hidden but still in the tree, as the Root leaves a popup it closes until its removal pass.
    panel->visible = false;
    root->handleUpdate();
    EXPECT_FALSE(panel->player.isLoaded());
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(panel->parent, root.get());

    panel->show("help/Help_en.png");
    ASSERT_TRUE(panel->image.isAllocated());
    panel->visible = false;
    root->handleUpdate();
    EXPECT_FALSE(panel->image.isAllocated());

    // Closed as a popup and shown again before the Root's removal pass.
    panel->show("help/Help_en.png");
    // Removing and immediately re-showing must leave the panel in the tree, visible, with the new
    // picture and the overlay.
    root->removePopup(panel);
    panel->show("help/Help_de.png");
    root->handleUpdate();
    EXPECT_EQ(panel->parent, root.get());
    EXPECT_TRUE(panel->visible);
    EXPECT_TRUE(panel->image.isAllocated());
    EXPECT_TRUE(overlayShown());
}

// Each closer is tried on a freshly shown video: one detaches the panel itself, the other replaces
// it with another popup.
TEST_F(HelpPanelTest, ClosedViewerStopsItsVideo) {
    ASSERT_FALSE(video().empty());
    kui::Container other(0, 0, 50, 50);
    // Taken out of the tree by the application, and pushed out by another popup.
    const std::vector<std::function<void()>> closers = {
        [&] { panel->remove(); },
        [&] { root->showPopupMenu(&other, nullptr, 0, 0, kui::H_ALIGN_LEFT, kui::V_ALIGN_TOP); },
    };
    start();
    for (size_t i = 0; i < closers.size(); ++i) {
        SCOPED_TRACE(i);
        panel->show(video());
        ASSERT_TRUE(panel->player.isLoaded());
        closers[i]();
        EXPECT_EQ(panel->parent, nullptr);
        EXPECT_FALSE(panel->player.isLoaded());
        EXPECT_FALSE(overlayShown());
    }
    // The stack container is detached before it goes out of scope.
    other.remove();
}

// Missing files give no content size. The panel must then fill the whole 1680 x 880 box at (60,
// 60). The finiteness check comes first, so non-finite bounds fail clearly.
TEST_F(HelpPanelTest, ContentWithoutASizeTakesTheWholeBox) {
    start();
    for (const std::string path : {"help/no-such-sheet.png", "help/no-such-tutorial.mov"}) {
        SCOPED_TRACE(path);
        panel->show(path);
        ASSERT_TRUE(finite(panel->getBounds()));
        EXPECT_EQ(panel->getBounds(), ofRectangle(60, 60, 1680, 858 + 22));
        window.step();
    }
}

TEST_F(HelpPanelTest, PictureDrawsInTheBodyOverTheDarkenedWindow) {
    start();
    panel->show("help/Help_en.png");  // 1600 x 1000: 1372.8 x 858
    window.step(2);
    EXPECT_NEAR(panel->width, 1372.8f, 0.01f);
    const std::string shot = screenshot("help-viewer-picture");
    EXPECT_FALSE(shot.empty());

    // Left is rounded up and right rounded down so that every sampled column lies inside the
    // panel.
    const int left = int(std::ceil(panel->x)), right = int(panel->x + panel->width) - 1;
    // Title bar grey 26, the darkened window around the panel, and the sheet's blue number badges.
    EXPECT_EQ(window.pixel(left + 5, 60 + 10), ofColor(26));
    const ofColor darkened = window.pixel(20, 500);
    EXPECT_LT(darkened.r, kBackground.r / 2);
    // The body starts at 82 (60 + 22 title bar). The threshold of 6400 is four 40 x 40 badges'
    // worth of blue.
    const int bluePixels = count(left, 82, right - left, 858, [](const ofColor& c) { return c.b > c.r + 100; });
    EXPECT_GT(bluePixels, 4 * 40 * 40);
    // No progress line under a picture.
    EXPECT_EQ(count(left, 938, right - left, 3, [](const ofColor& c) { return c == ofColor(255); }), 0);
}

TEST_F(HelpPanelTest, PlayingVideoDrawsAProgressLineAlongTheBottom) {
    ASSERT_FALSE(video().empty());
    start();
    panel->show(video());
    // Steps frames for up to ten seconds until playback passes 30%, so the progress line has a
    // measurable length.
    ASSERT_TRUE(testing_support::waitUntil([&] { return panel->player.getPosition() > 0.3f; }, 10s,
                                           [&] { window.step(); }));
    const int left = int(std::ceil(panel->x));
    const int bottom = int(panel->y + panel->height);
    // The two rows end at the panel's bottom edge. Two columns are left off, staying inside the
    // panel's width.
    const int white = count(left, bottom - 1, int(panel->width) - 2, 2,
                            [](const ofColor& c) { return c.r > 200 && c.g > 200 && c.b > 200; });
    EXPECT_GT(white, 100);
}

}  // namespace
