// Render jobs while the other threads run: the sound output's thread calls the
// application's audio callback at its block rate, the footage player's decoder
// thread keeps its ring filled, and the transcoder's encoding thread writes
// behind the frame loop. The thread checker's build runs this suite.
#include "RenderJobFixture.h"

namespace core_test {
namespace {

namespace tf = transcoder_fixtures;

class RenderJobThreads : public RenderJobFixture {};

TEST_F(RenderJobThreads, RendersBackToBackWhileSoundAndDecodingRunEndOnTheCompletionScreen) {
    startWithFootage(shortFootage());
    ASSERT_TRUE(app->footage.getIsPlaying());
    // The footage plays with its sound for a while before and between the renders.
    framesFor(std::chrono::milliseconds(300));
    const std::string mp4 = out.file("first.mp4"), mov = out.file("second.mov");
    requestRender(app->renderPanel->mp4Button, mp4);
    ASSERT_TRUE(renderEnds());
    ASSERT_TRUE(app->renderPanel->doneScreen->visible);
    click(app->renderPanel->doneButton);
    framesFor(std::chrono::milliseconds(300));
    requestRender(app->renderPanel->movButton, mov);
    ASSERT_TRUE(renderEnds());
    EXPECT_TRUE(app->renderPanel->doneScreen->visible);
    EXPECT_TRUE(prompts("alert").empty());
    for (const std::string& file : {mp4, mov}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(tf::perItem(file, "v:0", "packet", "pts").size(), 25u);
        EXPECT_TRUE(tf::playsCleanly(file));
    }
}

}  // namespace
}  // namespace core_test
