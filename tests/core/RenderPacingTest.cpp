// A render as the paced main loop runs it: each frame takes as many steps as
// it has time for and most frames keep the window's picture; the files are
// the same, picture for picture and sound block for sound block, as those of
// a render that takes one step per frame.
#include <algorithm>

#include "RenderJobFixture.h"

namespace core_test {
namespace {

namespace tf = transcoder_fixtures;

class RenderPacing : public RenderJobFixture {
protected:
    // Frames until the render has ended, paced (as the program runs) or not
    // (one step each); the most output pictures any frame drew.
    int renderToTheEnd(bool paced, testing_support::LogCapture& log) {
        int most = 0;
        int before = log.count("T=");
        const bool ended = waitUntil(
            [&] { return !app->transcoder.isLoaded() && app->renderQueue.empty(); }, 60s,
            [&] {
                ofGetMainLoop()->stepFrame(paced);
                const int now = log.count("T=");
                most = std::max(most, now - before);
                before = now;
            });
        EXPECT_TRUE(ended);
        return most;
    }

    // Every picture and sound block of a file, as checksums.
    std::string frameChecksums(const std::string& path) {
        const std::string sums = path + ".framemd5";
        std::string log;
        EXPECT_EQ(testing_support::runCommand(
                      {"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", path, "-f", "framemd5", sums}, &log),
                  0)
            << log;
        return tf::readFile(sums);
    }
};

TEST_F(RenderPacing, PacedFramesTakeManyStepsAndWriteWhatOneStepPerFrameWrites) {
    startWithFootage(silentSoundFootage());
    // The Ending over the second second, with its audio logo, so the sound
    // blocks carry the mix.
    app->previewRenderer.setType(VelmarLogoRenderer::Ending);
    app->renderCopy.setType(VelmarLogoRenderer::Ending);
    app->clip->start = 1.0;
    app->clip->duration = 1.0;
    // Both renders copy the same look: the start-up ease of the crop is over.
    ASSERT_TRUE(framesUntil([&] { return !app->introEnabled || app->introTime > 1; }));
    frame(2);

    struct Case {
        const char* name;
        kui::ToggleButton* radio;
        const char* extension;
    };
    const Case cases[] = {{"mp4", app->renderPanel->mp4Button, ".mp4"}, {"mov", app->renderPanel->movButton, ".mov"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string outputs[2];
        for (const bool paced : {false, true}) {
            SCOPED_TRACE(paced ? "paced" : "one step per frame");
            outputs[paced] = out.file(std::string(paced ? "paced" : "stepped") + c.extension);
            testing_support::LogCapture log;
            requestRender(c.radio, outputs[paced]);
            const int most = renderToTheEnd(paced, log);
            ASSERT_TRUE(app->renderPanel->doneScreen->visible);
            // A line for every picture, the first and the last as they stand.
            EXPECT_EQ(log.count("T="), 10);
            EXPECT_EQ(log.countExactly(OF_LOG_NOTICE, "T=0/F=0"), 1);
            EXPECT_EQ(log.countExactly(OF_LOG_NOTICE, "T=1.8/F=9"), 1);
            if (paced) {
                EXPECT_GT(most, 1) << "every frame took one picture";
            } else {
                EXPECT_EQ(most, 1);
            }
            click(app->renderPanel->doneButton);
        }
        const std::string stepped = frameChecksums(outputs[0]);
        const auto sums = tf::lines(stepped);
        // The pictures (stream 0) and the sound (stream 1) are both there.
        EXPECT_EQ(std::count_if(sums.begin(), sums.end(), [](const std::string& l) { return l.rfind("0,", 0) == 0; }),
                  10);
        EXPECT_GT(std::count_if(sums.begin(), sums.end(), [](const std::string& l) { return l.rfind("1,", 0) == 0; }),
                  0);
        EXPECT_EQ(frameChecksums(outputs[1]), stepped);

    }
}

}  // namespace
}  // namespace core_test
