#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "RenderJobPlan.h"
#include "VelmarLogoRenderer.h"
#include "TestWindow.h"

using testing_support::TempDir;
namespace fs = std::filesystem;

namespace {

void touch(const std::string& path) { std::ofstream(path) << "x"; }

}  // namespace

TEST(RenderJobPlan, ClipOnlyWindowStartsJustBeforeTheClipButNeverBelowZero) {
    struct Case {
        bool clipOnly;
        double clipStart, clipDuration, fps;
        double start, end;
    };
    const Case cases[] = {
        {true, 0.02, 4.0, 25, 0.0, 4.02},        // 0.02 - 0.0404 is not above 0
        {true, 5.0, 4.0, 25, 4.9596, 9.0},
        {true, 1.0, 2.0, 29.97, 1.0 - 1.01 / 29.97, 3.0},
        {true, 3.0, 2.0, 0, 0.0, 5.0},           // no frame rate: from the start
        {true, 3.0, 2.0, std::nan(""), 0.0, 5.0},
        {false, 5.0, 4.0, 25, -1, -1},           // the whole footage
    };
    for (const Case& c : cases) {
        render_plan::Window w = render_plan::renderWindow(c.clipOnly, c.clipStart, c.clipDuration, c.fps);
        EXPECT_NEAR(w.start, c.start, 1e-12) << c.clipStart << " at " << c.fps;
        EXPECT_NEAR(w.end, c.end, 1e-12) << c.clipStart << " at " << c.fps;
    }
}

TEST(RenderJobPlan, EachFormatHasItsCodecsNameAndResultButtons) {
    struct Case {
        std::string format;
        std::string proposed;
        AVCodecID video;
        AVPixelFormat pixels;
        bool bitrate;
        AVCodecID audio;
        std::string button;
    };
    const Case cases[] = {
        {"h264", "my.clip_h264_out.mp4", AV_CODEC_ID_H264, AV_PIX_FMT_YUV420P, true, AV_CODEC_ID_AAC,
         "Show mp4 video file"},
        {"animation", "my.clip_animation_out.mov", AV_CODEC_ID_QTRLE, AV_PIX_FMT_RGB24, false,
         AV_CODEC_ID_PCM_F32LE, "Show mov video file"},
        {"tiff", "my.clip_tiff_out", AV_CODEC_ID_NONE, AV_PIX_FMT_RGB24, false, AV_CODEC_ID_NONE,
         "Show image folder"},
    };
    for (const Case& c : cases) {
        const render_plan::OutputKind* kind = render_plan::outputKind(c.format);
        ASSERT_NE(kind, nullptr) << c.format;
        EXPECT_EQ(render_plan::proposedName(*kind, "/footage/in here/my.clip.mov"), c.proposed);
        EXPECT_EQ(kind->videoCodec, c.video);
        EXPECT_EQ(kind->pixelFormat, c.pixels);
        EXPECT_EQ(kind->takesBitrate, c.bitrate);
        EXPECT_EQ(kind->audioCodec, c.audio);

        // A file render never shows the audio-logo copy, even when one was made.
        render_plan::ResultFiles files = render_plan::resultFiles(*kind, "/out/x", "/out/x/logo.wav");
        ASSERT_EQ(files.size(), 2u);
        EXPECT_EQ(files[0], std::make_pair(c.button, std::string("/out/x")));
        EXPECT_EQ(files[1].first, "Show pulsetone audio file");
        EXPECT_EQ(files[1].second, kind->imageSequence() ? "/out/x/logo.wav" : "");
    }
    EXPECT_EQ(render_plan::outputKind("gif"), nullptr);
    EXPECT_EQ(render_plan::outputKind(""), nullptr);
}

TEST(RenderJobPlan, ImageSequenceShowsTheAudioLogoOnlyWhenItsCopyExists) {
    TempDir dir;
    const std::string folder = dir.file("take_tiff_out");
    fs::create_directory(folder);
    const render_plan::OutputKind& tiff = *render_plan::outputKind("tiff");

    // Short Version: no audio logo, so only the folder's button.
    render_plan::ResultFiles shortVersion = render_plan::resultFiles(tiff, folder, "");
    EXPECT_EQ(shortVersion[0], std::make_pair(std::string("Show image folder"), folder));
    EXPECT_EQ(shortVersion[1].second, "");

    // Ending: the copy lands in the folder and its button points there.
    const std::string logo = dir.file("pulsetone.wav");
    touch(logo);
    const render_plan::AudioLogoCopy copied = render_plan::copyAudioLogo(logo, folder);
    const std::string copy = copied.path;
    EXPECT_EQ(copy, folder + "/pulsetone.wav");
    EXPECT_EQ(copied.error, "");
    EXPECT_TRUE(fs::is_regular_file(copy));
    EXPECT_EQ(render_plan::resultFiles(tiff, folder, copy)[1].second, copy);

    // A second render into the same folder keeps the copy there (not overwritten).
    std::ofstream(copy) << "earlier";
    EXPECT_EQ(render_plan::copyAudioLogo(logo, folder).path, copy);
    EXPECT_EQ(render_plan::copyAudioLogo(logo, folder).error, "");
    std::ifstream kept(copy);
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "earlier");

    // A missing source: no copy and no button, but nothing failed.
    const render_plan::AudioLogoCopy missing = render_plan::copyAudioLogo(dir.file("missing.wav"), dir.file("other"));
    EXPECT_EQ(missing.path, "");
    EXPECT_EQ(missing.error, "");
    // A folder that cannot take the copy: no button, and the failure names the copy and the system's reason.
    touch(dir.file("plainfile"));
    const render_plan::AudioLogoCopy blocked = render_plan::copyAudioLogo(logo, dir.file("plainfile"));
    EXPECT_EQ(blocked.path, "");
    EXPECT_EQ(blocked.error,
              "Could not copy the audio logo to " + dir.file("plainfile") + "/pulsetone.wav (Not a directory)");
}

TEST(RenderJobPlan, AutomaticNamesCountUpPastEveryTakenFileOrFolder) {
    TempDir dir;
    const std::string footage = dir.file("take.mov");
    touch(footage);
    RenderConfig mp4;
    mp4.format = "h264";

    EXPECT_EQ(render_plan::automaticOutputPath("take_h264_out.mp4", footage, mp4), dir.file("take_h264_out.mp4"));
    touch(dir.file("take_h264_out.mp4"));
    EXPECT_EQ(render_plan::automaticOutputPath("take_h264_out.mp4", footage, mp4), dir.file("take_h264_out_1.mp4"));
    fs::create_directory(dir.file("take_h264_out_1.mp4"));  // a folder takes the name too
    fs::create_symlink(dir.file("nowhere"), dir.file("take_h264_out_2.mp4"));  // and a dangling link
    EXPECT_EQ(render_plan::automaticOutputPath("take_h264_out.mp4", footage, mp4), dir.file("take_h264_out_3.mp4"));

    RenderConfig silentClip = mp4;
    silentClip.withAudio = false;
    silentClip.clipOnly = true;
    EXPECT_EQ(render_plan::automaticOutputPath("take_h264_out.mp4", footage, silentClip),
              dir.file("take_h264_out_noaudio_clip.mp4"));

    // An image sequence carries no sound anyway, and its folder has no extension.
    RenderConfig tiff = silentClip;
    tiff.format = "tiff";
    fs::create_directory(dir.file("take_tiff_out_clip"));
    EXPECT_EQ(render_plan::automaticOutputPath("take_tiff_out", footage, tiff), dir.file("take_tiff_out_clip_1"));
}

TEST(RenderJobPlan, AudioLogoPositionCountsFromTheWindowOrTakesTheClipStartOff) {
    // Clip at 5 s: the window starts at 4.9596 s and the count is used as is.
    EXPECT_EQ(render_plan::audioLogoPosition(96000, 4.9596, 5.0, 48000), 96000);
    // Clip at 0.02 s: the window starts at 0, so the clip start is taken off.
    EXPECT_EQ(render_plan::audioLogoPosition(96000, 0.0, 0.02, 48000), 96000 - 960);
    // The whole footage (window -1), clip at 3 s.
    EXPECT_EQ(render_plan::audioLogoPosition(144000, -1, 3.0, 48000), 0);
    EXPECT_EQ(render_plan::audioLogoPosition(0, -1, 1.00001, 44100), -44100);  // truncated
}

TEST(RenderJobPlan, FrameLineShowsTimeAndFrame) {
    EXPECT_EQ(render_plan::frameLogLine(0.48, 12), "T=0.48/F=12");
    EXPECT_EQ(render_plan::frameLogLine(0, 0), "T=0/F=0");
    EXPECT_EQ(render_plan::frameLogLine(123.456789, 3086), "T=123.457/F=3086");
}

// Only the Ending, the Dealership and the Ending U.S. draw a claim, and only
// one that is chosen: a render of any other type, or with "None", starts
// without waiting for a fill.
TEST(RenderJobPlan, ARenderWaitsOnlyForAClaimItsTypeDraws) {
    using T = VelmarLogoRenderer;
    struct Case {
        T::Type type;
        const char* claim;
        bool waits;
    };
    const Case cases[] = {
        {T::Opener, "claims_opener/Welcome-to-Motion", false},
        {T::Ending, "claims_ending/Driven-by-Ideas", true},
        {T::Ending, "", false},
        {T::ShortClip, "claims_shortclip/Clarity-in-Motion", false},
        {T::Dealership, "claims_ending/Clarity-in-Motion", true},
        {T::EndingUS, "claims_ending_us/Motion-Made-Clear", true},
        {T::EndingUS, "", false},
        {T::DealershipUS, "claims_ending_us/Motion-Made-Clear", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(render_plan::waitsForClaim(T::config(c.type).claimMode, c.claim), c.waits)
            << T::config(c.type).name << " with '" << c.claim << "'";
    }
}

// The timeline shows a guessed end of 15.87 s while the footage's end is read
// (36 s in truth): a render that reaches the guess waits for the reading.
TEST(RenderJobPlan, ARenderThatReachesAGuessedEndWaitsForItsReading) {
    struct Case {
        const char* name;
        bool clipOnly;
        double clipEnd;
        bool endBeingRead;
        bool waits;
    };
    const Case cases[] = {
        {"whole footage while the end is read", false, 5.0, true, true},
        {"clip pinned to the guessed end", true, 15.87, true, true},
        {"clip ending within half a picture of it", true, 15.86, true, true},
        {"clip past it", true, 20.0, true, true},
        {"clip ending a picture before it", true, 15.83, true, false},
        {"clip at the start", true, 2.6, true, false},
        {"whole footage, end known", false, 5.0, false, false},
        {"pinned clip, end known", true, 15.87, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(render_plan::waitsForFootageEnd(c.clipOnly, c.clipEnd, 15.87, c.endBeingRead, 25), c.waits)
            << c.name;
}

// The end read replaces the guess of 15.87 s: a clip that ended there (the
// Ending, pinned to the end) ends at the footage's end again; the rest stay.
TEST(RenderJobPlan, AClipAtTheGuessedEndMovesToTheEndRead) {
    struct Case {
        const char* name;
        double start, duration, newEnd;
        double movedStart;
    };
    const Case cases[] = {
        {"Ending pinned to the guess, footage longer", 10.87, 5.0, 36.0, 31.0},
        {"Ending pinned to the guess, footage shorter", 10.87, 5.0, 14.0, 9.0},
        {"within half a picture of the guess", 10.86, 5.0, 36.0, 31.0},
        {"Opener at its place", 0.6, 2.0, 36.0, 0.6},
        {"clip a picture short of the guess", 10.83, 5.0, 36.0, 10.83},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(render_plan::clipStartOnNewEnd(c.start, c.duration, 15.87, c.newEnd, 25), c.movedStart, 1e-9)
            << c.name;
}

// The end read (40 s) replaces a guess longer than the footage (69.7 s): a
// clip left past the footage goes where a drag on the timeline would have
// stopped it, one at the guessed end ends at the footage's end, the rest stay.
TEST(RenderJobPlan, AClipLeftPastTheFootageIsBroughtBackWithinIt) {
    struct Case {
        const char* name;
        double start, duration, limitA, limitB;
        bool trimMode;
        double newEnd;
        double placedStart;
    };
    const Case cases[] = {
        {"slid to 41-46 s in trim mode", 41, 5, 40, 42, true, 40, 35},
        {"ending at the end read, trim mode", 37, 3, 37, 38, true, 40, 37},
        {"within the footage in trim mode", 30, 3, 30, 31, true, 40, 30},
        {"at the guessed end in trim mode", 64.7, 5, 63.7, 64.7, true, 40, 35},
        {"in trim mode, longer than the footage", 10, 2, 9, 10, true, 1.5, 0},
        {"at the guessed end, footage shorter than the clip, trim mode", 67.7, 2, 66.7, 67.7, true, 1.5, 0},
        {"Ending pinned to the guessed end", 64.7, 5, -1, -1, false, 40, 35},
        {"Ending pinned, footage shorter than it", 64.7, 5, -1, -1, false, 3, -2},
        {"pinned clip past the end, not at the guess", 50, 5, -1, -1, false, 40, 35},
        {"Opener past a 3 s end", 1.5, 2, 0, 2, false, 3, 1},
        {"Opener, footage of its own length", 0.6, 2, 0, 2, false, 2, 0},
        {"Opener on footage shorter than it", 0.6, 2, 0, 2, false, 1.5, 0},
        {"Opener within the footage", 0.6, 2, 0, 2, false, 40, 0.6},
        {"clip slid past the end, footage longer", 41, 5, 40, 42, true, 80, 41},
    };
    for (const Case& c : cases) {
        const render_plan::ClipPlacement clip{c.start, c.duration, c.limitA, c.limitB};
        const render_plan::ClipPlacement placed = render_plan::placeOnNewEnd(clip, c.trimMode, 69.7, c.newEnd, 25);
        EXPECT_NEAR(placed.start, c.placedStart, 1e-9) << c.name;
        EXPECT_EQ(placed.duration, c.duration) << c.name;
        // The type derives its limits again from the new place.
        EXPECT_EQ(placed.limitA, c.limitA) << c.name;
        EXPECT_EQ(placed.limitB, c.limitB) << c.name;
    }
}

// A request waits for the claim's fill first, then for the footage's end.
TEST(RenderJobPlan, ARequestSaysWhatItWaitsForTheClaimFirst) {
    struct Case {
        bool claimReady, endAwaited;
        RenderWait wait;
    };
    const Case cases[] = {
        {true, false, RenderWait::nothing},
        {false, false, RenderWait::claim},
        {false, true, RenderWait::claim},
        {true, true, RenderWait::footageEnd},
    };
    for (const Case& c : cases)
        EXPECT_EQ(render_plan::requestWait(c.claimReady, c.endAwaited), c.wait)
            << "claim ready " << c.claimReady << ", end awaited " << c.endAwaited;
}

// A request starts only on the load it was asked for: not on another file,
// nor on the same file loaded again, nor without footage.
TEST(RenderJobPlan, ARequestStartsOnlyOnTheFootageItWasAskedFor) {
    const render_plan::Request request{RenderConfig{}, {3, "/media/large.h264"}};
    struct Case {
        const char* name;
        bool loaded;
        render_plan::FootageIdentity now;
        bool fits;
    };
    const Case cases[] = {
        {"the load it was asked for", true, {3, "/media/large.h264"}, true},
        {"another file loaded since", true, {4, "/media/small.mp4"}, false},
        {"the same file loaded again", true, {4, "/media/large.h264"}, false},
        {"another file under the same count", true, {3, "/media/small.mp4"}, false},
        {"no footage", false, {3, "/media/large.h264"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(render_plan::requestFitsFootage(request, c.loaded, c.now), c.fits) << c.name;
}

// A clip-only render whose window starts at or past an end known exactly can
// write no picture, and says why; anything else may write pictures.
TEST(RenderJobPlan, ARenderThatCanWriteNoPictureSaysWhy) {
    struct Case {
        const char* name;
        render_plan::Window window;
        double clipStart, footageEnd;
        bool endExact;
        std::string reason;
    };
    const Case cases[] = {
        {"clip past the end read", {15.9196, 18}, 15.96, 14, true,
         "The clip starts at 15.96 s, after the footage's end at 14.00 s: there is no picture to render."},
        {"window starting at the end", {14, 16.04}, 14.0404, 14, true,
         "The clip starts at 14.04 s, after the footage's end at 14.00 s: there is no picture to render."},
        {"window starting a moment before the end", {13.9196, 15.96}, 13.96, 14, true, ""},
        {"clip past a guessed end", {15.9196, 18}, 15.96, 14, false, ""},
        {"whole footage", {-1, -1}, 15.96, 14, true, ""},
        {"clip within the footage", {4.9596, 10}, 5, 14, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(render_plan::noPictureReason(c.window, c.clipStart, c.footageEnd, c.endExact), c.reason) << c.name;
}
