// The side panel in a hidden window: where the stacks go as sections show,
// hide and open, the Ring Size warning row, the info and warning texts, and
// a picture of the whole panel for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "DrawnWidgetFixture.h"
#include "SidePanel.h"
#include "TestWindow.h"
#include "WindowPixels.h"

namespace {

// Window size for every test: the panel's height is expected to equal kWindowHeight, and the lower
// stack is measured from its bottom edge.
constexpr int kWindowWidth = 700;
constexpr int kWindowHeight = 900;

// Builds a root holding one SidePanel in a hidden test window. SetUp fixes the scale factor at 1
// and turns off retina detection and debug drawing, so bounds and pixel positions are in plain
// window units. TearDown finishes the window, then releases the panel and then the root, and turns
// retina detection back on.
class SidePanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        kui::KuiConfig::detectRetina = false;
        kui::KuiConfig::scaleFactor = 1;
        kui::KuiConfig::debugDraw = false;
        // A background of grey 40 differs from the greys 51 and 102 that the pixel checks below
        // compare against.
        ofSetBackgroundColor(ofColor(40));
        // Stops SetUp before any widget is built if the window could not be created.
        ASSERT_TRUE(window.ok());
        root = std::make_unique<kui::Root>();
        panel = std::make_unique<SidePanel>();
        // The root gets the panel's raw pointer; the fixture's unique_ptr keeps ownership.
        root->add(panel.get());
        window.start(new ui_test::EmptyApp);
        // One layout pass before each test, so positions are already computed when a test first
        // reads them.
        root->handleLayout();
    }
    void TearDown() override {
        window.finish();
        panel.reset();
        root.reset();
        kui::KuiConfig::detectRetina = true;
    }
    // One full press and release at window coordinates, followed by a single frame step so the
    // click is handled before the test reads any state.
    void clickAt(float x, float y) {
        window.moveMouse(x, y);
        window.pressMouse();
        window.releaseMouse();
        window.step();
    }
    // Pixels of the last frame in the rectangle that look orange (the warning colour).
    int orangePixels(int x, int y, int w, int h) {
        // Counts pixels in the rectangle whose red is high, green is middling and blue is low.
        return ui_test::countPixels(window, x, y, w, h,
                                    [](const ofColor& c) { return c.r > 150 && c.g > 70 && c.g < 200 && c.b < 60; });
    }
    // Counts pixels whose three channels are all above 150, the light ink of the info text.
    int brightPixels(int x, int y, int w, int h) {
        return ui_test::countPixels(window, x, y, w, h,
                                    [](const ofColor& c) { return c.r > 150 && c.g > 150 && c.b > 150; });
    }

    ui_test::ResourceFolder resources;
    testing_support::TestWindow window{kWindowWidth, kWindowHeight};
    std::unique_ptr<kui::Root> root;
    std::unique_ptr<SidePanel> panel;
};

TEST_F(SidePanelTest, UpperStackClosesUpAroundHiddenSectionsAndRenderFollowsIt) {
    SidePanel& p = *panel;
    EXPECT_EQ(p.width, 320);
    EXPECT_EQ(p.height, kWindowHeight);
    EXPECT_EQ(p.logoImage->x, 30);
    EXPECT_GT(p.logoImage->width, 0);
    // The logo sits 30 from the top and the load button 46 below it: a logo 100 high gives loadY
    // 176.
    const float loadY = 30 + p.logoImage->height + 46;
    EXPECT_EQ(p.loadContentButton->getBounds(), ofRectangle(30, loadY, 260, p.loadContentButton->height));

    const float top = loadY + 120;
    const float h = p.animationDropdown->height;
    // Shown in stack order: animation, claim, ring size, ring position,
    // background scale, ring colour, timing.
    std::vector<kui::Container*> order = {p.animationDropdown,       p.claimDropdown,     p.ringSizeDropdown,
                                          p.ringPositionDropdown,    p.backgroundScaleDropdown,
                                          p.ringColorDropdown,       p.timingDropdown};
    // Neighbouring sections overlap by one pixel, so each one steps down by h - 1: with h 40, the
    // third section (i 2) starts at top + 78.
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(order[i]->getBounds(), ofRectangle(0, top + float(i) * (h - 1), 320, h)) << i;
    }
    // Render sits 60 below the bottom of the seventh section, at top + 6(h - 1) + h.
    EXPECT_EQ(p.renderButton->getBounds(), ofRectangle(30, top + 6 * (h - 1) + h + 60, 260, p.renderButton->height));

    p.claimDropdown->visible = false;
    p.ringPositionDropdown->visible = false;
    root->handleLayout();
    // Hidden sections take no slot: with Claim hidden, Ring Size moves up into the second slot.
    EXPECT_EQ(p.ringSizeDropdown->y, top + (h - 1));
    EXPECT_EQ(p.backgroundScaleDropdown->y, top + 2 * (h - 1));
    EXPECT_EQ(p.timingDropdown->y, top + 4 * (h - 1));
    // With two of the seven sections hidden, Render moves up by 2(h - 1).
    const ofRectangle renderWithFive(30, top + 4 * (h - 1) + h + 60, 260, p.renderButton->height);
    EXPECT_EQ(p.renderButton->getBounds(), renderWithFive);

    // With every upper section hidden, Render stays where it was.
    for (kui::Container* view : order) view->visible = false;
    root->handleLayout();
    // Hiding all seven still leaves Render at its five-section place instead of pulling it up to
    // the top.
    EXPECT_EQ(p.renderButton->getBounds(), renderWithFive);
}

TEST_F(SidePanelTest, LowerStackEndsThirtyAboveTheBottom) {
    SidePanel& p = *panel;
    // The lower stack is built upward from Help, and each section overlaps the one below it by one
    // pixel.
    const float h = p.helpDropdown->height;
    EXPECT_EQ(p.helpDropdown->y + h, kWindowHeight - 30);
    EXPECT_EQ(p.principlesDropdown->y, p.helpDropdown->y - (h - 1));
    EXPECT_EQ(p.audioSetupDropdown->y, p.principlesDropdown->y - (h - 1));

    // Because the stack hangs from the bottom, hiding the topmost section leaves Help and
    // Principles where they were.
    p.audioSetupDropdown->visible = false;
    root->handleLayout();
    EXPECT_EQ(p.helpDropdown->y + h, kWindowHeight - 30);
    EXPECT_EQ(p.principlesDropdown->y, p.helpDropdown->y - (h - 1));

    // Opening Help grows it; the stack moves up so that it still ends 30 above the bottom.
    p.helpDropdown->addOption("Manual", "manual");
    // A click at x 50, 5 px below the top of Help's header, opens it; clickAt steps a frame, and
    // the extra layout pass applies the new height.
    clickAt(50, p.helpDropdown->getGlobalPosition().y + 5);
    root->handleLayout();
    ASSERT_TRUE(p.helpDropdown->menu->visible);
    EXPECT_GT(p.helpDropdown->height, h);
    EXPECT_EQ(p.helpDropdown->y + p.helpDropdown->height, kWindowHeight - 30);
}

TEST_F(SidePanelTest, WarningRowMakesTheOpenRingSizeTallerAndLaysOutOnlyOnAChange) {
    SidePanel& p = *panel;
    int layouts = 0;
    // Counts every layout pass the panel reports through onLayout.
    p.onLayout.add([&] { ++layouts; });
    const float closed = p.ringSizeDropdown->height;
    // Turning the warning on while Ring Size is closed still lays out at least once, yet the
    // header height stays the same.
    p.setLogoSizeSliderWarningVisible(true);
    EXPECT_EQ(p.ringSizeDropdown->height, closed) << "a closed section keeps its header height";
    EXPECT_GE(layouts, 1);

    clickAt(50, p.ringSizeDropdown->getGlobalPosition().y + 5);
    root->handleLayout();
    ASSERT_TRUE(p.ringSizeDropdown->menu->visible);
    const float withWarning = p.ringSizeDropdown->height;
    layouts = 0;
    // Setting the same value again causes no layout, so passes happen only on a change.
    p.setLogoSizeSliderWarningVisible(true);
    EXPECT_EQ(layouts, 0);
    p.setLogoSizeSliderWarningVisible(false);
    EXPECT_GE(layouts, 1);
    // While Ring Size is open, the warning row adds exactly 23 px to its height.
    EXPECT_EQ(withWarning - p.ringSizeDropdown->height, 23);
    EXPECT_FALSE(p.logoSizeWarningVisible);
}

TEST_F(SidePanelTest, WarningTextReplacesTheInfoText) {
    SidePanel& p = *panel;
    // The text band starts 15 above a point 30 below the load button's bottom: a button bottom at
    // 200 gives 215.
    const int textTop = int(p.loadContentButton->y + p.loadContentButton->height + 30) - 15;
    p.infoText = "Footage 1920 x 1080, 25 fps";
    // After each change to the texts, pixels are read only after two frames.
    window.step(2);
    const int infoInk = brightPixels(30, textTop, 260, 40);
    EXPECT_GT(infoInk, 20);
    EXPECT_EQ(orangePixels(0, textTop, 320, 40), 0);

    p.warningText = "Footage is too short";
    window.step(2);
    // The warning text lies right of x 60, and the caution glyph lies in x 30 to 55.
    EXPECT_GT(orangePixels(60, textTop, 230, 40), 20);
    EXPECT_GT(orangePixels(30, textTop, 25, 40), 5) << "the caution glyph";
    // No light ink while the warning shows: the warning replaces the info text instead of being
    // drawn beside it.
    EXPECT_EQ(brightPixels(30, textTop, 260, 40), 0);

    p.warningText.clear();
    window.step(2);
    EXPECT_EQ(orangePixels(0, textTop, 320, 40), 0);
    // Once the warning is cleared, the info text returns with the same pixel count as before.
    EXPECT_EQ(brightPixels(30, textTop, 260, 40), infoInk);
}

TEST_F(SidePanelTest, ChildrenSectionsAndSeparatorLinesInTheirOrder) {
    SidePanel& p = *panel;
    const std::vector<kui::Container*> children = {
        p.logoImage,        p.logocheckButton,      p.animationDropdown,     p.timingDropdown,
        p.claimDropdown,    p.ringSizeDropdown,     p.backgroundScaleDropdown, p.ringColorDropdown,
        p.ringPositionDropdown, p.audioSetupDropdown, p.maskXSlider,         p.maskYSlider,
        p.loadContentButton, p.renderButton,         p.helpDropdown,          p.principlesDropdown};
    // Whole vectors are compared, so any reordered, missing or added child fails the test.
    EXPECT_EQ(p.children, children);
    const std::vector<kui::Container*> sections = {
        p.animationDropdown,       p.timingDropdown,  p.claimDropdown, p.ringPositionDropdown, p.ringColorDropdown,
        p.ringSizeDropdown,        p.backgroundScaleDropdown, p.logocheckButton, p.principlesDropdown,
        p.helpDropdown,            p.audioSetupDropdown};
    EXPECT_EQ(p.sections, sections);

    // A grey 102 line along the top edge of every visible section but the
    // first (Animation), left of any header text; the panel's own grey 51 elsewhere.
    p.claimDropdown->visible = false;
    root->handleLayout();
    window.step(2);
    // Reads the pixel at x 5 on the section's top row, with its global y truncated to an int.
    const auto topEdge = [&](kui::Container* view) {
        return window.pixel(5, int(view->getGlobalPosition().y));
    };
    EXPECT_EQ(topEdge(p.animationDropdown), ofColor(51)) << "no line above Animation";
    for (kui::Container* view : sections) {
        if (view == p.animationDropdown || !view->visible) continue;
        EXPECT_EQ(topEdge(view), ofColor(102)) << view->name << " at y " << view->getGlobalPosition().y;
    }
    // 80 px below the load button's top, the panel shows its own grey 51.
    EXPECT_EQ(window.pixel(5, int(p.loadContentButton->getGlobalPosition().y) + 80), ofColor(51));
}

TEST_F(SidePanelTest, LogocheckFollowsTheDebugFlagAtEachDraw) {
    SidePanel& p = *panel;
    for (bool debug : {true, false, true}) {
        kui::KuiConfig::debugDraw = debug;
        // The selected state is set opposite to the flag before each frame, and one frame later it
        // matches the flag, because each draw sets it again.
        p.logocheckButton->selected = !debug;  // a click between two draws
        window.step();
        EXPECT_EQ(p.logocheckButton->selected, debug);
    }
    kui::KuiConfig::debugDraw = false;
}

TEST_F(SidePanelTest, TextsReadWordForWord) {
    // Both messages must match character for character.
    EXPECT_STREQ(side_panel::messages::kRingSizeWarning, "Ring Size locked by the brand design rules.");
    EXPECT_STREQ(side_panel::messages::kTimingHint, "Snap logo animation to current video position.");
}

TEST_F(SidePanelTest, ScreenshotWithRingSizeOpen) {
    SidePanel& p = *panel;
    p.infoText = "Footage 1920 x 1080, 25 fps, 00:00:12";
    p.animationDropdown->addOption("Short Version", 2);
    p.animationDropdown->setSelectedValue(2);
    p.claimDropdown->addOption("Claim A", "a.svg");
    p.claimDropdown->setSelectedValue("a.svg");
    p.ringColorDropdown->addOption("White rings", "white");
    p.ringColorDropdown->setSelectedValue("white");
    p.setLogoSizeSliderWarningVisible(true);
    window.step();
    clickAt(50, p.ringSizeDropdown->getGlobalPosition().y + 5);
    window.step(2);
    ASSERT_TRUE(p.ringSizeDropdown->menu->visible);
    // Orange inside the open Ring Size bounds shows that the warning row is drawn.
    EXPECT_GT(orangePixels(0, int(p.ringSizeDropdown->getGlobalPosition().y), 320, int(p.ringSizeDropdown->height)), 10)
        << "the Ring Size warning shows";

    // Saves the last frame as an image for a person to inspect; an empty path means the save
    // failed, and a file over 1000 bytes shows that something was written.
    const std::string path = ui_test::saveWindowArtefact(window, "side-panel-ring-size-open");
    ASSERT_FALSE(path.empty());
    EXPECT_GT(std::filesystem::file_size(path), size_t(1000));
}

}  // namespace
