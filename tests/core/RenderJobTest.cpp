// Render jobs through the whole application: the export dialog's buttons, the
// save dialog, the real transcoder stepped by the frame loop, the completion
// screen and the files on disk as ffprobe reads them.
#include "FileSizeLimit.h"
#include "Helpers.h"
#include "KuiConfig.h"
#include "RenderJobFixture.h"
#include "TimelineFootage.h"

namespace core_test {
namespace {

namespace tf = transcoder_fixtures;
namespace fs = std::filesystem;

class RenderJob : public RenderJobFixture {};

// What the preview renderer holds that a render must leave alone.
struct PreviewLook {
    bool whiteRings, transparentBackground, withAudio;
    double ringSize, maskZoom;
    std::string claim;
    VelmarLogoRenderer::Type type;
    std::shared_ptr<ofSoundBuffer> audioLogo;

    static PreviewLook of(VelmarLogoRenderer& r) {
        return {r.look.whiteRings, r.transparentBackground, r.withAudio, r.look.ringSize, r.look.maskZoom, r.look.claim, r.type,
                std::atomic_load(&r.audioLogo)};
    }
    bool operator==(const PreviewLook& o) const {
        return whiteRings == o.whiteRings && transparentBackground == o.transparentBackground &&
               withAudio == o.withAudio && ringSize == o.ringSize && maskZoom == o.maskZoom && claim == o.claim &&
               type == o.type && audioLogo == o.audioLogo;
    }
};

TEST_F(RenderJob, EachFormatEndsOnTheCompletionScreenWithTheFilesFfprobeExpects) {
    const std::string footage = shortFootage();
    startWithFootage(footage);
    // A type without an audio logo (Short Version at start): no copy, no button for it.
    ASSERT_TRUE(app->renderCopy.config().audioLogoFile.empty());
    const PreviewLook before = PreviewLook::of(app->previewRenderer);
    testing_support::LogCapture log;

    struct Case {
        const char* name;
        kui::ToggleButton* radio;
        std::string proposed;
        std::string path;
        std::string label;
    };
    const std::string base = fs::path(footage).stem().string();
    const Case cases[] = {
        {"mp4", app->renderPanel->mp4Button, base + "_h264_out.mp4", out.file("render.mp4"), "Show mp4 video file"},
        {"mov", app->renderPanel->movButton, base + "_animation_out.mov", out.file("render.mov"),
         "Show mov video file"},
        {"tiff", app->renderPanel->tiffButton, base + "_tiff_out", out.file("frames"), "Show image folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t savesBefore = prompts("save").size();
        requestRender(c.radio, c.path);
        frame();
        ASSERT_EQ(prompts("save").size(), savesBefore + 1);
        EXPECT_EQ(prompts("save").back().text, c.proposed);
        ASSERT_TRUE(app->transcoder.isLoaded());
        EXPECT_TRUE(app->renderPanel->progressScreen->visible);
        EXPECT_NE(app->renderPanel->overlay->parent, nullptr);

        ASSERT_TRUE(renderEnds());
        EXPECT_TRUE(app->renderPanel->doneScreen->visible);
        EXPECT_EQ(app->renderPanel->overlay->parent, nullptr);
        // One console line per frame, the first and the last as they stand.
        EXPECT_EQ(log.countExactly(OF_LOG_NOTICE, "T=0/F=0"), 1);
        EXPECT_EQ(log.countExactly(OF_LOG_NOTICE, "T=0.96/F=24"), 1);
        EXPECT_EQ(log.count("T="), 25);
        log.clear();
        EXPECT_TRUE(app->renderDoneSound.isPlaying());
        EXPECT_TRUE(prompts("alert").empty());
        // Only the written file's button.
        EXPECT_EQ(resultButtonLabels(), std::vector<std::string>{c.label});
        EXPECT_EQ(resultButtonPaths(), std::vector<std::string>{c.path});
        // The renderer's texts are measured in window units again.
        EXPECT_EQ(kui::Helpers::getFontStash()->pixelDensity, kui::KuiConfig::scaleFactor);
        EXPECT_TRUE(PreviewLook::of(app->previewRenderer) == before);

        // "Done" closes the dialog without a question.
        click(app->renderPanel->doneButton);
        EXPECT_FALSE(app->renderPanel->visible);
        EXPECT_TRUE(prompts("yesno").empty());
    }

    const auto mp4Video = tf::streamInfo(out.file("render.mp4"), "v:0");
    EXPECT_EQ(mp4Video.at("codec_name"), "h264");
    EXPECT_EQ(mp4Video.at("width"), "160");
    EXPECT_EQ(tf::streamInfo(out.file("render.mp4"), "a:0").at("codec_name"), "aac");
    EXPECT_EQ(tf::perItem(out.file("render.mp4"), "v:0", "packet", "pts").size(), 25u);
    EXPECT_TRUE(tf::playsCleanly(out.file("render.mp4")));

    EXPECT_EQ(tf::streamInfo(out.file("render.mov"), "v:0").at("codec_name"), "qtrle");
    EXPECT_EQ(tf::streamInfo(out.file("render.mov"), "a:0").at("codec_name"), "pcm_f32le");
    EXPECT_EQ(tf::perItem(out.file("render.mov"), "v:0", "packet", "pts").size(), 25u);
    EXPECT_TRUE(tf::playsCleanly(out.file("render.mov")));

    int images = 0;
    for (const auto& entry : fs::directory_iterator(out.file("frames"))) {
        EXPECT_EQ(entry.path().extension(), ".tiff") << entry.path();
        ++images;
    }
    EXPECT_EQ(images, 25);
    const auto first = tf::streamInfo(out.file("frames/frames_00000.tiff"), "v:0");
    EXPECT_EQ(first.at("codec_name"), "tiff");
    EXPECT_EQ(first.at("width"), "160");
    EXPECT_TRUE(fs::exists(out.file("frames/frames_00024.tiff")));
}

TEST_F(RenderJob, EndingImageSequenceCopiesItsAudioLogoAndShowsItsButton) {
    startWithFootage(endingFootage());
    // The Ending on both renderers with its 5-s clip at the footage's end, as
    // the timeline reset leaves them.
    app->previewRenderer.setType(VelmarLogoRenderer::Ending);
    app->renderCopy.setType(VelmarLogoRenderer::Ending);
    app->clip->start = 1.0;
    app->clip->duration = 5.0;

    const std::string folder = out.file("ending_frames");
    requestRender(app->renderPanel->tiffButton, folder, true);
    ASSERT_TRUE(renderEnds());
    ASSERT_TRUE(app->renderPanel->doneScreen->visible);

    const std::string copy = folder + "/Velmar_Pulsetone_TVC_Ending_Master.wav";
    EXPECT_TRUE(fs::is_regular_file(copy));
    EXPECT_EQ(resultButtonLabels(), (std::vector<std::string>{"Show image folder", "Show pulsetone audio file"}));
    EXPECT_EQ(resultButtonPaths(), (std::vector<std::string>{folder, copy}));
    // Clip only: the 5-s clip at the footage's end, from 1.01 frames before it.
    EXPECT_NEAR(app->transcoder.startTime, 1.0 - 1.01 / 5, 1e-9);
    EXPECT_NEAR(app->transcoder.endTime, 6.0, 1e-9);
    int images = 0;
    for (const auto& entry : fs::directory_iterator(folder)) images += entry.path().extension() == ".tiff";
    EXPECT_GE(images, 25);
    EXPECT_LE(images, 26);
}

// Where the logo's sample frames land in a render over silent footage: the
// output is the logo itself, shifted by the position renderAudio hands the
// render copy. The block that straddles the clip start is left as decoded,
// so half a second is compared from a quarter second in.
TEST_F(RenderJob, AudioLogoFollowsTheClipInTheWholeFootageAndTheWindowInAClipOnlyRender) {
    startWithFootage(silentSoundFootage());
    app->previewRenderer.setType(VelmarLogoRenderer::Ending);
    app->renderCopy.setType(VelmarLogoRenderer::Ending);
    app->clip->start = 1.0;
    app->clip->duration = 1.0;
    ASSERT_TRUE(framesUntilClaimFilled());

    struct Case {
        const char* name;
        bool clipOnly;
        int64_t logoStart;  // output sample frame of the logo's first frame
        int64_t silentUpTo;  // every output frame before this is silent
    };
    const Case cases[] = {
        // The clip start (1 s at 48 kHz) is taken off the count from the footage's start.
        {"whole footage", false, 48000, 48000},
        // The count starts with the window, 1.01 frames (0.202 s at 5 fps) before the clip.
        {"clip only", true, 0, 9000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = out.file(std::string(c.clipOnly ? "clip" : "whole") + ".mov");
        requestRender(app->renderPanel->movButton, path, c.clipOnly);
        frame();
        ASSERT_TRUE(app->transcoder.isLoaded());
        const auto logo = std::atomic_load(&app->renderCopy.audioLogo);
        ASSERT_TRUE(logo && logo->getSampleRate() == 48000 && logo->getNumChannels() == 2);
        ASSERT_TRUE(renderEnds());
        ASSERT_TRUE(app->renderPanel->doneScreen->visible);
        click(app->renderPanel->doneButton);

        EXPECT_EQ(transcoder_fixtures::streamInfo(path, "a:0").at("sample_rate"), "48000");
        const std::vector<float> sound = transcoder_fixtures::decodeFloats(path);
        const std::vector<float>& logoSamples = logo->getBuffer();
        const int64_t from = c.logoStart + 12000, to = c.logoStart + 36000;
        ASSERT_GE(int64_t(sound.size()), to * 2);
        ASSERT_GE(int64_t(logoSamples.size()), (to - c.logoStart) * 2);
        int silentWrong = 0, logoWrong = 0;
        for (int64_t i = 0; i < c.silentUpTo * 2; ++i) silentWrong += sound[size_t(i)] != 0;
        for (int64_t i = from * 2; i < to * 2; ++i)
            logoWrong += std::fabs(sound[size_t(i)] - logoSamples[size_t(i - c.logoStart * 2)]) > 1e-6f;
        EXPECT_EQ(silentWrong, 0);
        EXPECT_EQ(logoWrong, 0);
    }
}

TEST_F(RenderJob, CancelledSaveDialogConsumesTheRequestAndStartsNothing) {
    startWithFootage(shortFootage());
    requestRender(app->renderPanel->mp4Button, "");
    frame(3);
    EXPECT_EQ(prompts("save").size(), 1u);
    EXPECT_TRUE(app->renderQueue.empty());
    EXPECT_FALSE(app->transcoder.isLoaded());
    EXPECT_TRUE(app->renderPanel->visible);
    EXPECT_TRUE(onFormatScreen());
    EXPECT_TRUE(prompts("alert").empty());
}

TEST_F(RenderJob, RequestsStartOnePerUpdateEachWithItsOwnSaveDialog) {
    startWithFootage(shortFootage());
    openExportDialog();
    click(app->renderPanel->movButton);
    dialogs->push({true, out.file("first.mov"), {}});
    dialogs->push({true, out.file("second.mov"), {}});
    // Two presses before the next update queue two requests.
    for (int i = 0; i < 2; ++i) {
        press(centreOf(app->renderPanel->startButton));
        release(centreOf(app->renderPanel->startButton));
    }
    EXPECT_EQ(app->renderQueue.size(), 2u);
    frame();
    EXPECT_EQ(prompts("save").size(), 1u);
    EXPECT_EQ(app->renderQueue.size(), 1u);
    frame(5);
    EXPECT_EQ(prompts("save").size(), 1u);  // the second waits for the first

    ASSERT_TRUE(framesUntil([this] { return prompts("save").size() == 2; }, 60s));
    EXPECT_TRUE(fs::exists(out.file("first.mov")));
    ASSERT_TRUE(renderEnds());
    EXPECT_TRUE(app->renderPanel->doneScreen->visible);
    EXPECT_TRUE(tf::playsCleanly(out.file("first.mov")));
    EXPECT_TRUE(tf::playsCleanly(out.file("second.mov")));
}

TEST_F(RenderJob, CancelOnTheFormatScreenClosesTheDialogWithoutAQuestion) {
    startWithFootage(shortFootage());
    openExportDialog();
    click(app->renderPanel->cancelButton);
    EXPECT_FALSE(app->renderPanel->visible);
    EXPECT_TRUE(onFormatScreen());
    EXPECT_TRUE(dialogs->prompts.empty());
}

TEST_F(RenderJob, CancelDuringARenderAsksAndOnlyYesStopsIt) {
    startWithFootage(shortFootage());
    requestRender(app->renderPanel->mp4Button, out.file("cancelled.mp4"));
    frame(4);
    ASSERT_TRUE(app->transcoder.isLoaded());

    dialogs->pushNo();
    click(app->renderPanel->progressCancelButton);
    ASSERT_EQ(prompts("yesno").size(), 1u);
    EXPECT_EQ(prompts("yesno")[0].message, "Cancel Rendering");
    EXPECT_EQ(prompts("yesno")[0].text, "Are you sure you want to cancel the render process?");
    EXPECT_TRUE(app->transcoder.isLoaded());
    EXPECT_TRUE(app->renderPanel->visible);
    EXPECT_TRUE(app->renderPanel->progressScreen->visible);

    dialogs->pushYes();
    click(app->renderPanel->progressCancelButton);
    EXPECT_FALSE(app->transcoder.isLoaded());
    EXPECT_FALSE(app->renderPanel->visible);
    EXPECT_TRUE(onFormatScreen());
    frame(2);
    EXPECT_FALSE(app->renderDoneSound.isPlaying());
    // What was written so far is a finished file.
    EXPECT_TRUE(tf::playsCleanly(out.file("cancelled.mp4")));
}

TEST_F(RenderJob, RenderThatCannotStartSaysWhyAndReturnsToTheFormatScreen) {
    startWithFootage(shortFootage());
    requestRender(app->renderPanel->mp4Button, out.file("no-such-folder/render.mp4"));
    frame(3);
    EXPECT_FALSE(app->transcoder.isLoaded());
    ASSERT_EQ(prompts("alert").size(), 1u);
    const std::string alert = prompts("alert")[0].message;
    EXPECT_EQ(alert.rfind("The render could not be started.\n\n", 0), 0u) << alert;
    EXPECT_NE(alert.find(app->transcoder.getError()), std::string::npos);
    EXPECT_FALSE(app->transcoder.getError().empty());
    EXPECT_TRUE(app->renderPanel->visible);
    EXPECT_TRUE(onFormatScreen());
    EXPECT_EQ(app->renderPanel->progress, -1);
    EXPECT_FALSE(app->renderDoneSound.isPlaying());
}

TEST_F(RenderJob, RenderThatFailsMidwaySaysWhyAndOffersNoResult) {
    startWithFootage(shortFootage());
    const std::string folder = out.file("vanishing");
    requestRender(app->renderPanel->tiffButton, folder);
    ASSERT_TRUE(framesUntil([&] { return fs::exists(folder + "/vanishing_00002.tiff"); }));
    ASSERT_TRUE(app->transcoder.isLoaded());
    // The folder goes away under the render: the next picture cannot be saved.
    fs::remove_all(folder);

    ASSERT_TRUE(renderEnds());
    ASSERT_EQ(prompts("alert").size(), 1u);
    const std::string alert = prompts("alert")[0].message;
    EXPECT_EQ(alert.rfind("The render stopped before it was finished.\n\n", 0), 0u) << alert;
    EXPECT_NE(alert.find(app->transcoder.getError()), std::string::npos);
    EXPECT_FALSE(app->transcoder.getError().empty());
    EXPECT_TRUE(onFormatScreen());
    EXPECT_FALSE(app->renderPanel->doneScreen->visible);
    EXPECT_TRUE(app->renderPanel->resultButtons.empty());
    EXPECT_FALSE(app->renderDoneSound.isPlaying());
}

// Footage cut short while it renders (a file replaced or cut under the
// render): the render does not end on "All done!" over a short file; the
// alert says where the footage ended of what was asked.
TEST_F(RenderJob, FootageCutShortDuringTheRenderSaysWhereItEndedInsteadOfAllDone) {
    const std::string footage = out.file("shrinking.mp4");
    fs::copy_file(tf::noisyFootage(4), footage);
    startWithFootage(footage);
    const std::string output = out.file("shrinking-render.mp4");
    requestRender(app->renderPanel->mp4Button, output);
    ASSERT_TRUE(framesUntil([&] { return app->transcoder.getFrameCount() > 0; }));
    ASSERT_TRUE(app->transcoder.isLoaded());
    fs::resize_file(footage, fs::file_size(footage) / 2);
    // Where what is left of the footage ends, as ffprobe reads it.
    const double realEnd = tf::lastPacketEnd(footage);
    ASSERT_GT(realEnd, 1.0);
    ASSERT_LT(realEnd, 3.0);

    ASSERT_TRUE(renderEnds());
    ASSERT_EQ(prompts("alert").size(), 1u) << "completion screen shown: " << app->renderPanel->doneScreen->visible;
    EXPECT_EQ(prompts("alert")[0].message, "The render stopped before it was finished.\n\nThe footage ended at " +
                                               ofToString(realEnd, 2) +
                                               " s of the 4.00 s asked: the file may have been cut short or gone "
                                               "while it was read");
    EXPECT_FALSE(app->renderPanel->doneScreen->visible);
    EXPECT_TRUE(onFormatScreen());
    EXPECT_TRUE(app->renderPanel->resultButtons.empty());
    EXPECT_FALSE(app->renderDoneSound.isPlaying());
    // The short file is closed whole.
    EXPECT_TRUE(tf::playsCleanly(output));
    EXPECT_LT(tf::toDouble(tf::probe(output, {"-show_entries", "format=duration", "-of", "csv=p=0"})), 3.0);
}

// A full disk (a file-size limit here) under an image-sequence render: the
// audio-logo copy or the first picture that cannot be written whole stops
// the render with an alert that names the file and the system's reason; no
// completion screen, no result buttons, no sound, no broken file left.
TEST_F(RenderJob, ImageSequenceOnAFullDiskStopsWithTheReasonAndOffersNoResult) {
    startWithFootage(endingFootage());
    struct Case {
        const char* name;
        VelmarLogoRenderer::Type type;
        std::string folder;
        bool fillsUpMidway;  // some pictures are written before the limit comes
        rlim_t limit;        // bytes a file may hold
        std::string alertStart;
    };
    const Case cases[] = {
        // The 864 kB audio logo is copied before any picture is drawn.
        {"audio logo", VelmarLogoRenderer::Ending, out.file("copy_frames"), false, 100 * 1024,
         "The render could not be started.\n\nCould not copy the audio logo to " + out.file("copy_frames") +
             "/Velmar_Pulsetone_TVC_Ending_Master.wav"},
        // A picture of 160 x 120 takes far more than 2 kB.
        {"picture", VelmarLogoRenderer::ShortClip, out.file("full_frames"), true, 2 * 1024,
         "The render stopped before it was finished.\n\nCould not save the image " + out.file("full_frames") +
             "/full_frames_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app->previewRenderer.setType(c.type);
        app->renderCopy.setType(c.type);
        const size_t alertsBefore = prompts("alert").size();
        if (c.fillsUpMidway) {
            requestRender(app->renderPanel->tiffButton, c.folder);
            ASSERT_TRUE(framesUntil([&] { return fs::exists(c.folder + "/full_frames_00001.tiff"); }));
        }
        {
            testing_support::FileSizeLimit limit(c.limit);
            ASSERT_TRUE(limit.active());
            if (!c.fillsUpMidway) requestRender(app->renderPanel->tiffButton, c.folder);
            frame();
            ASSERT_TRUE(renderEnds());
        }
        ASSERT_EQ(prompts("alert").size(), alertsBefore + 1);
        const std::string alert = prompts("alert").back().message;
        EXPECT_EQ(alert.rfind(c.alertStart, 0), 0u) << alert;
        const size_t reason = alert.find(" (File too large)");
        ASSERT_NE(reason, std::string::npos) << alert;
        const std::string failedFile = alert.substr(alert.find(c.folder), reason - alert.find(c.folder));
        EXPECT_FALSE(fs::exists(failedFile)) << failedFile;
        EXPECT_FALSE(app->renderPanel->doneScreen->visible);
        EXPECT_TRUE(onFormatScreen());
        EXPECT_TRUE(app->renderPanel->resultButtons.empty());
        EXPECT_FALSE(app->renderDoneSound.isPlaying());
        if (c.fillsUpMidway) {
            // The pictures written before the disk filled up are whole.
            EXPECT_EQ(tf::streamInfo(c.folder + "/full_frames_00001.tiff", "v:0").at("width"), "160");
        }
    }
}

TEST_F(RenderJob, RenderRequestWithoutFootageIsIgnored) {
    writeSettings("showWelcomePanel=false\n");  // no welcome popup to take the first click
    startApp();
    frame(2);
    typeKey(GLFW_KEY_R, 'r');  // the key opens the dialog without footage
    ASSERT_TRUE(app->renderPanel->visible);
    int requests = 0;
    ofEventListener heard = app->renderPanel->onRender.newListener([&](RenderConfig&) { ++requests; }, 0);
    dialogs->push({true, out.file("nothing.mp4"), {}});
    click(app->renderPanel->startButton);
    ASSERT_EQ(requests, 1);
    frame(3);
    EXPECT_TRUE(app->renderQueue.empty());
    EXPECT_TRUE(dialogs->prompts.empty());
    EXPECT_FALSE(app->transcoder.isLoaded());
    EXPECT_TRUE(onFormatScreen());
}

// The Ending over footage whose file times start at 10 s, or whose sound
// outlasts its pictures by 10 s in Matroska: the clip is pinned to the end
// of the pictures, and "Export Clip only" renders the pictures the preview
// shows in it, with the completion screen.
TEST_F(RenderJob, EndingClipOnlyRendersThePicturesUnderTheClip) {
    struct Case {
        const char* name;
        std::string footage;
    };
    const Case cases[] = {{"ts from 10 s", timeline_footage::tsFromTen()},
                          {"mkv with 10 s more sound", timeline_footage::longerSound(".mkv", 10)}};
    startApp();
    frame(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const timeline_footage::DecodedPictures decoded = timeline_footage::decodedPictures(c.footage);
        const double pictures = decoded.end - decoded.first;
        drop({c.footage});
        ASSERT_TRUE(app->footage.isLoaded());
        frame(2);
        choose(app->sidePanel->animationDropdown, "Ending");
        frame(2);
        EXPECT_NEAR(app->clip->start, pictures - 5, 1e-3);
        EXPECT_NEAR(app->bottomPanel->timeline->duration, pictures, 1e-3);

        const std::string path = out.file(std::string("ending-") + (c.name[0] == 't' ? "ts" : "mkv") + ".mp4");
        requestRender(app->renderPanel->mp4Button, path, true);
        ASSERT_TRUE(renderEnds());
        EXPECT_TRUE(app->renderPanel->doneScreen->visible) << (prompts("alert").empty() ? "" : prompts("alert").back().message);
        // The clip reaches from before the footage to its last picture: all of them.
        EXPECT_EQ(tf::perItem(path, "v:0", "packet", "pts").size(), size_t(decoded.count));
        click(app->renderPanel->doneButton);
        frame(2);
    }
}

}  // namespace
}  // namespace core_test
