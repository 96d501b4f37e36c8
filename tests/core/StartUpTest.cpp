// The application starting in its real window: every panel built and drawn.
#include <algorithm>

#include "AppFixture.h"

namespace core_test {
namespace {

class StartUp : public AppFixture {};

TEST_F(StartUp, BuildsThePanelsAndDrawsThemOverTheBackground) {
    startApp();
    frame(3);
    ASSERT_NE(app->root, nullptr);
    ASSERT_NE(app->sidePanel, nullptr);
    EXPECT_EQ(app->sidePanel->parent, app->root);
    EXPECT_EQ(app->bottomPanel->parent, app->root);
    EXPECT_EQ(app->root->children.front(), app->maskEditor);

    // The side panel's grey column on the left, the dark background elsewhere.
    EXPECT_EQ(pixel(5, int(height() * 0.7)), ofColor(51));
    EXPECT_EQ(pixel(width() - 5, 5), ofColor(26));
    screenshot("start-up");
}

// The help viewer is in the view tree only while shown, yet it goes with the
// application either way: a shown one leaves the tree, a hidden one is freed
// too (the leak checker of the sanitizer build sees it at every test's exit).
TEST_F(StartUp, TheHelpViewerGoesWithTheApplicationShownOrNot) {
    writeSettings("showWelcomePanel=false\n");
    startApp();
    frame(2);
    HelpPanel* help = app->helpPanel;
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->parent, nullptr);
    help->show("help/Help_en.png");
    frame(2);
    const auto inTree = [help](kui::Root* root) {
        return std::find(root->children.begin(), root->children.end(), help) != root->children.end();
    };
    ASSERT_TRUE(inTree(app->root));
    bool leftTheTree = false;
    finishAppAndFreeViews(app, [&](kui::Root* root) { leftTheTree = !inTree(root); });
    app = nullptr;
    EXPECT_TRUE(leftTheTree);
}

TEST_F(StartUp, WithoutFootageTheDropHintShowsItsTextAndDashedFrame) {
    writeSettings("showWelcomePanel=false\n");
    startApp();
    frame(3);
    EXPECT_FALSE(app->bottomPanel->visible);
    const float panel = app->sidePanel->width * kui::KuiConfig::scaleFactor;
    const auto dash = [](const ofColor& c) { return c == ofColor(150); };
    // The frame's top and bottom edges run 15 pixels inside the window, dashed: about half of them drawn.
    const float edge = width() - panel - 100;
    for (float y : {12.f, float(height() - 18)}) {
        const int drawn = count(ofRectangle(panel + 50, y, edge, 6), dash);
        EXPECT_GT(drawn, edge * 0.3) << "y " << y;
        EXPECT_LT(drawn, edge * 0.7) << "y " << y;
    }
    // The white text and glyph in the middle of the area right of the side panel.
    const float cx = width() / 2 + panel / 2, cy = height() / 2;
    EXPECT_GT(count(ofRectangle(cx - 150, cy - 100, 300, 200), [](const ofColor& c) { return c.r > 200; }), 200);
    screenshot("drop-hint-start");
}

}  // namespace
}  // namespace core_test
