// Files the footage player refuses, each with the reason it found; and
// footage reached through a named pipe, which is read once or not at all.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "FootageProber.h"
#include "FootageRefusal.h"
#include "LogCapture.h"
#include "PipeWriter.h"
#include "ThreadStartFault.h"
#include "TimelineFootage.h"
#include "VideoPlayerSupport.h"
#include "ofxFlimUtils.h"

namespace {

namespace tf = timeline_footage;

std::string soundOnlyMp3() { return tf::make("sound-only.mp3", tf::join({tf::tone(2), {"-c:a", "libmp3lame"}})); }

// Sound with an album cover: a video stream of one still picture.
std::string mp3WithCover() {
    return tf::make("with-cover.mp3",
                    tf::join({tf::tone(2),
                              {"-f", "lavfi", "-i", "testsrc=size=64x64:rate=1:duration=1", "-map", "0:a", "-map",
                               "1:v", "-c:a", "libmp3lame", "-c:v", "mjpeg", "-frames:v", "1", "-disposition:v:0",
                               "attached_pic"}}));
}

// A recording cut off before its index (written last) was: the first half
// of an MP4.
std::string mp4WithoutIndex(const testing_support::TempDir& dir) {
    const std::string whole = tf::make("indexed-last.mp4", tf::join({tf::pictures(4), tf::h264Aac}));
    std::ifstream in(whole, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string cut = dir.file("cut-off.mp4");
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    return cut;
}

std::string still(const testing_support::TempDir& dir) {
    const std::string path = dir.file("still.png");
    EXPECT_EQ(testing_support::runCommand({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                           "testsrc=size=64x36:rate=1:duration=1", "-frames:v", "1", path}),
              0);
    return path;
}

// Matroska written to a pipe, a few megabytes: more than a pipe holds and
// than reading its stream information takes, so its writer is still writing
// when a second reader could open the pipe.
std::string largePipedMatroska() {
    return tf::make("piped-large.mkv",
                    {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=8", "-c:v", "libx264", "-preset",
                     "ultrafast", "-qp", "0", "-pix_fmt", "yuv444p", "-f", "matroska"},
                    true);
}

std::uintmax_t sizeOf(const std::string& path) { return std::filesystem::file_size(path); }

struct RefusalCase {
    const char* name;
    std::function<std::string(const testing_support::TempDir&)> make;
    FootageRefusal reason;
};

// What the media layer found, for the files the program cannot take; a
// still picture is no refusal (it loads as one picture).
TEST(FootageRefusal, EachFileThePlayerCannotTakeGivesItsReason) {
    testing_support::TempDir dir;
    const RefusalCase cases[] = {
        {"sound-only MP3", [](const auto&) { return soundOnlyMp3(); }, FootageRefusal::NoPictures},
        {"MP3 with a cover picture", [](const auto&) { return mp3WithCover(); }, FootageRefusal::StillCoverPicture},
        {"MP4 whose index was never written", mp4WithoutIndex, FootageRefusal::Incomplete},
        {"text named .mp4",
         [](const auto& d) {
             std::ofstream(d.file("notes.mp4")) << "not a video";
             return d.file("notes.mp4");
         },
         FootageRefusal::NotFootage},
        {"folder", [](const auto& d) { return d.path(); }, FootageRefusal::NotAFile},
        {"missing file", [](const auto& d) { return d.file("gone.mp4"); }, FootageRefusal::CannotOpen},
        {"still PNG", still, FootageRefusal::None},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        player_support::ManualPlayer manual;
        const std::string path = c.make(dir);
        const bool loaded = manual.load(path);
        EXPECT_EQ(loaded, c.reason == FootageRefusal::None);
        EXPECT_EQ(int(manual.player.getRefusal()), int(c.reason)) << path;
    }
}

// A 25-fps MPEG-TS recording of `seconds` with sound, timed from `offset`
// s plus ffmpeg's own 1.4 s, written after the one at `first` byte for
// byte, as `cat` joins two recordings.
std::string joinedAfter(const std::string& first, double seconds, double offset) {
    const std::string second = tf::make(
        "part-" + std::to_string(offset) + ".ts",
        tf::join({tf::pictures(seconds), tf::tone(seconds), tf::mpeg2Mp2, {"-output_ts_offset", std::to_string(offset)}}));
    return tf::joinedStreams({{first, 1}, {second, 1}},
                             second + ".after-" + std::filesystem::path(first).filename().string());
}

std::string recordingTs(double seconds, double offset) {
    return tf::make("recording-" + std::to_string(seconds) + "-" + std::to_string(offset) + ".ts",
                    tf::join({tf::pictures(seconds), tf::tone(seconds), tf::mpeg2Mp2,
                              {"-output_ts_offset", std::to_string(offset)}}));
}

// Whether ffprobe finds a video packet decoded before the one read before it.
bool decodingTimesStepBack(const std::string& path) {
    std::string out;
    EXPECT_EQ(testing_support::runCommand({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                           "packet=dts_time", "-of", "csv=p=0", path},
                                          &out),
              0);
    std::istringstream lines(out);
    double latest = -1e9;
    bool stepsBack = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == 'N') continue;
        const double t = std::atof(line.c_str());
        stepsBack = stepsBack || t < latest;
        latest = std::max(latest, t);
    }
    return stepsBack;
}

// Recordings joined end to end whose times start again part way have no one
// timeline to show and render them by: refused, saying so, whether the
// second lies before the first or overlaps it; joined with times that go on,
// they load.
TEST(FootageRefusal, RecordingsJoinedWithTimesThatStartAgainAreRefusedSayingSo) {
    struct Case {
        const char* name;
        std::string (*make)();
        FootageRefusal reason;
    };
    const Case cases[] = {
        {"the second timed before the first", [] { return joinedAfter(recordingTs(2, 10), 2, 0); },
         FootageRefusal::TimesStepBack},
        {"the second overlapping the first", [] { return joinedAfter(recordingTs(4, 0), 2, 1); },
         FootageRefusal::TimesStepBack},
        {"the second timed after the first", [] { return joinedAfter(recordingTs(2, 0), 2, 2); },
         FootageRefusal::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.make();
        EXPECT_EQ(decodingTimesStepBack(path), c.reason != FootageRefusal::None) << "as ffprobe reads " << path;
        player_support::ManualPlayer manual;
        EXPECT_EQ(manual.load(path), c.reason == FootageRefusal::None);
        EXPECT_EQ(int(manual.player.getRefusal()), int(c.reason)) << path;
    }
}

// A join the last packets read at load show is one, though the reading from
// the start stops before it.
TEST(FootageRefusal, AJoinInTheLastPacketsIsFoundThoughTheReadingFromTheStartStopsShort) {
    // The second (9.4 s to 10.4 s) overlaps the first's last two seconds.
    const std::string path = joinedAfter(recordingTs(10, 0), 1, 8);
    ASSERT_TRUE(decodingTimesStepBack(path)) << "as ffprobe reads " << path;
    AVFormatContext* input = nullptr;
    ASSERT_EQ(ofxFlimUtils::openAndProbeInput(&input, path), 0);
    ofxFlimInputPtr opened(input);
    const int video = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    ASSERT_GE(video, 0);
    // Half the file: the last packets from three seconds before the end
    // fit, and the reading from the start stops at the first's middle.
    const int64_t size = avio_size(input->pb);
    const FootageProbe probe = FootageProber::probe(input, video, path, size / 2);
    EXPECT_TRUE(probe.timesStepBack) << "read " << size / 2 << " of " << size << " bytes";
}

// A load that takes its file forgets the reason of the one refused before.
TEST(FootageRefusal, ALoadThatTakesItsFileClearsTheReason) {
    player_support::ManualPlayer manual;
    EXPECT_FALSE(manual.load(soundOnlyMp3()));
    EXPECT_EQ(int(manual.player.getRefusal()), int(FootageRefusal::NoPictures));
    EXPECT_TRUE(manual.load(tf::mp4()));
    EXPECT_EQ(int(manual.player.getRefusal()), int(FootageRefusal::None));
}

// With no thread to decode on (the process is at its limit) the footage is
// refused for that, said in the log, not for anything in the file, which
// loads once threads are to be had again.
TEST(FootageRefusal, WithoutADecoderThreadTheLoadFailsSayingWhy) {
    player_support::glWindow();
    const std::string footage = tf::mp4();
    ofxFlimVideoPlayer player;
    {
        testing_support::FailingThreadStarts failing({"footage decoder"});
        testing_support::LogCapture log;
        EXPECT_FALSE(player.load(footage, true));
        EXPECT_EQ(failing.count(), 1);
        EXPECT_TRUE(log.containsAtLeast(OF_LOG_ERROR,
                                        "cannot start the footage decoder thread: Resource temporarily unavailable"))
            << log.text();
    }
    EXPECT_EQ(int(player.getRefusal()), int(FootageRefusal::NoDecoderThread));
    EXPECT_FALSE(player.isLoaded());
    EXPECT_EQ(player.getDurationMs(), 0);

    EXPECT_TRUE(player.load(footage, true));
    EXPECT_TRUE(player.isLoaded());
    EXPECT_EQ(int(player.getRefusal()), int(FootageRefusal::None));
    player.unload();
}

// The player never opens a pipe: its file is refused as not a file, and
// every byte is left for a reader that opens the pipe after it.
TEST(FootageThroughAPipe, IsRefusedAsNotAFileWithoutBeingOpened) {
    testing_support::TempDir dir;
    const std::string pipe = dir.file("footage.mkv");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string file = largePipedMatroska();
    testing_support::PipeWriter writer(file, pipe);
    {
        player_support::ManualPlayer manual;
        EXPECT_FALSE(manual.load(pipe));
        EXPECT_EQ(int(manual.player.getRefusal()), int(FootageRefusal::NotAFile));
    }
    EXPECT_EQ(testing_support::readWhatIsLeft(pipe, writer).size(), sizeOf(file)) << "bytes left in the pipe after the load";
}

// The timeline's prober, given an input opened on a pipe, opens nothing
// again: every picture stays for that input, and no end is claimed.
TEST(FootageThroughAPipe, TheProberLeavesEveryPictureToTheOneInput) {
    testing_support::TempDir dir;
    const std::string pipe = dir.file("footage.mkv");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string file = largePipedMatroska();
    const tf::DecodedPictures expected = tf::decodedPictures(file);
    ASSERT_GT(expected.count, 0);
    testing_support::PipeWriter writer(file, pipe);

    AVFormatContext* input = nullptr;
    ASSERT_EQ(ofxFlimUtils::openAndProbeInput(&input, pipe), 0);
    ofxFlimInputPtr opened(input);
    const int video = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    ASSERT_GE(video, 0);
    const FootageProbe probe = FootageProber::probe(input, video, pipe);
    EXPECT_FALSE(probe.lastPictureEndRead.has_value())
        << "an end read by a second reader: " << probe.lastPictureEndRead.value_or(-1);
    EXPECT_FALSE(footageTimeline(probe).endExact);

    // The packets the stream information read ahead are handed out first.
    int pictures = 0;
    ofxFlimPacketPtr packet(av_packet_alloc());
    while (av_read_frame(input, packet.get()) >= 0) {
        if (packet->stream_index == video) ++pictures;
        av_packet_unref(packet.get());
    }
    EXPECT_EQ(pictures, expected.count) << "the input read " << pictures << " of the " << expected.count
                                        << " pictures ffprobe finds in the file";
}

TEST(FootageRefusal, OnlyARegularFileIsOne) {
    testing_support::TempDir dir;
    const std::string pipe = dir.file("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string link = dir.file("link.mp4");
    std::filesystem::create_symlink(tf::mp4(), link);
    EXPECT_TRUE(isRegularFile(tf::mp4()));
    EXPECT_TRUE(isRegularFile(link));
    EXPECT_FALSE(isRegularFile(pipe));
    EXPECT_FALSE(isRegularFile(dir.path()));
    EXPECT_FALSE(isRegularFile("/dev/null"));
    EXPECT_FALSE(isRegularFile(dir.file("missing")));
}

}  // namespace
