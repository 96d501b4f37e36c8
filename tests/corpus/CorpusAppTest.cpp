// Every file of the bad-input corpus dropped into the running application
// through the window's own drop callback, played, and rendered in each kind
// through the export dialog: it plays and renders correctly (frames, size and
// sound length checked with ffprobe), or the application shows its message;
// either way the application stays usable, which a plain clip dropped
// afterwards shows. Nothing crashes, hangs or reaches the network.
#include <gtest/gtest.h>

#include <filesystem>

#include "CorpusSupport.h"
#include "LoopbackListener.h"
#include "RenderJobFixture.h"

using namespace corpus;
using namespace std::chrono_literals;

namespace {

class CorpusApp : public core_test::RenderJobFixture {
protected:
    // The corpus checks what the application does with each file and what it
    // writes, never the window's edges: without multisampling the software
    // renderer draws each of the many frames a third faster, which keeps the
    // corpus affordable in the sanitizer build.
    int windowSamples() const override { return 0; }

    void SetUp() override {
        RenderJobFixture::SetUp();
        writeSettings("showWelcomePanel=false\n");
        startApp();
        frame(2);
    }

    size_t alerts() const { return prompts("alert").size(); }

    // Drops the file; true when it plays, false when the application refused
    // it with its alert (and then shows no footage).
    bool dropAndPlay(const std::string& path) {
        const size_t alertsBefore = alerts();
        drop({path});
        const bool settled = framesUntil(
            [&] { return alerts() > alertsBefore || (app->footage.isLoaded() && app->footage.getIsPlaying()); },
            std::chrono::milliseconds(int(kDeadlineSeconds * 1000)));
        EXPECT_TRUE(settled) << "the drop neither played nor showed a message";
        if (alerts() > alertsBefore) {
            frame(2);
            // The refusal comes first, then why.
            EXPECT_EQ(prompts("alert").back().message.rfind("Could not load the file", 0), 0u)
                << prompts("alert").back().message;
            EXPECT_FALSE(app->footage.isLoaded());
            return false;
        }
        // It plays for a while as the user watches it.
        framesFor(500ms);
        return app->footage.isLoaded();
    }

    // Renders the loaded footage in one kind through the export dialog.
    Rendered renderAs(Kind kind, const testing_support::TempDir& dir) {
        Rendered result;
        result.output = dir.file(kind == Kind::Mp4 ? "out.mp4" : kind == Kind::Mov ? "out.mov" : "out.tiff");
        kui::ToggleButton* radio = kind == Kind::Mp4   ? app->renderPanel->mp4Button
                                   : kind == Kind::Mov ? app->renderPanel->movButton
                                                       : app->renderPanel->tiffButton;
        const size_t alertsBefore = alerts();
        requestRender(radio, result.output);
        frame();
        result.loaded = app->transcoder.isLoaded() || app->transcoder.getFrameCount() > 0;
        result.finished = renderEnds(std::chrono::milliseconds(int(kDeadlineSeconds * 1000)));
        result.frames = app->transcoder.getFrameCount();
        // The completion screen or the message, then back to the format screen for the next kind.
        EXPECT_TRUE(framesUntil([&] { return app->renderPanel->doneScreen->visible || alerts() > alertsBefore; }))
            << "the render ended without its completion screen or a message";
        result.error = app->transcoder.getError();
        // The application said why: the render counts as failed.
        if (alerts() > alertsBefore && result.error.empty()) result.error = prompts("alert").back().message;
        if (app->renderPanel->doneScreen->visible) click(app->renderPanel->doneButton);
        if (app->renderPanel->visible) click(app->renderPanel->cancelButton);
        frame(2);
        EXPECT_FALSE(app->renderPanel->visible);
        return result;
    }

    // A plain clip dropped afterwards loads and plays.
    void expectUsable() {
        EXPECT_FALSE(app->transcoder.isLoaded());
        const size_t alertsBefore = alerts();
        dropFootage(pathOf("plain.mp4"));
        EXPECT_EQ(alerts(), alertsBefore);
        EXPECT_TRUE(app->bottomPanel->visible);
    }
};

class CorpusDrop : public CorpusApp, public ::testing::WithParamInterface<Entry> {};

}  // namespace

TEST_P(CorpusDrop, PlaysAndRendersInEveryKindOrShowsItsMessage) {
    const Entry& entry = GetParam();
    const std::string path = pathOf(entry.file);
    ASSERT_TRUE(std::filesystem::exists(path)) << "make-corpus made no " << entry.file;
    const std::vector<std::string> pictures = inputPictures(path);
    const double inputSoundSeconds = durationOf(path, "a:0");

    const bool plays = dropAndPlay(path);
    if (entry.outcome == Outcome::Plays) {
        EXPECT_TRUE(plays);
    }
    if (entry.outcome == Outcome::Refused) {
        EXPECT_FALSE(plays);
    }
    if (plays) {
        for (Kind kind : {Kind::Mp4, Kind::Mov, Kind::Tiff}) {
            SCOPED_TRACE(nameOf(kind));
            testing_support::TempDir dir;
            const Rendered rendered = renderAs(kind, dir);
            ASSERT_TRUE(rendered.finished) << "the render did not end within the deadline";
            if (!rendered.error.empty()) {
                // Only a damaged file may fail part-way, and the application says so.
                EXPECT_NE(entry.outcome, Outcome::Plays) << rendered.error;
                continue;
            }
            checkOutput(rendered, kind, pictures, entry, inputSoundSeconds);
        }
    }
    expectUsable();
}

INSTANTIATE_TEST_SUITE_P(Files, CorpusDrop, ::testing::ValuesIn(entries()),
                         [](const ::testing::TestParamInfo<Entry>& info) { return testName(info.param.file); });

// Lists naming a network address, dropped into the application: each is
// refused or plays what it can, and the listener they name hears nothing.
TEST_F(CorpusApp, DroppedListsNamingANetworkAddressNeverReachIt) {
    testing_support::LoopbackListener listener;
    ASSERT_GT(listener.getPort(), 0);
    testing_support::TempDir lists;
    ASSERT_EQ(testing_support::runCommand({script(), "--network", lists.path(), std::to_string(listener.getPort())}),
              0);
    for (const std::string& file : networkFiles()) {
        SCOPED_TRACE(file);
        if (dropAndPlay(lists.path() + "/" + file)) {
            testing_support::TempDir dir;
            EXPECT_TRUE(renderAs(Kind::Mp4, dir).finished);
        }
        EXPECT_FALSE(listener.someoneConnected()) << file << " reached the network";
    }
    expectUsable();
}
