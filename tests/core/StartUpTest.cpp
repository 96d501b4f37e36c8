// The application starting in its real window: every panel built and drawn.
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

}  // namespace
}  // namespace core_test
