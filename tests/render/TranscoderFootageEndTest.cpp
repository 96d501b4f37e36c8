// Footage that stops being readable while it renders: only the end of the
// file ends a render; a read that fails stops it with FFmpeg's reason, and
// footage whose pictures end before the part asked for (the file shrank
// under the render) ends it with a message naming where it ended, whether
// that end is exact or a guess. Nothing of this is a finished render; a
// good file whose guessed end lies past its pictures is one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "FootageProber.h"
#include "LogCapture.h"
#include "SystemCallFaults.h"
#include "TimelineFootage.h"
#include "TranscoderFixtures.h"
#include "ofxFlimUtils.h"

using namespace transcoder_fixtures;

namespace {

namespace fs = std::filesystem;
namespace tl = timeline_footage;

// 160x120, 25 fps, 3 s (75 pictures) with stereo sound in Matroska, which
// gives its streams no duration of their own: the footage's end is the
// container's.
std::string matroskaFootage() {
    return make("three-seconds.mkv", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=3", "-f", "lavfi",
                                      "-i", "sine=frequency=440:sample_rate=48000:duration=3", "-ac", "2", "-c:v",
                                      "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
}

// The 3-s noisy footage (75 pictures, sound to 3.02 s) in Matroska whose
// stated duration says 4.5 s, as a recorder's estimate might: played whole
// by ffmpeg, and where its pictures end is found by reading its end.
std::string footageStatedLonger() {
    const std::string remuxed = make("noise-3s.mkv", {"-i", noisyFootage(3), "-c", "copy"});
    const std::string path = remuxed + ".stated-4.5s.mkv";
    if (fs::exists(path)) return path;
    std::string bytes = readFile(remuxed);
    // The segment's Duration element: its id, an 8-byte size, a big-endian
    // double in milliseconds (ffmpeg's time scale).
    const size_t at = bytes.find("\x44\x89\x88");
    EXPECT_NE(at, std::string::npos);
    if (at == std::string::npos) return remuxed;
    const double milliseconds = 4500;
    uint64_t bits = 0;
    std::memcpy(&bits, &milliseconds, sizeof bits);
    for (int i = 0; i < 8; ++i) bytes[at + 3 + i] = char(bits >> (56 - 8 * i));
    const std::string aside = path + "." + std::to_string(getpid()) + "-partial";
    std::ofstream(aside, std::ios::binary) << bytes;
    fs::rename(aside, path);
    return path;
}

// Where ffprobe says the file's stated duration ends, in footage time
// (Matroska's duration counts from 0, its pictures from 0.02 s here).
double statedEnd(const std::string& path) {
    return toDouble(probe(path, {"-show_entries", "format=duration", "-of", "csv=p=0"})) -
           tl::decodedPictures(path).first;
}

// Loads with the reads of the file's last quarter failing, so where its
// pictures end cannot be read and the stated 4.5 s stands in as a guess;
// the drive recovers before the render reads that far.
bool loadWithTheEndUnread(VideoTranscoder& transcoder, const std::string& footage, const std::string& output) {
    system_call_faults::FailingReads unreadable(footage, off_t(fs::file_size(footage) * 3 / 4), EIO);
    const bool loaded = loadMov(transcoder, footage, output);
    EXPECT_GT(unreadable.refused(), 0) << "no read reached the file's last quarter at load";
    return loaded;
}

// The render's own guess, or the preview's handed to it as well (the
// preview's look at the end failed alike).
struct GuessedEnd {
    const char* name;
    bool shown;
};
const GuessedEnd guessedEnds[] = {{"read at load", false}, {"as the preview showed it", true}};

using TranscoderFootageEnd = TranscoderTest;

TEST_F(TranscoderFootageEnd, ReadThatFailsPartWayStopsTheRenderWithTheSystemsReason) {
    // A copy, so the fault holds for this file alone.
    const std::string footage = file("pulled-out.mp4");
    fs::copy_file(noisyFootage(3), footage);
    const std::string output = file("pulled-out-render.mp4");
    PassThroughRender pass;
    ASSERT_TRUE(loadMp4(pass.transcoder, footage, output)) << pass.transcoder.getError();

    testing_support::LogCapture logged;
    {
        // The drive goes away a third of the way into the file.
        system_call_faults::FailingReads pulledOut(footage, off_t(fs::file_size(footage) / 3), EIO);
        runRender(pass.transcoder, pass.log);
        EXPECT_GT(pulledOut.refused(), 0);
    }
    EXPECT_FALSE(pass.transcoder.isLoaded());
    const std::string expected = "Could not read the footage " + footage + " (Input/output error)";
    EXPECT_EQ(pass.transcoder.getError(), expected)
        << "frames drawn " << pass.log.frames.size() << " of 75, progress " << pass.transcoder.getProgress();
    EXPECT_TRUE(logged.has(OF_LOG_ERROR, expected)) << logged.text(OF_LOG_ERROR);
    EXPECT_GT(pass.log.frames.size(), 0u);
    EXPECT_LT(pass.log.frames.size(), 75u);
    // What was drawn before the failure is a whole, playable file.
    std::string complaints;
    EXPECT_TRUE(playsCleanly(output, &complaints)) << complaints;
    EXPECT_EQ(perItem(output, "v:0", "packet", "pts").size(), pass.log.frames.size());
    EXPECT_FALSE(pass.transcoder.nextPacket());
}

TEST_F(TranscoderFootageEnd, FootageCutShortWhileRenderingSaysWhereItEndedInsteadOfFinishing) {
    const std::string footage = file("shrinking.mp4");
    fs::copy_file(noisyFootage(3), footage);
    const std::string output = file("shrinking-out.mov");
    PassThroughRender pass;
    ASSERT_TRUE(loadMov(pass.transcoder, footage, output)) << pass.transcoder.getError();
    while (pass.transcoder.isLoaded() && pass.log.frames.empty()) pass.transcoder.nextPacket();
    ASSERT_TRUE(pass.transcoder.isLoaded());
    // Cut in half once the render has begun, as a file replaced or cut
    // under the render would be; ffprobe says where what is left ends.
    fs::resize_file(footage, fs::file_size(footage) / 2);
    const double realEnd = lastPacketEnd(footage);
    ASSERT_GT(realEnd, 1.0);
    ASSERT_LT(realEnd, 2.0);

    testing_support::LogCapture logged;
    runRender(pass.transcoder, pass.log);
    EXPECT_FALSE(pass.transcoder.isLoaded());
    const std::string error = pass.transcoder.getError();
    const std::string expected = "The footage ended at " + ofToString(realEnd, 2) +
                                 " s of the 3.00 s asked: the file may have been cut short or gone while it was read";
    EXPECT_EQ(error, expected) << "frames drawn " << pass.log.frames.size() << " of 75, progress "
                               << pass.transcoder.getProgress();
    EXPECT_TRUE(logged.has(OF_LOG_ERROR, expected)) << logged.text(OF_LOG_ERROR);
    // The short file is closed whole: ffprobe reads every picture drawn.
    EXPECT_TRUE(playsCleanly(output));
    EXPECT_EQ(perItem(output, "v:0", "packet", "pts").size(), pass.log.frames.size());
}

// Footage that really is that long is no shortfall: the whole of it, and a
// window that reaches past its end.
TEST_F(TranscoderFootageEnd, FootageThatEndsWhereItSaysFinishesTheRender) {
    struct Case {
        const char* name;
        double start, end;
    };
    for (const Case& c : {Case{"whole", -1, -1}, Case{"window past the end", 2.0, 5.0}}) {
        SCOPED_TRACE(c.name);
        RenderSettings settings;
        settings.startTime = c.start;
        settings.endTime = c.end;
        const Rendered rendered =
            render(OutputKind::Mp4, matroskaFootage(), std::string("whole-") + c.name + ".mp4", settings);
        ASSERT_TRUE(rendered.loaded) << rendered.loadError;
        EXPECT_EQ(rendered.error, "");
        EXPECT_FALSE(rendered.loadedAtEnd);
    }
}

// A good file whose guessed end lies past its pictures and sound renders
// whole: a guess is no promise to hold it to.
TEST_F(TranscoderFootageEnd, AGoodFileWhoseGuessedEndLiesPastItsPicturesFinishes) {
    const std::string footage = file("stated-longer.mkv");
    fs::copy_file(footageStatedLonger(), footage);
    const double guessedEnd = statedEnd(footage);
    ASSERT_NEAR(guessedEnd, 4.5, 0.05);
    const size_t pictures = perItem(footage, "v:0", "frame", "best_effort_timestamp_time").size();
    for (const GuessedEnd& guess : guessedEnds) {
        SCOPED_TRACE(guess.name);
        const std::string output = file(std::string("stated-longer-") + guess.name + ".mov");
        PassThroughRender pass;
        if (guess.shown) pass.transcoder.shownDuration = guessedEnd;
        ASSERT_TRUE(loadWithTheEndUnread(pass.transcoder, footage, output)) << pass.transcoder.getError();
        runRender(pass.transcoder, pass.log);
        EXPECT_FALSE(pass.transcoder.isLoaded());
        EXPECT_EQ(pass.transcoder.getError(), "") << "pictures drawn " << pass.log.frames.size() << " of " << pictures;
        EXPECT_EQ(perItem(output, "v:0", "packet", "pts").size(), pictures);
    }
}

// The same file cut short while it renders stops the render, though its end
// is only a guess: the file shrank under it.
TEST_F(TranscoderFootageEnd, FootageWithAGuessedEndCutShortWhileRenderingSaysWhereItEnded) {
    for (const GuessedEnd& guess : guessedEnds) {
        SCOPED_TRACE(guess.name);
        const std::string footage = file(std::string("guessed-shrinking-") + guess.name + ".mkv");
        fs::copy_file(footageStatedLonger(), footage);
        const double guessedEnd = statedEnd(footage);
        const double firstPicture = tl::decodedPictures(footage).first;
        const std::string output = file(std::string("guessed-shrinking-") + guess.name + ".mov");
        PassThroughRender pass;
        if (guess.shown) pass.transcoder.shownDuration = guessedEnd;
        ASSERT_TRUE(loadWithTheEndUnread(pass.transcoder, footage, output)) << pass.transcoder.getError();
        while (pass.transcoder.isLoaded() && pass.log.frames.empty()) pass.transcoder.nextPacket();
        ASSERT_TRUE(pass.transcoder.isLoaded()) << pass.transcoder.getError();
        fs::resize_file(footage, fs::file_size(footage) / 2);
        const double realEnd = lastPacketEnd(footage) - firstPicture;
        ASSERT_GT(realEnd, 1.0);
        ASSERT_LT(realEnd, 2.0);

        runRender(pass.transcoder, pass.log);
        EXPECT_FALSE(pass.transcoder.isLoaded());
        // Where the render found the end: ffprobe, reading the short file
        // afresh, may find one more sound block of the cluster cut through.
        const std::string error = pass.transcoder.getError();
        const std::string head = "The footage ended at ";
        const std::string tail = " s of the " + ofToString(guessedEnd, 2) +
                                 " s asked: the file may have been cut short or gone while it was read";
        const std::string seen = error + " (ffprobe: the packets end at " + ofToString(realEnd, 3) +
                                 " s; frames drawn " + std::to_string(pass.log.frames.size()) + ")";
        ASSERT_EQ(error.rfind(head, 0), 0u) << seen;
        ASSERT_GT(error.size(), head.size() + tail.size()) << seen;
        EXPECT_EQ(error.substr(error.size() - tail.size()), tail) << seen;
        EXPECT_NEAR(toDouble(error.substr(head.size())), realEnd, 1024.0 / 48000 + 0.005) << seen;
        EXPECT_TRUE(playsCleanly(output));
        EXPECT_EQ(perItem(output, "v:0", "packet", "pts").size(), pass.log.frames.size());
    }
}

}  // namespace

namespace {

// 160x120 at 30 fps for 6 s in Matroska (which gives its pictures no
// duration of their own), with the pictures from 2.0 to 2.7 s and from 4.1
// to 4.3 s left out, as a screen recorder writes a still screen: the file
// is whole, its pictures end at 6 s.
std::string footageWithGaps() {
    return make("gaps.mkv", {"-f", "lavfi", "-i",
                             "testsrc=size=160x120:rate=30:duration=6,"
                             "select='not(between(t\\,2.0\\,2.7)+between(t\\,4.1\\,4.3))'",
                             "-fps_mode", "passthrough", "-c:v", "libx264", "-bf", "0", "-pix_fmt", "yuv420p", "-an"});
}

}  // namespace

// A window that ends inside a gap in the picture times is no shortfall: the
// footage goes on past it, and the render gets every picture of the window.
TEST_F(TranscoderFootageEnd, AWindowEndingInAGapOfThePictureTimesFinishes) {
    const std::string footage = footageWithGaps();
    const std::vector<std::string> times = perItem(footage, "v:0", "frame", "best_effort_timestamp_time");
    struct Window {
        const char* name;
        double start, end;
    };
    for (const Window& w : {Window{"ending in the gap at 4.1 s", 3.0, 4.2}, Window{"ending in the gap at 2.0 s", 1.0, 2.5}}) {
        SCOPED_TRACE(w.name);
        size_t inside = 0;
        double lastBefore = -1;
        for (const std::string& time : times) {
            const double t = toDouble(time);
            if (t >= w.start - 1e-6 && t <= w.end + 1e-6) ++inside;
            if (t <= w.end) lastBefore = std::max(lastBefore, t);
        }
        // The window's last picture ends in the gap, well short of its end.
        ASSERT_LT(lastBefore + 1.0 / 30, w.end - 0.05);
        RenderSettings settings;
        settings.startTime = w.start;
        settings.endTime = w.end;
        const Rendered rendered = render(OutputKind::Mp4, footage, std::string("gaps-") + w.name + ".mp4", settings);
        ASSERT_TRUE(rendered.loaded) << rendered.loadError;
        EXPECT_EQ(rendered.error, "") << "ffprobe: the window's last picture starts at " << lastBefore << " s";
        EXPECT_EQ(rendered.log.frames.size(), inside);
        EXPECT_EQ(perItem(rendered.path, "v:0", "packet", "pts").size(), inside);
    }
}

// A raw MPEG-2 stream cut after a P-picture and its two B-pictures (43
// pictures): the P-picture, which carries no timestamp, shows last. A whole
// render, and one over the length the preview showed, write all of them.
TEST_F(TranscoderFootageEnd, ARawStreamEndingWithBPicturesRendersItsLastPicture) {
    const std::string footage = tl::cutRawMpeg2(43);
    const tl::DecodedPictures decoded = tl::decodedPictures(footage);
    ASSERT_EQ(decoded.count, 43);
    // The length the preview shows, as the player reads it at load.
    AVFormatContext* input = nullptr;
    ASSERT_EQ(ofxFlimUtils::openAndProbeInput(&input, footage), 0);
    const FootageTimeline shown =
        FootageProber::timeline(input, av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0), footage);
    avformat_close_input(&input);
    EXPECT_NEAR(shown.duration, decoded.end - decoded.first, 1e-3)
        << "ffprobe: " << decoded.count << " pictures from " << decoded.first << " to " << decoded.end;
    struct Window {
        const char* name;
        double start, end;
    };
    for (const Window& w : {Window{"whole", -1, -1}, Window{"the length shown", 0, shown.duration}}) {
        SCOPED_TRACE(w.name);
        RenderSettings settings;
        settings.startTime = w.start;
        settings.endTime = w.end;
        settings.shownDuration = shown.duration;
        settings.shownDurationExact = shown.endExact;
        const Rendered rendered = render(OutputKind::Mp4, footage, std::string("cut-43-") + w.name + ".mp4", settings);
        ASSERT_TRUE(rendered.loaded) << rendered.loadError;
        EXPECT_EQ(rendered.error, "");
        EXPECT_EQ(perItem(rendered.path, "v:0", "packet", "pts").size(), 43u);
    }
}
