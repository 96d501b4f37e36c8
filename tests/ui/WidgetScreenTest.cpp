#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ExpanderSlider.h"
#include "FDropdown.h"
#include "FExpanderDropdown.h"
#include "Root.h"
#include "TestWindow.h"
#include "WindowRootFixture.h"
#include "ofMain.h"

namespace {

using toolkit_test::EmptyApp;

class WidgetScreenTest : public toolkit_test::WindowRootFixture {
protected:
    WidgetScreenTest() : WindowRootFixture(640, 480) {}

    void click(int x, int y) {
        window.moveMouse(x, y);
        window.pressMouse();
        window.step();
        window.releaseMouse();
        window.step();
    }
};

TEST_F(WidgetScreenTest, AnOpenDropdownAndAnOpenExpanderInTheSidePanelLook) {
    // An expander section with three options and a slider below them.
    auto* section = make<FExpanderDropdown<std::string>>(10, 100, 140, 30);
    section->menu->optionExtraHeight = 11;
    section->menu->columnWidth = 136;
    section->menu->multiColumn = false;
    for (const char* title : {"Small", "Medium", "Large"}) section->addOption(title, title);
    section->setSelectedValue("Medium");
    auto* slider = new ExpanderSlider(0, 100, 50);
    widgets.emplace_back(slider);
    slider->minLabel = "0";
    slider->maxLabel = "100";
    section->menu->add(slider);

    // A popup dropdown whose 17 options fill two columns; the first one chosen.
    auto* dropdown = make<FDropdown<int>>(10, 10, 150, 30);
    dropdown->menu->optionExtraHeight = 0;
    for (int i = 0; i < 17; ++i) dropdown->addOption("Option " + std::to_string(i), i);
    dropdown->setSelectedIndex(0);

    window.start(new EmptyApp);
    window.step(2);
    click(30, 115);
    click(30, 25);
    window.step();
    if (const char* shot = std::getenv("VELMAR_UI_SCREENSHOT")) window.savePPM(shot);
    ASSERT_EQ(root->popupMenu, dropdown->menu);
    ASSERT_TRUE(section->menu->visible);

    // The popup: beside the header at (160, 10), black, two columns of 22-high
    // buttons 1 apart, the chosen one white, a grey separator in the gap.
    ASSERT_EQ(dropdown->menu->getBounds(), ofRectangle(160, 10, 405, 2 + 16 * 23 - 1 + 2));
    EXPECT_EQ(window.pixel(161, 11), ofColor(0));
    EXPECT_EQ(window.pixel(162 + 190, 12 + 11), ofColor(255));       // chosen option, right of its title
    EXPECT_EQ(window.pixel(162 + 190, 12 + 23 + 11), ofColor(0));    // the next one
    EXPECT_EQ(window.pixel(362, 100), ofColor(75));                  // separator
    EXPECT_EQ(window.pixel(361, 100), ofColor(0));
    EXPECT_EQ(window.pixel(363 + 190, 12 + 11), ofColor(0));         // second column
    auto white = [](const ofColor& c) { return c.r > 200 && c.g > 200 && c.b > 200; };
    auto dark = [](const ofColor& c) { return c.r < 60 && c.g < 60 && c.b < 60; };
    EXPECT_GT(count(162, 12, 60, 22, dark), 10);                     // dark title on the chosen option
    EXPECT_GT(count(162, 35, 60, 22, white), 10);                    // white title on the next

    // The header: its translucent grey over the window, an up arrow at its right end.
    EXPECT_NEAR(window.pixel(120, 12).r, 73, 2);
    EXPECT_TRUE(white(window.pixel(153, 25)));

    // The open section: header, then the black list with the chosen option white.
    EXPECT_EQ(section->height, 30 + 2 + 3 * 34 + 1 + 30 + 2);
    EXPECT_NEAR(window.pixel(120, 102).r, 73, 2);
    EXPECT_EQ(window.pixel(11, 131), ofColor(0));
    EXPECT_EQ(window.pixel(140, 132 + 34 + 16), ofColor(255));       // "Medium"
    EXPECT_EQ(window.pixel(140, 132 + 16), ofColor(0));              // "Small"
    // The slider below the options: white track left of the knob at x 70, grey right of it.
    const int trackY = 130 + 2 + 3 * 34 + 1 + 15;
    auto grey = [](const ofColor& c) { return c.r > 100 && c.r < 150 && c.r == c.g; };
    EXPECT_GT(count(45, trackY - 1, 10, 3, white), 5);
    EXPECT_GT(count(80, trackY - 1, 10, 3, grey), 5);
    // Inside the ring only the centre tick at x 70 is white.
    EXPECT_EQ(count(66, trackY - 1, 2, 3, white) + count(72, trackY - 1, 2, 3, white), 0);
    EXPECT_GT(count(69, trackY - 3, 2, 7, white), 4);
    EXPECT_GT(count(60, trackY - 8, 20, 4, white), 2);                // top of the ring
    EXPECT_GT(count(18, trackY - 6, 14, 12, [](const ofColor& c) { return c.r > 60; }), 3);  // "0"
}

}  // namespace
