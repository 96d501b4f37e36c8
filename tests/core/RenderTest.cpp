// Renders started from the export dialog as a user starts them: the format
// chosen, the output named in the save dialog, the progress and completion
// screens, and the written files checked with ffprobe and ffmpeg: the rings
// in the rendered pictures at the ring target and, in the Ending, the audio
// logo sounding from the clip's start.
#include <cmath>
#include <filesystem>

#include "AppFixture.h"
#include "Helpers.h"
#include "RingTargetGeometry.h"
#include "TranscoderFixtures.h"
#include "ofChildTessellator.h"
#include "ofImage.h"

namespace core_test {
namespace {

namespace tf = transcoder_fixtures;
namespace fs = std::filesystem;

constexpr double kFootageSeconds = 5.5;
// Ten pictures a second keep the renders short.
constexpr int kWidth = 640, kHeight = 360, kFps = 10;

class Render : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        footagePath = stripedFootage(kFootageSeconds, Sound::Silent, kFps);
        startPlaying(footagePath);
        pauseFootage();
    }

    void chooseType(const std::string& name) { choose(app->sidePanel->animationDropdown, name); }

    // Opens the export dialog, chooses the format, answers the save dialog
    // with output and starts the render.
    void startRender(kui::ToggleButton* format, const std::string& output) {
        RenderPanel* dialog = app->renderPanel;
        click(app->sidePanel->renderButton);
        frame();
        ASSERT_TRUE(dialog->visible);
        ASSERT_TRUE(dialog->formatScreen->visible);
        click(format);
        ASSERT_TRUE(format->selected);
        dialogs->push({true, output, {}});
        click(dialog->startButton);
        ASSERT_TRUE(framesUntil([&] { return app->transcoder.isLoaded(); })) << "the render did not start";
        EXPECT_EQ(dialogs->prompts.back().kind, "save");
    }

    // A fill program that sleeps before it works, as a fill that gets no
    // processor time. The sleep holds none of the fill's streams, so a fill
    // given up ends at once.
    std::string slowFill(int seconds) {
        const std::string path = out.file("fill-after-" + std::to_string(seconds) + "s");
        std::ofstream(path) << "#!/bin/sh\nsleep " << seconds << " </dev/null >/dev/null 2>&1\nexec '"
                            << ofChildFillProgram() << "' \"$@\"\n";
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }

    // Clicks the claim of that title in the Claim menu.
    bool pickClaim(const std::string& title) {
        auto* claims = app->sidePanel->claimDropdown;
        click(claims);
        frame();
        for (int i = 0; i < claims->getNumOptions(); ++i) {
            auto* option = claims->getOption(i);
            if (option->button->label->text == title) {
                click(option->button);
                frame();
                return true;
            }
        }
        return false;
    }

    // Frames until the completion screen shows.
    void finishRender() {
        ASSERT_TRUE(framesUntil([&] { return app->renderPanel->doneScreen->visible; }, 240s))
            << "progress " << app->renderPanel->progress;
        EXPECT_FALSE(app->transcoder.isLoaded());
        frame();
    }

    std::vector<std::string> resultLabels() {
        std::vector<std::string> labels;
        for (kui::Button* button : app->renderPanel->resultButtons) labels.push_back(button->label->text);
        return labels;
    }

    // The output frame's ring target for the look chosen in the side panel
    // (the output frame is the footage's own size).
    ofRectangle outputRingTarget() { return chosenRingTarget(ofRectangle(0, 0, kWidth, kHeight)); }

    // Pixels of the RGB24 picture inside r that satisfy pred.
    template <class Pred>
    static int countIn(const unsigned char* rgb, const ofRectangle& r, Pred pred) {
        int n = 0;
        for (int y = std::max(0, int(r.y)); y < std::min(kHeight, int(r.getBottom())); ++y) {
            for (int x = std::max(0, int(r.x)); x < std::min(kWidth, int(r.getRight())); ++x) {
                const unsigned char* p = rgb + (size_t(y) * kWidth + x) * 3;
                n += pred(ofColor(p[0], p[1], p[2]));
            }
        }
        return n;
    }

    // The rings at the ring target in the picture of a video file at source
    // time t (seconds from the file's start), in the ring colour isRing tells.
    template <class Pred = bool (*)(const ofColor&)>
    void expectRingsInVideo(const std::string& path, double t, Pred isRing = isWhite) {
        const std::string frames = tf::decodeRgb(path);
        const size_t frameBytes = size_t(kWidth) * kHeight * 3;
        const size_t index = size_t(std::lround(t * kFps));
        ASSERT_GE(frames.size(), (index + 1) * frameBytes);
        const auto* rgb = reinterpret_cast<const unsigned char*>(frames.data()) + index * frameBytes;
        const ofRectangle target = outputRingTarget();
        const int inTarget = countIn(rgb, target, isRing);
        EXPECT_GT(inTarget, target.getArea() * 0.1) << path << " at " << t << " in " << target;
        EXPECT_GE(inTarget, countIn(rgb, ofRectangle(0, 0, kWidth, kHeight), isRing) * 0.95)
            << "ring pixels outside the target " << target;
    }

    // The rings at the ring target in the numbered TIFF frame of a folder at source time t.
    void expectRingsInFrameFile(const std::string& folder, double t) {
        char number[32];
        std::snprintf(number, sizeof number, "_%05d.tiff", int(std::lround(t * kFps)));
        const fs::path file = fs::path(folder) / (fs::path(folder).filename().string() + number);
        ofPixels picture;
        ASSERT_TRUE(ofLoadImage(picture, file.string())) << file;
        ASSERT_EQ(int(picture.getWidth()), kWidth);
        ASSERT_EQ(picture.getNumChannels(), 3u);
        const ofRectangle target = outputRingTarget();
        EXPECT_GT(countIn(picture.getData(), target, isWhite), target.getArea() * 0.1) << file;
    }

    // Opens the export dialog on MP4 at this bitrate slider value, ticks
    // "Export Clip only" and starts the render into output.
    void startClipMp4(float bitrate, const std::string& output) {
        RenderPanel* dialog = app->renderPanel;
        click(app->sidePanel->renderButton);
        frame();
        ASSERT_TRUE(dialog->visible);
        click(dialog->mp4Button);
        dialog->bitrateSlider->setValueAndNotify(bitrate);
        if (!dialog->clipOnlyCheckbox->selected) click(dialog->clipOnlyCheckbox);
        ASSERT_TRUE(dialog->clipOnlyCheckbox->selected);
        dialogs->push({true, output, {}});
        click(dialog->startButton);
        ASSERT_TRUE(framesUntil([&] { return app->transcoder.isLoaded(); })) << "the render did not start";
    }

    std::string footagePath;
    testing_support::TempDir out;
};

// The encoder's own account of its settings, which x264 writes into the
// stream: "bitrate=<kbit/s>", or "" when it is missing.
std::string x264Bitrate(const std::string& path) {
    const std::string bytes = tf::readFile(path);
    const size_t at = bytes.find(" bitrate=");
    if (at == std::string::npos) return "";
    const size_t end = bytes.find(' ', at + 1);
    return bytes.substr(at + 9, end - at - 9);
}

// Root mean square of the first channel of interleaved stereo floats between two times.
double rms(const std::vector<float>& samples, int rate, double from, double to) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = size_t(from * rate) * 2; i < std::min(samples.size(), size_t(to * rate) * 2); i += 2, ++n) {
        sum += double(samples[i]) * samples[i];
    }
    return n ? std::sqrt(sum / double(n)) : 0;
}

TEST_F(Render, EndingAsMp4HasItsRingsAndTheAudioLogoFromTheClipStart) {
    chooseType("Ending");
    const double clipStart = app->clip->start;
    ASSERT_NEAR(clipStart, kFootageSeconds - 5, 0.05);
    const std::string output = out.file("ending.mp4");
    startRender(app->renderPanel->mp4Button, output);
    EXPECT_EQ(dialogs->prompts.back().text, ofFilePath::getBaseName(footagePath) + "_h264_out.mp4");
    frame(10);
    EXPECT_TRUE(app->renderPanel->progressScreen->visible);
    screenshot("render-progress");
    finishRender();
    EXPECT_EQ(resultLabels(), std::vector<std::string>{"Show mp4 video file"});
    screenshot("render-done");

    EXPECT_EQ(tf::streamInfo(output, "v:0")["codec_name"], "h264");
    EXPECT_EQ(tf::streamInfo(output, "v:0")["width"], std::to_string(kWidth));
    auto sound = tf::streamInfo(output, "a:0");
    EXPECT_EQ(sound["codec_name"], "aac");
    EXPECT_NEAR(std::stod(tf::probe(output, {"-show_entries", "format=duration", "-of", "csv=p=0"})), kFootageSeconds,
                0.15);
    EXPECT_TRUE(tf::playsCleanly(output));
    expectRingsInVideo(output, clipStart + 2.4);

    // The footage is silent: what sounds after the clip's start is the audio logo.
    const int rate = std::stoi(sound["sample_rate"]);
    const std::vector<float> samples = tf::decodeFloats(output);
    const double before = rms(samples, rate, 0.05, clipStart - 0.05);
    const double after = rms(samples, rate, clipStart + 0.1, clipStart + 2.5);
    EXPECT_LT(before, 0.002);
    EXPECT_GT(after, 0.02);
}

TEST_F(Render, EndingAsMov) {
    chooseType("Ending");
    const double clipStart = app->clip->start;
    const std::string mov = out.file("ending.mov");
    startRender(app->renderPanel->movButton, mov);
    finishRender();
    EXPECT_EQ(resultLabels(), std::vector<std::string>{"Show mov video file"});
    EXPECT_EQ(tf::streamInfo(mov, "v:0")["codec_name"], "qtrle");
    EXPECT_EQ(tf::streamInfo(mov, "a:0")["codec_name"], "pcm_f32le");
    EXPECT_TRUE(tf::playsCleanly(mov));
    expectRingsInVideo(mov, clipStart + 2.4);

    // The dialog's Done button closes it.
    click(app->renderPanel->doneButton);
    frame();
    EXPECT_FALSE(app->renderPanel->visible);
}

TEST_F(Render, EndingAsTiffFramesWithItsAudioLogo) {
    chooseType("Ending");
    const double clipStart = app->clip->start;
    const std::string folder = out.file("ending_tiff");
    startRender(app->renderPanel->tiffButton, folder);
    finishRender();
    EXPECT_EQ(resultLabels(), (std::vector<std::string>{"Show image folder", "Show pulsetone audio file"}));
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder)) files += entry.path().extension() == ".tiff";
    EXPECT_EQ(size_t(files), tf::perItem(footagePath, "v:0", "packet", "pts_time").size());
    EXPECT_TRUE(fs::exists(fs::path(folder) / "Velmar_Pulsetone_TVC_Ending_Master.wav"));
    expectRingsInFrameFile(folder, clipStart + 2.4);
}

// Short Version: no audio logo, so an image sequence offers only its folder.
struct ShortVersionCase {
    const char* format;
    const char* output;
    std::vector<std::string> results;
};

class ShortVersionRender : public Render, public ::testing::WithParamInterface<ShortVersionCase> {
protected:
    kui::ToggleButton* formatButton(const std::string& format) {
        if (format == "mp4") return app->renderPanel->mp4Button;
        if (format == "mov") return app->renderPanel->movButton;
        return app->renderPanel->tiffButton;
    }
};

TEST_P(ShortVersionRender, WritesItsFileWithTheRings) {
    const ShortVersionCase& c = GetParam();
    chooseType("Short Version");
    const double clipStart = app->clip->start;
    const std::string output = out.file(c.output);
    startRender(formatButton(c.format), output);
    finishRender();
    EXPECT_EQ(resultLabels(), c.results);
    if (std::string(c.format) == "tiff") {
        expectRingsInFrameFile(output, clipStart + 1.8);
        EXPECT_EQ(std::distance(fs::directory_iterator(output), fs::directory_iterator()),
                  std::ptrdiff_t(tf::perItem(footagePath, "v:0", "packet", "pts_time").size()));
    } else {
        EXPECT_TRUE(tf::playsCleanly(output)) << output;
        expectRingsInVideo(output, clipStart + 1.8);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ShortVersionRender,
                         ::testing::Values(ShortVersionCase{"mp4", "short.mp4", {"Show mp4 video file"}},
                                           ShortVersionCase{"mov", "short.mov", {"Show mov video file"}},
                                           ShortVersionCase{"tiff", "short_tiff", {"Show image folder"}}),
                         [](const ::testing::TestParamInfo<ShortVersionCase>& info) {
                             return std::string(info.param.format);
                         });

// Top, Center and Bottom of the Ring Position menu are positions 0, 2 and 1
// in the preview and in the render copy, and put the rings where the ring
// geometry puts them, in the preview and in the rendered pictures. Each row
// also renders at its own Bitrate, which reaches the encoder as 9.5 times
// the chosen Mbit/s.
TEST_F(Render, RingPositionPlacesTheRingsInPreviewAndRenderAndTheBitrateReachesTheEncoder) {
    struct Case {
        const char* title;
        int position;
        float bitrateSlider;
        const char* x264Rate;  // kbit/s
    } const cases[] = {
        {"Top", 0, 10, "95000"},
        {"Center", 2, 17.2f, "171000"},  // rounded up to 18 Mbit/s
        {"Bottom", 1, 30, "285000"},
    };
    ASSERT_EQ(app->previewRenderer.getType(), VelmarLogoRenderer::ShortClip);
    // The clip ends where playback stood, less than two seconds in: it starts
    // at 0, so a clip-only render starts there too.
    ASSERT_DOUBLE_EQ(app->clip->start, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        choose(app->sidePanel->ringPositionDropdown, c.title);
        seekByClick(1.8);
        EXPECT_EQ(app->previewRenderer.look.position, c.position);
        const ofRectangle previewTarget = ringTarget();
        EXPECT_GT(count(previewTarget, isNearWhite), previewTarget.getArea() * 0.1) << "preview, " << previewTarget;
        EXPECT_GE(count(previewTarget, isNearWhite), count(videoRect(), isNearWhite) * 0.95)
            << "preview rings outside " << previewTarget;

        const std::string output = out.file(std::string("position-") + c.title + ".mp4");
        startClipMp4(c.bitrateSlider, output);
        EXPECT_EQ(app->renderCopy.look.position, c.position);
        finishRender();
        click(app->renderPanel->doneButton);
        EXPECT_EQ(x264Bitrate(output), c.x264Rate);
        expectRingsInVideo(output, 1.8);
    }
}

// Every part of the look chosen in the side panel reaches the render copy
// when a render starts, and the rendered picture shows it.
TEST_F(Render, RenderCopyTakesTheWholeChosenLook) {
    SidePanel& panel = *app->sidePanel;
    // Let the start-up glide of the crop offset end before choosing one.
    ASSERT_TRUE(framesUntil([&] { return app->introTime > 1; }));
    // Only the Short Version offers the ring position; the choice stays when
    // the type changes.
    choose(panel.ringPositionDropdown, "Bottom");
    panel.ringPositionSlider->setValueAndNotify(0.3f);
    chooseType("Ending");
    choose(panel.ringColorDropdown, "Black rings");
    openSection(panel.ringSizeDropdown);
    panel.ringSizeSlider->setValueAndNotify(0.8f);
    openSection(panel.backgroundScaleDropdown);
    panel.backgroundScaleSlider->setValueAndNotify(0.9f);
    // The mask editor's handle writes the crop offset into these.
    panel.maskXSlider->value = 0.3f;
    panel.maskYSlider->value = -0.15f;
    click(panel.claimDropdown);
    frame();
    const std::string claimTitle = "Driven by Ideas";
    bool picked = false;
    for (int i = 0; i < panel.claimDropdown->getNumOptions() && !picked; ++i) {
        auto* option = panel.claimDropdown->getOption(i);
        if (option->button->label->text == claimTitle) {
            click(option->button);
            picked = true;
        }
    }
    ASSERT_TRUE(picked) << "no claim " << claimTitle;
    frame(2);
    // The preview has filled the claim; the render takes it as it is.
    ASSERT_TRUE(framesUntilClaimFilled());
    const uint64_t fills = ofChildFillsStarted();

    const std::string output = out.file("look.mov");
    startRender(app->renderPanel->movButton, output);
    const VelmarLogoRenderer::Look& look = app->renderCopy.look;
    EXPECT_FALSE(look.whiteRings) << "Black rings";
    EXPECT_EQ(look.endColor, ofColor(0xF5, 0xF5, 0xF5, 255));
    EXPECT_FLOAT_EQ(float(look.ringSize), 0.8f);
    EXPECT_EQ(look.position, 1);
    EXPECT_FLOAT_EQ(look.verticalPosition, 0.3f);
    EXPECT_FLOAT_EQ(float(look.maskX), 0.3f);
    EXPECT_FLOAT_EQ(float(look.maskY), -0.15f);
    EXPECT_FLOAT_EQ(float(look.maskZoom), 0.9f);
    EXPECT_EQ(look.claim, kui::Helpers::kuiPath("claims_ending") + "/Driven-by-Ideas");
    EXPECT_FALSE(look.showFullVideo) << "the paused preview shows the whole footage; a render never does";
    EXPECT_EQ(app->renderCopy.getType(), VelmarLogoRenderer::Ending);
    finishRender();
    EXPECT_EQ(app->renderCopy.claimSvg.loadedPath, look.claim + "-b.svg");
    EXPECT_FALSE(app->renderCopy.claimSvg.paths[VelmarLogoClaim::Main].empty());
    EXPECT_EQ(ofChildFillsStarted(), fills) << "the render filled the claim again";
    // Black rings over the footage at the size chosen, at the Ending's place.
    expectRingsInVideo(output, app->clip->start + 2.4, isBlack);
}

// A claim the machine is slow to fill (its fill program sleeps before it
// works, as a fill that gets no processor time) does not hold the window: a
// render asked for meanwhile waits for the claim and is made with it. A
// claim that cannot be filled (no fill program) keeps the render from
// starting, with the reason; once the fill program is back, the next render
// fills the claim and is made with it.
TEST_F(Render, ARenderWaitsForTheClaimAndDoesNotLeaveItOut) {
    SidePanel& panel = *app->sidePanel;
    chooseType("Ending");
    frame(2);
    VelmarLogoClaim& preview = app->previewRenderer.claimSvg;
    preview.fillProgram = slowFill(4);
    ASSERT_TRUE(pickClaim("Driven by Ideas"));
    ASSERT_TRUE(preview.filling()) << "the window waited for a fill that sleeps 4 s";
    const auto asked = std::chrono::steady_clock::now();
    const std::string output = out.file("claim.mov");
    startRender(app->renderPanel->movButton, output);
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
    EXPECT_GT(waited, 2.0) << "the render started before the claim was filled";
    EXPECT_FALSE(preview.filling());
    const VelmarLogoClaim& rendered = app->renderCopy.claimSvg;
    EXPECT_EQ(rendered.loadedPath, app->renderCopy.look.claimFile());
    EXPECT_TRUE(rendered.refusal.empty()) << rendered.refusal;
    ASSERT_FALSE(rendered.paths[VelmarLogoClaim::Main].empty());
    for (const ofPath& path : rendered.paths[VelmarLogoClaim::Main])
        EXPECT_GT(path.getTessellation().getNumVertices(), 0u);
    finishRender();
    click(app->renderPanel->doneButton);

    // No fill program: the render says why it does not start.
    const std::string missing = out.file("no-such-dir/velmar-fill");
    preview.fillProgram = missing;
    ASSERT_TRUE(pickClaim("Built for Every Road"));
    ASSERT_TRUE(framesUntil([&] { return !preview.filling(); }));
    ASSERT_FALSE(preview.refusal.empty());
    const size_t promptsBefore = dialogs->prompts.size();
    click(panel.renderButton);
    frame();
    click(app->renderPanel->movButton);
    click(app->renderPanel->startButton);
    ASSERT_TRUE(framesUntil([&] { return dialogs->prompts.size() > promptsBefore && app->renderQueue.empty(); }));
    EXPECT_EQ(dialogs->prompts.back().kind, "alert");
    // The pause before the next try grows with each try.
    const std::string alert = "The render could not be started.\n\nThe claim chosen cannot be drawn: its outlines "
                              "could not be filled: cannot start " +
                              missing + ": No such file or directory; it is tried again at a load after ";
    EXPECT_EQ(dialogs->prompts.back().message.substr(0, alert.size()), alert) << dialogs->prompts.back().message;
    EXPECT_EQ(dialogs->prompts.size(), promptsBefore + 1) << "the render went on to name its output";
    EXPECT_TRUE(app->renderPanel->visible);
    EXPECT_FALSE(app->transcoder.isLoaded());

    // With the fill program back, the next render tries the claim again at once.
    preview.fillProgram.clear();
    const std::string again = out.file("again.mov");
    click(app->renderPanel->movButton);
    dialogs->push({true, again, {}});
    click(app->renderPanel->startButton);
    ASSERT_TRUE(framesUntil([&] { return app->transcoder.isLoaded(); })) << "the render did not start";
    EXPECT_TRUE(app->renderCopy.claimSvg.refusal.empty()) << app->renderCopy.claimSvg.refusal;
    EXPECT_FALSE(app->renderCopy.claimSvg.paths[VelmarLogoClaim::Main].empty());
    finishRender();
}

// A type that draws no claim (the Short Version) renders at once while the
// preview still fills the claim its hidden Claim menu holds: the render has
// nothing to wait for.
TEST_F(Render, ATypeWithoutAClaimRendersAtOnceWhileAClaimFills) {
    VelmarLogoClaim& preview = app->previewRenderer.claimSvg;
    chooseType("Ending");
    frame(2);
    preview.fillProgram = slowFill(90);
    // The Short Version's menu picks the saved claim, which the preview
    // then fills, far longer than the render may wait.
    chooseType("Short Version");
    frame(2);
    ASSERT_EQ(app->previewRenderer.getType(), VelmarLogoRenderer::ShortClip);
    ASSERT_FALSE(app->previewRenderer.look.claim.empty());
    ASSERT_TRUE(preview.filling()) << "no fill runs for " << app->previewRenderer.look.claimFile();

    const std::string output = out.file("no-claim.mov");
    startRender(app->renderPanel->movButton, output);
    EXPECT_TRUE(preview.filling()) << "the render waited for the fill";
    EXPECT_EQ(app->renderCopy.getType(), VelmarLogoRenderer::ShortClip);
    finishRender();
    EXPECT_TRUE(tf::playsCleanly(output));
}

// While a render waits for its claim the dialog says it is preparing the
// claim; Cancel gives the waiting request up, so no render starts (and no
// save dialog asks) once the fill has ended.
TEST_F(Render, TheDialogSaysTheClaimIsBeingPreparedAndCancelGivesTheWaitUp) {
    SidePanel& panel = *app->sidePanel;
    RenderPanel* dialog = app->renderPanel;
    VelmarLogoClaim& preview = app->previewRenderer.claimSvg;
    chooseType("Ending");
    frame(2);
    preview.fillProgram = slowFill(4);
    auto askForARender = [&] {
        click(panel.renderButton);
        frame();
        click(dialog->movButton);
        click(dialog->startButton);
        frame();
    };

    ASSERT_TRUE(pickClaim("Driven by Ideas"));
    ASSERT_TRUE(preview.filling());
    const size_t promptsBefore = dialogs->prompts.size();
    askForARender();
    ASSERT_TRUE(preview.filling()) << "the fill ended before the wait could be seen";
    EXPECT_FALSE(app->transcoder.isLoaded());
    EXPECT_TRUE(dialog->formatScreen->visible);
    EXPECT_EQ(dialog->screenTexts().title, "Preparing the claim...");
    click(dialog->cancelButton);
    EXPECT_FALSE(dialog->visible);
    EXPECT_EQ(dialog->screenTexts().title, "Choose your output format");
    ASSERT_TRUE(framesUntil([&] { return !preview.filling(); }));
    frame(3);
    EXPECT_FALSE(app->transcoder.isLoaded()) << "a cancelled request started";
    EXPECT_EQ(dialogs->prompts.size(), promptsBefore) << "a cancelled request asked for its output";

    // Asked again for another claim, the render waits, says so, then starts.
    ASSERT_TRUE(pickClaim("Built for Every Road"));
    ASSERT_TRUE(preview.filling());
    dialogs->push({true, out.file("claim.mov"), {}});
    askForARender();
    ASSERT_TRUE(preview.filling()) << "the fill ended before the wait could be seen";
    EXPECT_EQ(dialog->screenTexts().title, "Preparing the claim...");
    ASSERT_TRUE(framesUntil([&] { return app->transcoder.isLoaded(); })) << "the render did not start";
    EXPECT_EQ(dialog->screenTexts().title, "Rendering...");
    EXPECT_FALSE(app->renderCopy.claimSvg.paths[VelmarLogoClaim::Main].empty());
    dialogs->pushYes();
    click(dialog->progressCancelButton);
    frame(2);
    EXPECT_FALSE(app->transcoder.isLoaded());
}

TEST_F(Render, CancelledHalfWayLeavesAPlayableFileAndTheApplicationReady) {
    chooseType("Ending");
    const std::string output = out.file("cancelled.mp4");
    startRender(app->renderPanel->mp4Button, output);
    ASSERT_TRUE(framesUntil([&] { return app->renderPanel->progress >= 0.4f; }, 120s));

    // "No" keeps the render going; "Yes" stops it.
    dialogs->pushNo();
    click(app->renderPanel->progressCancelButton);
    EXPECT_EQ(dialogs->prompts.back().kind, "yesno");
    EXPECT_EQ(dialogs->prompts.back().message, "Cancel Rendering");
    EXPECT_TRUE(app->transcoder.isLoaded());
    dialogs->pushYes();
    click(app->renderPanel->progressCancelButton);
    frame(2);
    EXPECT_FALSE(app->transcoder.isLoaded());
    EXPECT_FALSE(app->renderPanel->visible);
    EXPECT_TRUE(tf::playsCleanly(output));
    const double duration = std::stod(tf::probe(output, {"-show_entries", "format=duration", "-of", "csv=p=0"}));
    EXPECT_GT(duration, 1.0);
    EXPECT_LT(duration, kFootageSeconds - 0.5);

    // The next render runs to its end.
    const std::string next = out.file("after-cancel.mov");
    chooseType("Short Version");
    startRender(app->renderPanel->movButton, next);
    finishRender();
    EXPECT_TRUE(tf::playsCleanly(next));
}

TEST_F(Render, CancelledSaveDialogStartsNothing) {
    // The request is taken once the claim is filled; the frames below are counted from there.
    ASSERT_TRUE(framesUntilClaimFilled());
    click(app->sidePanel->renderButton);
    frame();
    click(app->renderPanel->mp4Button);
    dialogs->pushNo();
    click(app->renderPanel->startButton);
    frame(3);
    EXPECT_FALSE(app->transcoder.isLoaded());
    EXPECT_TRUE(app->renderQueue.empty());
    ASSERT_FALSE(dialogs->prompts.empty()) << "no save dialog";
    EXPECT_EQ(dialogs->prompts.back().kind, "save");
    EXPECT_TRUE(app->renderPanel->formatScreen->visible);
    screenshot("export-dialog");
}

}  // namespace
}  // namespace core_test
