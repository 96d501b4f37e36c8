// The footage's one timeline: a table of probed values with the timeline
// each must give, and real files of each kind read by the prober, held to
// where ffprobe decodes their pictures.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "FootageProber.h"
#include "TimelineFootage.h"
#include "ofxFlimUtils.h"

namespace {

namespace tf = timeline_footage;

struct ProbeCase {
    const char* name;
    FootageProbe probe;
    double start, duration;
    bool exact;
};

FootageProbe probed(const char* format, std::optional<double> containerStart, std::optional<double> containerDuration,
                    std::optional<double> streamStart, std::optional<double> streamDuration,
                    std::optional<double> lastEndRead = std::nullopt, std::optional<double> firstRead = std::nullopt,
                    bool fromBitRate = false) {
    FootageProbe p;
    p.format = format;
    p.containerStart = containerStart;
    p.containerDuration = containerDuration;
    p.streamStart = streamStart;
    p.streamDuration = streamDuration;
    p.lastPictureEndRead = lastEndRead;
    p.firstPictureRead = firstRead;
    p.durationFromBitRate = fromBitRate;
    return p;
}

FootageProbe estimated(FootageProbe p, double end) {
    p.lastPictureEndEstimated = end;
    return p;
}

// The values are those ffprobe reports for the files of the second test.
TEST(FootageTimeline, EachKindOfProbedFootageGivesWhereItsPicturesStartAndEnd) {
    const char* mov = "mov,mp4,m4a,3gp,3g2,mj2";
    const ProbeCase cases[] = {
        {"MP4 as stated", probed(mov, 0.0, 4.0, 0.0, 4.0), 0.0, 4.0, true},
        {"MP4 with longer sound: the video's own duration", probed(mov, 0.0, 14.0, 0.0, 4.0), 0.0, 4.0, true},
        {"AVI as stated", probed("avi", 0.0, 4.0, 0.0, 4.0), 0.0, 4.0, true},
        // Pictures that start late (after the sound, or by an edit list):
        // the stated duration counts from the first picture, not from 0.
        {"MP4 with pictures from 0.5 s", probed(mov, 0.0, 4.5, 0.5, 4.0), 0.5, 4.0, true},
        {"MOV with pictures from 0.08 s after its sound", probed(mov, 0.0, 4.08, 0.08, 4.0), 0.08, 4.0, true},
        // The container starts with the sound, 10 ms before the pictures.
        {"TS from 10 s", probed("mpegts", 11.39, 4.01, 11.4, 4.0, 15.4), 11.4, 4.0, true},
        {"MPEG-PS from 0.54 s", probed("mpeg", 0.53, 4.008, 0.54, 3.92, 4.54), 0.54, 4.0, true},
        {"Matroska with 10 s more sound", probed("matroska,webm", 0.0, 14.021, 0.021, std::nullopt, 4.021), 0.021,
         4.0, true},
        {"Matroska from 1.44 s after a TS", probed("matroska,webm", 1.43, 5.44, 1.44, std::nullopt, 5.44), 1.44, 4.0,
         true},
        {"WMV: every stream has the file's duration", probed("asf", 0.0, 5.132, 0.523, 4.609, 4.523), 0.523, 4.0,
         true},
        {"Matroska to a pipe", probed("matroska,webm", 0.0, std::nullopt, 0.021, std::nullopt, 4.021), 0.021, 4.0,
         true},
        {"raw H.264: counted from 0", probed("h264", std::nullopt, std::nullopt, std::nullopt, std::nullopt, 4.0, 0.0),
         0.0, 4.0, true},
        {"raw MPEG-2: first picture read", probed("mpegvideo", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                  4.04, 0.04),
         0.04, 4.0, true},
        {"MPEG-1 with a bit-rate guess", probed("mpegvideo", std::nullopt, 7.6, std::nullopt, 7.6, 3.0, 0.0, true),
         0.0, 3.0, true},
        // Nothing could be read: the container's end stands in, unpromised.
        {"unread Matroska counts its duration from 0", probed("matroska,webm", 1.43, 5.44, 1.44, std::nullopt), 1.44,
         4.0, false},
        {"unread TS counts from its start", probed("mpegts", 11.39, 4.01, 11.4, std::nullopt), 11.4, 4.0, false},
        {"unread bit-rate guess is no end", probed("mpegvideo", std::nullopt, 7.6, std::nullopt, 7.6, std::nullopt,
                                                   std::nullopt, true),
         0.0, 0.0, false},
        {"MP4 without a stated video duration is read", probed(mov, 0.0, 6.0, 0.0, std::nullopt, 4.0), 0.0, 4.0,
         true},
        // Too large to read whole at load: the end guessed from what was read.
        {"raw H.264 read in part: the estimate, unpromised",
         estimated(probed("h264", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0.0), 40.0),
         0.0, 40.0, false},
        {"a container's end comes before an estimate",
         estimated(probed("mpegts", 11.39, 4.01, 11.4, std::nullopt), 30.0), 11.4, 4.0, false},
    };
    for (const ProbeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const FootageTimeline timeline = footageTimeline(c.probe);
        EXPECT_NEAR(timeline.start, c.start, 1e-9);
        EXPECT_NEAR(timeline.duration, c.duration, 1e-9);
        EXPECT_EQ(timeline.endExact, c.exact);
        EXPECT_NEAR(timeline.fileTime(1.0), c.start + 1.0, 1e-9);
        EXPECT_NEAR(timeline.footageTime(c.start), 0.0, 1e-9);
    }
}

TEST(FootageTimeline, OnlyTheFormatsThatStateAnExactVideoDurationSkipReadingTheEnd) {
    EXPECT_FALSE(endMustBeRead(probed("mov,mp4,m4a,3gp,3g2,mj2", 0.0, 4.0, 0.0, 4.0)));
    EXPECT_FALSE(endMustBeRead(probed("avi", 0.0, 4.0, 0.0, 4.0)));
    EXPECT_TRUE(endMustBeRead(probed("mov,mp4,m4a,3gp,3g2,mj2", 0.0, 4.0, 0.0, std::nullopt)));
    for (const char* format : {"asf", "mpegts", "mpeg", "matroska,webm", "h264", "mpegvideo", "m4v"})
        EXPECT_TRUE(endMustBeRead(probed(format, 0.0, 4.0, 0.0, 4.0))) << format;
}

// Where the load found no end that must be read, it is read after the load;
// where the format states it, or the load read it, nothing is left to read.
TEST(FootageTimeline, TheEndIsReadAfterTheLoadOnlyWhereTheLoadFoundNone) {
    const char* mov = "mov,mp4,m4a,3gp,3g2,mj2";
    const auto none = std::nullopt;
    struct Case {
        const char* name;
        FootageProbe probe;
        bool readAfterLoad;
    };
    const Case cases[] = {
        {"MP4 as stated", probed(mov, 0.0, 4.0, 0.0, 4.0), false},
        {"raw H.264 read whole", probed("h264", none, none, none, none, 4.0, 0.0), false},
        {"Matroska whose end was read", probed("matroska,webm", 0.0, 14.0, 0.021, none, 4.021), false},
        {"raw H.264 read in part", estimated(probed("h264", none, none, none, none, none, 0.0), 15.87), true},
        {"raw MPEG-2 read in part", estimated(probed("mpegvideo", none, none, none, none, none, 0.04), 9.0), true},
        {"unread Matroska: the container's end stands in", probed("matroska,webm", 1.43, 5.44, 1.44, none), true},
        {"unread bit-rate guess", probed("mpegvideo", none, 7.6, none, 7.6, none, none, true), true},
        {"MP4 without a stated video duration, unread", probed(mov, 0.0, 6.0, 0.0, none), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(endReadAfterLoad(c.probe), c.readAfterLoad) << c.name;
        // Until it is read the timeline's end is no promise.
        if (c.readAfterLoad) {
            EXPECT_FALSE(footageTimeline(c.probe).endExact) << c.name;
        }
    }
}

// A bare video stream's timestamps are counted from where reading starts:
// its end is read from the start, never from a seek near its end.
TEST(FootageTimeline, BareVideoStreamsAreTheElementaryOnes) {
    for (const char* format : {"h264", "hevc", "mpegvideo", "m4v"}) EXPECT_TRUE(isElementaryStream(format)) << format;
    for (const char* format : {"mov,mp4,m4a,3gp,3g2,mj2", "matroska,webm", "mpegts", "mpeg", "avi", "asf", "flv"})
        EXPECT_FALSE(isElementaryStream(format)) << format;
}

TEST(FootageTimeline, FrameRateAndRotationAreKeptInRange) {
    FootageProbe p = probed("avi", 0.0, 4.0, 0.0, 4.0);
    p.frameRate = 30000.0 / 1001;
    p.rotation = -90;
    FootageTimeline timeline = footageTimeline(p);
    EXPECT_NEAR(timeline.fps, 29.97, 0.001);
    EXPECT_EQ(timeline.rotation, 270);
    p.frameRate = 0;
    p.rotation = 540;
    timeline = footageTimeline(p);
    EXPECT_EQ(timeline.fps, 25);
    EXPECT_EQ(timeline.rotation, 180);
}

// Real files of each kind, opened as the program opens them.
struct FileCase {
    const char* name;
    std::string (*make)();
    // A stream with no timestamps of its own: FFmpeg's decoder and the
    // reading each place its pictures by a guess, a picture apart at most.
    double tolerance = 1e-3;
};

FootageTimeline timelineOf(const std::string& path) {
    AVFormatContext* input = nullptr;
    EXPECT_EQ(ofxFlimUtils::openAndProbeInput(&input, path), 0);
    if (!input) return {};
    const int video = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    FootageTimeline timeline;
    if (video >= 0) {
        const int64_t before = avio_tell(input->pb);
        timeline = FootageProber::timeline(input, video, path);
        // The caller's input reads on from where it stood.
        EXPECT_EQ(avio_tell(input->pb), before);
    }
    avformat_close_input(&input);
    return timeline;
}

// MP4 and MOV without an edit list, as screen recorders write them: the
// pictures start two B-picture delays (0.08 s) after the sound.
std::string latePictures(const std::string& extension) {
    return tf::make("late-pictures" + extension,
                    tf::join({tf::pictures(4), tf::tone(4), tf::h264Aac, {"-use_editlist", "0"}}));
}

const FileCase fileCases[] = {
    {"Mp4", tf::mp4},
    {"Mp4PicturesAfterTheSound", [] { return latePictures(".mp4"); }},
    {"MovPicturesAfterTheSound", [] { return latePictures(".mov"); }},
    {"TsFromTenSeconds", tf::tsFromTen},
    {"ProgramStream", tf::programStream},
    {"JoinedTs", tf::joinedTs},
    {"MatroskaWith10sMoreSound", [] { return tf::longerSound(".mkv", 10); }},
    {"MatroskaWith1sMoreSound", [] { return tf::longerSound(".mkv", 1); }},
    {"WebmWith1sMoreSound", [] { return tf::longerSound(".webm", 1); }},
    {"TsWith1sMoreSound", [] { return tf::longerSound(".ts", 1); }},
    {"SubtitleTo9s", tf::subtitleTo9s},
    {"MatroskaToAPipe", tf::matroskaPiped},
    {"WebmToAPipe", tf::webmPiped},
    {"RawH264", tf::rawH264},
    {"RawMpeg2", tf::rawMpeg2},
    {"MatroskaFromTsWithItsTimestamps", tf::matroskaFromTs},
    {"WmvPicturesAfterSound", tf::wmvLatePictures},
    {"Mpeg1WithALowStatedBitRate", tf::lowBitRateMpeg1, 0.041},
};

class FootageTimelineOfFile : public testing::TestWithParam<FileCase> {};

TEST_P(FootageTimelineOfFile, GivesWhereItsPicturesAreDecoded) {
    const FileCase& c = GetParam();
    const std::string path = c.make();
    const tf::DecodedPictures expected = tf::decodedPictures(path);
    ASSERT_GT(expected.count, 0);
    const FootageTimeline timeline = timelineOf(path);
    EXPECT_NEAR(timeline.start, expected.first, c.tolerance);
    EXPECT_NEAR(timeline.duration, expected.end - expected.first, c.tolerance)
        << "ffprobe: " << expected.count << " pictures from " << expected.first << " to " << expected.end;
    EXPECT_TRUE(timeline.endExact);
    EXPECT_NEAR(timeline.fps, 25, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Files, FootageTimelineOfFile, testing::ValuesIn(fileCases),
                         [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

// A stream that has to be read from its start is read only so far at load;
// past that its end is an estimate from the pictures per byte read.
TEST(FootageTimelineOfRawStream, ReadOnlyUpToTheLimitAndEstimatedBeyondIt) {
    const std::string path = tf::rawH264();
    const tf::DecodedPictures decoded = tf::decodedPictures(path);
    AVFormatContext* input = nullptr;
    ASSERT_EQ(ofxFlimUtils::openAndProbeInput(&input, path), 0);
    const int video = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    ASSERT_GE(video, 0);
    const int64_t size = avio_size(input->pb);
    const FootageProbe whole = FootageProber::probe(input, video, path);
    const FootageProbe part = FootageProber::probe(input, video, path, size / 2);
    avformat_close_input(&input);

    ASSERT_TRUE(whole.lastPictureEndRead.has_value());
    EXPECT_NEAR(*whole.lastPictureEndRead, decoded.end, 1e-3);
    EXPECT_FALSE(part.lastPictureEndRead.has_value()) << "read whole though limited to " << size / 2 << " bytes";
    ASSERT_TRUE(part.lastPictureEndEstimated.has_value());
    // A guess from bytes: the key picture at the start weighs more than the
    // others, so half the bytes hold less than half the time, but the guess
    // stays within a factor of two.
    EXPECT_GT(*part.lastPictureEndEstimated, decoded.first + 0.5 * (decoded.end - decoded.first))
        << "ffprobe: " << decoded.count << " pictures from " << decoded.first << " to " << decoded.end;
    EXPECT_LT(*part.lastPictureEndEstimated, decoded.first + 2.0 * (decoded.end - decoded.first));
    const FootageTimeline timeline = footageTimeline(part);
    EXPECT_FALSE(timeline.endExact);
    EXPECT_GT(timeline.duration, 0);
}

// Its end, where the last picture shows, read at load and read after the
// load alike: the last packets (a P-picture and two B-pictures, or a
// P-picture whose B-pictures were cut off) end where ffprobe ends.
TEST(FootageTimelineOfRawStream, EndsWhereItsLastPictureShowsWhicheverPictureComesLast) {
    struct Case {
        const char* name;
        int pictures;
    };
    for (const Case& c : {Case{"ending with B-pictures", 43}, Case{"ending with a P-picture", 44},
                          Case{"whole", 100}}) {
        SCOPED_TRACE(c.name);
        const std::string path = tf::cutRawMpeg2(c.pictures);
        const tf::DecodedPictures expected = tf::decodedPictures(path);
        ASSERT_EQ(expected.count, c.pictures);
        const FootageTimeline timeline = timelineOf(path);
        EXPECT_TRUE(timeline.endExact);
        EXPECT_NEAR(timeline.start, expected.first, 1e-3);
        EXPECT_NEAR(timeline.duration, expected.end - expected.first, 1e-3)
            << "ffprobe: " << expected.count << " pictures from " << expected.first << " to " << expected.end;

        AVFormatContext* input = nullptr;
        ASSERT_EQ(ofxFlimUtils::openAndProbeInput(&input, path), 0);
        const int video = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        const FootagePictureStream stream =
            FootageProber::pictureStream(input, video, path, FootageProber::probe(input, video, path));
        avformat_close_input(&input);
        const std::optional<double> end = FootageProber::readLastPictureEnd(stream, [] { return false; });
        ASSERT_TRUE(end.has_value());
        EXPECT_NEAR(*end, expected.end, 1e-3);
    }
}

}  // namespace
