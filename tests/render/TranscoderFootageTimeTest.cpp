// A render speaks footage time, as the preview does: 0 is the first picture,
// whatever the file's own timestamps, so a window placed on the timeline gets
// the pictures the preview showed there, picture for picture, and no more
// than the preview's timeline holds of a file that grew since. A render never
// finishes without the pictures its window asks for, and footage whose
// stated end is no promise is not refused as cut short.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "FootageProber.h"
#include "TimelineFootage.h"
#include "TranscoderFixtures.h"
#include "ofxFlimUtils.h"

using namespace transcoder_fixtures;

namespace {

namespace tl = timeline_footage;
namespace fs = std::filesystem;

struct FootageCase {
    std::string name;
    std::string (*make)();
    // Pictures whose times FFmpeg guesses from decoding times (most of an
    // MPEG-PS stream's) may land a picture late or early (twice here): held to
    // the reference's pictures within that many.
    int jumps = 0;
};

std::ostream& operator<<(std::ostream& out, const FootageCase& c) { return out << c.name; }

const FootageCase offsetFootage[] = {
    {"TsFromTenSeconds", tl::tsFromTen},
    {"ProgramStream", tl::programStream, 2},
    {"JoinedTs", tl::joinedTs},
    {"MatroskaFromTsWithItsTimestamps", tl::matroskaFromTs},
    {"WmvPicturesAfterSound", tl::wmvLatePictures},
};

using TranscoderFootageTime = TranscoderCaseTest<FootageCase>;

// The clock times a render hands its video callback.
std::string listed(const std::vector<double>& times) {
    std::string text;
    for (double t : times) text += ofToString(t, 3) + " ";
    return text;
}

std::vector<double> frameTimes(const Rendered& rendered) {
    std::vector<double> times;
    for (const auto& clock : rendered.log.frames) times.push_back(clock.time);
    return times;
}

// A window over the middle of the footage, as a clip from 1 s to 3 s asks
// for it, and the Ending's window pinned to the end of 4 s of footage: each
// gets the pictures the same footage as MP4 gets, at the same times, the
// first picture of the footage being 0.
TEST_P(TranscoderFootageTime, AWindowGetsThePicturesThePreviewShowsThere) {
    const std::string footage = GetParam().make();
    const tl::DecodedPictures decoded = tl::decodedPictures(footage);
    struct Window {
        const char* name;
        double start, end;
        int pictures;  // of the 4-s reference at 25 fps
    };
    for (const Window& w : {Window{"clip", 1.0 - 1.01 / 25, 3.0, 52}, Window{"ending", 0.0, 4.0, 100}}) {
        SCOPED_TRACE(w.name);
        RenderSettings settings;
        settings.startTime = w.start;
        settings.endTime = w.end;
        const Rendered reference = render(OutputKind::Mp4, tl::mp4(), GetParam().name + w.name + "-ref.mp4", settings);
        const Rendered rendered = render(OutputKind::Mp4, footage, GetParam().name + w.name + ".mp4", settings);
        ASSERT_TRUE(rendered.loaded) << rendered.loadError;
        EXPECT_EQ(rendered.error, "");
        ASSERT_EQ(reference.log.frames.size(), size_t(w.pictures));
        const std::vector<double> expected = frameTimes(reference);
        const std::vector<double> got = frameTimes(rendered);
        const std::string seen = "ffprobe decodes " + std::to_string(decoded.count) + " pictures from " +
                                 ofToString(decoded.first, 3) + " s; rendered: " + listed(got);
        ASSERT_FALSE(got.empty()) << seen;
        // The window starts and ends at the same pictures as the reference's.
        EXPECT_NEAR(got.front(), expected.front(), 1e-3) << seen;
        const int jumps = GetParam().jumps;
        EXPECT_NEAR(got.back(), expected.back(), 1e-3 + jumps / 25.0) << seen;
        EXPECT_NEAR(double(got.size()), double(expected.size()), jumps) << seen;
        if (jumps == 0 && got.size() == expected.size()) {
            for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-3) << "picture " << i;
        }
        // The file holds them all.
        EXPECT_EQ(perItem(rendered.path, "v:0", "packet", "pts").size(), got.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Offsets, TranscoderFootageTime, ::testing::ValuesIn(offsetFootage), CaseName());

// Files whose stated or guessed end lies past their last picture render
// whole: every picture, and no claim that the footage ended short.
const FootageCase untrustedEnds[] = {
    {"MatroskaFromTsWithItsTimestamps", tl::matroskaFromTs},
    {"WmvPicturesAfterSound", tl::wmvLatePictures},
    {"Mpeg1WithALowStatedBitRate", tl::lowBitRateMpeg1},
    {"MatroskaWithLongerSound", [] { return tl::longerSound(".mkv", 10); }},
    {"MatroskaToAPipe", tl::matroskaPiped},
    {"WebmToAPipe", tl::webmPiped},
    {"RawH264", tl::rawH264},
    {"RawMpeg2", tl::rawMpeg2},
};

using TranscoderFootageEnds = TranscoderCaseTest<FootageCase>;

TEST_P(TranscoderFootageEnds, RenderWholeWithoutAShortfall) {
    const std::string footage = GetParam().make();
    const tl::DecodedPictures decoded = tl::decodedPictures(footage);
    const Rendered rendered = render(OutputKind::Mov, footage, GetParam().name + ".mov");
    ASSERT_TRUE(rendered.loaded) << rendered.loadError;
    EXPECT_EQ(rendered.error, "") << "pictures drawn " << rendered.log.frames.size() << " of " << decoded.count;
    EXPECT_FALSE(rendered.loadedAtEnd);
    EXPECT_EQ(rendered.log.frames.size(), size_t(decoded.count));
    ASSERT_FALSE(rendered.log.frames.empty());
    EXPECT_NEAR(rendered.log.frames.front().time, 0.0, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Files, TranscoderFootageEnds, ::testing::ValuesIn(untrustedEnds), CaseName());

// A Matroska file written to a pipe states no end: the one read at load is
// held against the render, so the file cut short under it still stops it.
TEST_F(TranscoderTest, FootageWithAnEndFoundByReadingStillStopsWhenCutShort) {
    const std::string footage = file("piped-shrinking.mkv");
    fs::copy_file(tl::matroskaPiped(), footage);
    const std::string output = file("piped-shrinking.mov");
    PassThroughRender pass;
    ASSERT_TRUE(loadMov(pass.transcoder, footage, output)) << pass.transcoder.getError();
    while (pass.transcoder.isLoaded() && pass.log.frames.empty()) pass.transcoder.nextPacket();
    fs::resize_file(footage, fs::file_size(footage) / 2);
    runRender(pass.transcoder, pass.log);
    EXPECT_FALSE(pass.transcoder.isLoaded());
    const std::string error = pass.transcoder.getError();
    EXPECT_NE(error.find("The footage ended at "), std::string::npos) << error;
    EXPECT_NE(error.find(" s of the 4.00 s asked"), std::string::npos) << error;
}

// 4 s of pictures at 25 fps with none from 1 s to 3 s, and sound throughout.
std::string footageWithAGap() {
    return make("gap.mkv", {"-f", "lavfi", "-i", "testsrc=size=64x36:rate=25:duration=4,select='not(between(t\\,1\\,2.99))'",
                            "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=4", "-fps_mode",
                            "passthrough", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"});
}

// A window that yields no picture is never a finished render, whether the
// footage goes on past it or ends in it; one whose last picture shows on
// through a gap in the picture times to a picture past the window has all
// its pictures, and is.
TEST_F(TranscoderTest, AWindowWithoutItsPicturesIsNoFinishedRender) {
    struct Case {
        const char* name;
        double start, end;
        const char* error;
    };
    const Case cases[] = {
        {"in the gap", 1.5, 2.5, "The footage has no picture from 1.50 s to 2.50 s of the part asked for"},
        {"past the end", 6.0, 8.0, "The footage has no picture from 6.00 s to 8.00 s of the part asked for"},
        {"into the gap", 0.5, 2.5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderSettings settings;
        settings.startTime = c.start;
        settings.endTime = c.end;
        const Rendered rendered = render(OutputKind::Mp4, footageWithAGap(), std::string("gap-") + c.name + ".mp4",
                                         settings);
        ASSERT_TRUE(rendered.loaded) << rendered.loadError;
        EXPECT_FALSE(rendered.loadedAtEnd);
        EXPECT_EQ(rendered.error, c.error) << "pictures drawn " << rendered.log.frames.size();
    }
}

const Recording recordings[] = {
    {"Matroska", ".mkv", {"-live", "1"}},
    {"FragmentedMp4", ".mp4", {"-movflags", "frag_keyframe+empty_moov"}},
};

// The timeline the preview makes of a file when it loads it.
FootageTimeline timelineAtLoad(const std::string& path) {
    AVFormatContext* input = nullptr;
    EXPECT_EQ(ofxFlimUtils::openAndProbeInput(&input, path), 0);
    if (!input) return {};
    FootageTimeline timeline;
    const int video = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video >= 0) timeline = FootageProber::timeline(input, video, path);
    avformat_close_input(&input);
    return timeline;
}

using TranscoderGrowingFootage = TranscoderCaseTest<Recording>;

// Loaded 2 s into the recording and rendered once it holds 5 s: the whole
// footage, and a clip from 1 s to the end of the timeline (where the Ending
// is placed), get the pictures the preview had there and nothing the file
// gained since; the sound ends with them.
TEST_P(TranscoderGrowingFootage, ARenderTakesWhatThePreviewShowsNotWhatTheFileGainedSince) {
    const Recording& r = GetParam();
    const std::string atLoad = recording(r, 2);
    std::vector<double> times;
    for (const std::string& t : perItem(atLoad, "v:0", "frame", "best_effort_timestamp_time"))
        times.push_back(toDouble(t));
    ASSERT_FALSE(times.empty());
    const std::string footage = file("growing" + r.extension);
    fs::copy_file(atLoad, footage);
    const FootageTimeline shown = timelineAtLoad(footage);
    const tl::DecodedPictures decoded = tl::decodedPictures(atLoad);
    ASSERT_NEAR(shown.duration, decoded.end - decoded.first, 1e-3);
    // The recorder went on: the file now holds 5 s of the same recording.
    fs::copy_file(recording(r, 5), footage, fs::copy_options::overwrite_existing);
    ASSERT_NEAR(tl::decodedPictures(footage).end - decoded.first, 5.0, 0.05);

    struct Window {
        const char* name;
        double start, end;
    };
    for (const Window& w : {Window{"whole", -1, -1}, Window{"clip to the end", 1.0 - 1.01 / 25, shown.duration}}) {
        SCOPED_TRACE(w.name);
        // What ffprobe finds in the file as it was loaded, from the window's start.
        const auto expected = std::count_if(times.begin(), times.end(),
                                            [&](double t) { return t - decoded.first >= w.start - 1e-6; });
        RenderSettings settings;
        settings.startTime = w.start;
        settings.endTime = w.end;
        settings.shownDuration = shown.duration;
        settings.shownDurationExact = shown.endExact;
        const Rendered rendered = render(OutputKind::Mp4, footage, r.name + "-" + w.name + ".mp4", settings);
        ASSERT_TRUE(rendered.loaded) << rendered.loadError;
        EXPECT_EQ(rendered.error, "");
        EXPECT_FALSE(rendered.loadedAtEnd);
        const Probed& probed = rendered.probed();
        EXPECT_EQ(probed.videoFrames.size(), size_t(expected))
            << "the timeline showed " << shown.duration << " s; rendered " << rendered.log.frames.size()
            << " pictures, the last at " << (rendered.log.frames.empty() ? -1.0 : rendered.log.frames.back().time)
            << " s";
        // The sound spans the pictures written, within one AAC frame.
        const double soundSeconds = double(decodeFloats(rendered.path).size()) / 2 / 48000;
        const double origin = std::max(w.start, 0.0);
        EXPECT_NEAR(soundSeconds, shown.duration - origin, 1024.0 / 48000 + 1e-3);
    }
}

INSTANTIATE_TEST_SUITE_P(Recordings, TranscoderGrowingFootage, ::testing::ValuesIn(recordings), CaseName());

}  // namespace
