// The bar that tells what no dialog could show: one line per message across
// the window's top, dismissed by a click, shown again by the next message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NoticeBar.h"
#include "UiFixture.h"

namespace {

using Lines = std::vector<std::string>;

class NoticeBarTest : public ui_test::UiFixture {};

TEST_F(NoticeBarTest, EachMessageIsOneLineUntilAClickDismissesThem) {
    auto* bar = make<NoticeBar>();
    root->handleLayout();
    EXPECT_FALSE(bar->visible);
    EXPECT_EQ(bar->shownLines(), Lines{});

    const std::string noSound = "The program runs without sound: cannot start the null sound output thread";
    const std::string noChooser = "The file chooser cannot open: the system starts no more threads for the program";
    bar->tell(noSound);
    bar->tell(noChooser);
    bar->tell(noSound);  // told again while shown: not repeated
    root->handleLayout();
    EXPECT_TRUE(bar->visible);
    EXPECT_EQ(bar->shownLines(), (Lines{noSound, noChooser}));
    EXPECT_EQ(bar->width, root->width);
    EXPECT_EQ(bar->y, 0);
    EXPECT_GT(bar->height, 2 * 20.f);

    clickCentre(bar);
    EXPECT_FALSE(bar->visible);
    EXPECT_EQ(bar->shownLines(), Lines{});

    bar->tell(noChooser);
    EXPECT_TRUE(bar->visible);
    EXPECT_EQ(bar->shownLines(), Lines{noChooser});
}

}  // namespace
