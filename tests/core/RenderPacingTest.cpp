// A render as the paced main loop runs it: each frame takes as many steps as
// it has time for and most frames keep the window's picture; the files are
// the same, picture for picture and sound block for sound block, as those of
// a render that takes one step per frame.
#include <algorithm>
#include <vector>

#include "KuiConfig.h"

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

// A render shows no preview, so footage that was playing is paused while it
// runs (its decoder would take the encoder's cores) and plays on after it;
// paused footage stays paused.
TEST_F(RenderPacing, PlayingFootagePausesForTheRenderAndPlaysOnAfterIt) {
    startWithFootage(endingFootage());
    ASSERT_TRUE(framesUntil([&] { return app->footage.getIsPlaying(); })) << "the dropped footage did not play";
    const bool playingBefore[] = {true, false};
    int render = 0;
    for (const bool playing : playingBefore) {
        SCOPED_TRACE(playing ? "playing before the render" : "paused before the render");
        if (!playing) pauseFootage();
        ASSERT_EQ(app->footage.getIsPlaying(), playing);
        requestRender(app->renderPanel->movButton, out.file("held-" + std::to_string(render++) + ".mov"));
        ASSERT_TRUE(app->transcoder.isLoaded());
        int framesPlaying = 0, framesRendering = 0;
        ASSERT_TRUE(framesUntil([&] {
            if (!app->transcoder.isLoaded()) return true;
            ++framesRendering;
            if (app->footage.getIsPlaying()) ++framesPlaying;
            return false;
        }, 60s));
        EXPECT_EQ(framesPlaying, 0) << "the footage played in " << framesPlaying << " of " << framesRendering
                                    << " frames of the render";
        frame();
        EXPECT_EQ(app->footage.getIsPlaying(), playing);
        click(app->renderPanel->doneButton);
        frame(2);
    }
}

// Between whole pictures only the progress line and its figure are drawn
// again, over the last picture: the window then shows what a whole picture
// would, the line split where the progress has reached.
TEST_F(RenderPacing, AProgressPictureChangesOnlyTheLineAndItsFigure) {
    startWithFootage(endingFootage());
    requestRender(app->renderPanel->movButton, out.file("progress.mov"));
    const int w = width(), h = height();
    std::vector<unsigned char> last;
    bool sawWhole = false, sawProgress = false;
    // One step a frame: the render lasts a few hundred frames, a picture
    // shown every quarter of a second.
    while (!sawProgress && framesUntil([&] { return app->framePicture != render_pace::Picture::keep; })) {
        if (!app->transcoder.isLoaded()) break;
        sawWhole = sawWhole || app->framePicture == render_pace::Picture::whole;
        sawProgress = sawWhole && app->framePicture == render_pace::Picture::progress &&
                      app->renderPanel->progress >= 0.3f;
        if (!sawProgress) last = window->readPixels(0, 0, w, h);
    }
    ASSERT_TRUE(sawProgress) << "no picture of the progress alone while the render ran";
    ASSERT_FALSE(last.empty());
    const std::vector<unsigned char> now = window->readPixels(0, 0, w, h);
    ASSERT_EQ(now.size(), last.size());

    // The progress screen (600 x 742) puts its line from x 150 to 450 at y
    // 370 and the figure below it.
    const float s = kui::KuiConfig::scaleFactor;
    const ofVec2f screen = app->renderPanel->progressScreen->getGlobalPosition() * s;
    const ofRectangle band(screen.x + 140 * s, screen.y + 360 * s, 320 * s, 50 * s);
    int changedOutside = 0, changedInside = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t i = (size_t(y) * w + x) * 4;
            const bool same = std::equal(now.begin() + i, now.begin() + i + 3, last.begin() + i);
            if (band.inside(float(x), float(y))) changedInside += !same;
            else changedOutside += !same;
        }
    }
    EXPECT_EQ(changedOutside, 0);
    EXPECT_GT(changedInside, 0);
    const float reached = 150 + app->renderPanel->progress * 300;
    const int lineY = int(screen.y + 370 * s);
    EXPECT_EQ(pixel(int(screen.x + (150 + reached) / 2 * s), lineY), ofColor(154));
    EXPECT_EQ(pixel(int(screen.x + (reached + 450) / 2 * s), lineY), ofColor(26));
    ASSERT_TRUE(renderEnds());
}

}  // namespace
}  // namespace core_test
