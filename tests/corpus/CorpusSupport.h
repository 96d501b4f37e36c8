#pragma once
// The bad-input corpus made by tests/corpus/make-corpus, what each file is
// expected to do, and the checks every render of one must pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "TestWindow.h"
#include "TranscoderFixtures.h"

namespace corpus {

// Plays: the file plays and renders in every kind. Refused: it never loads,
// and the reason is given. Either: what FFmpeg makes of it may change between
// versions; whichever happens must be one of the two, done properly.
enum class Outcome { Plays, Refused, Either };

struct Entry {
    const char* file;
    Outcome outcome;
    // Pictures that change size or format part-way are dropped: only the
    // pictures of the first size count.
    bool firstSizeOnly = false;
};

inline const std::vector<Entry>& entries() {
    static const std::vector<Entry> list = {
        {"plain.mp4", Outcome::Plays},
        {"zero-length.mp4", Outcome::Refused},
        {"text-renamed.mp4", Outcome::Refused},
        {"truncated-half.mp4", Outcome::Either},
        {"truncated-no-index.mp4", Outcome::Refused},
        {"corrupt-middle.mp4", Outcome::Either},
        {"corrupt-header.mp4", Outcome::Either},
        {"odd-size-321x241.mp4", Outcome::Plays},
        {"tiny-2x2.mkv", Outcome::Plays},
        {"fps10.mp4", Outcome::Plays},
        {"fps60.mp4", Outcome::Plays},
        {"fps-ntsc.mp4", Outcome::Plays},
        {"variable-rate.mkv", Outcome::Plays},
        {"uhd-4k.mp4", Outcome::Plays},
        {"full-range.mp4", Outcome::Plays},
        {"ten-bit.mp4", Outcome::Plays},
        {"rotated.mp4", Outcome::Plays},
        {"no-audio.mp4", Outcome::Plays},
        {"mono-44100.mp4", Outcome::Plays},
        {"six-channels.mp4", Outcome::Plays},
        {"audio-192k.mov", Outcome::Plays},
        {"audio-shorter.mp4", Outcome::Plays},
        {"audio-late.mp4", Outcome::Plays},
        {"audio-only.m4a", Outcome::Refused},
        {"audio-only.wav", Outcome::Refused},
        {"ts-start-offset.ts", Outcome::Plays},
        {"size-change.ts", Outcome::Plays, true},
        {"format-change.ts", Outcome::Plays, true},
        {"prores.mov", Outcome::Plays},
        {"wmv2.wmv", Outcome::Plays},
        {"mjpeg.avi", Outcome::Plays},
        {"vp9.webm", Outcome::Plays},
        {"animation-alpha.mov", Outcome::Plays},
        {"animated.gif", Outcome::Plays},
        {"timecode-track.mov", Outcome::Plays},
        {"still.png", Outcome::Either},
        {"still.jpg", Outcome::Either},
        {"playlist-local.m3u8", Outcome::Either},
        {"concat-local.ffconcat", Outcome::Either},
        {"concat-escape.ffconcat", Outcome::Either},
    };
    return list;
}

// Messages name the file.
inline void PrintTo(const Entry& entry, std::ostream* out) { *out << entry.file; }

// The files that name http://127.0.0.1:<port>/ (make-corpus --network).
inline const std::vector<std::string>& networkFiles() {
    static const std::vector<std::string> list = {"playlist-network.m3u8", "playlist-network.m3u",
                                                  "concat-network.ffconcat", "playlist-network.smil"};
    return list;
}

// The corpus of this build, made once by the corpus_make test.
inline std::string folder() { return std::string(VELMAR_BINARY_DIR) + "/test-fixtures/corpus"; }
inline std::string pathOf(const std::string& file) { return folder() + "/" + file; }
inline std::string script() { return std::string(VELMAR_SOURCE_DIR) + "/tests/corpus/make-corpus"; }

// A test name from a file name: letters and digits only.
inline std::string testName(const std::string& file) {
    std::string name;
    for (char c : file) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

using SteadyClock = std::chrono::steady_clock;

// Seconds a render or a playback may take before it counts as hung: generous,
// for the sanitizer build on a busy machine.
constexpr double kDeadlineSeconds = 240;

// ---- checking a render --------------------------------------------------

// ffprobe on a file that may well be broken: its output, empty on failure.
inline std::string probeQuietly(const std::string& path, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"ffprobe", "-v", "quiet"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(path);
    std::string out;
    if (testing_support::runCommand(argv, &out) != 0) return "";
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// The input's pictures: each one's "width,height,format" in decoding order.
// Whether ffprobe reads a display matrix that turns the pictures by a
// quarter (the program then shows and renders them at the turned size).
inline bool turnedAQuarter(const std::string& path) {
    const std::string rotation = probeQuietly(
        path, {"-select_streams", "v:0", "-show_entries", "stream_side_data=rotation", "-of", "csv=p=0"});
    const int degrees = std::abs(std::atoi(rotation.c_str()));
    return degrees % 180 == 90;
}

// Each picture's "width,height,pix_fmt" at the size it is shown.
inline std::vector<std::string> inputPictures(const std::string& path) {
    const bool turned = turnedAQuarter(path);
    std::vector<std::string> pictures;
    for (const std::string& line : transcoder_fixtures::lines(probeQuietly(
             path, {"-select_streams", "v:0", "-show_entries", "frame=width,height,pix_fmt", "-of", "csv=p=0"}))) {
        // Side data may follow the three fields on some lines.
        size_t end = 0;
        for (int field = 0; field < 3 && end != std::string::npos; ++field) end = line.find(',', end ? end + 1 : 0);
        std::string picture = line.substr(0, end);
        const size_t comma = picture.find(',');
        const size_t second = picture.find(',', comma + 1);
        if (turned && comma != std::string::npos && second != std::string::npos)
            picture = picture.substr(comma + 1, second - comma - 1) + "," + picture.substr(0, comma) +
                      picture.substr(second);
        pictures.push_back(picture);
    }
    return pictures;
}

// Seconds as ffprobe prints them; -1 where it knows none.
inline double secondsIn(const std::string& text) {
    return text.empty() || text == "N/A" ? -1 : std::atof(text.c_str());
}

inline double durationOf(const std::string& path, const std::string& stream) {
    return secondsIn(
        probeQuietly(path, {"-select_streams", stream, "-show_entries", "stream=duration", "-of", "csv=p=0"}));
}

// What one ffprobe run reads of a render: the counted pictures and the size
// of the first video stream, and each track's length (-1 where missing).
struct Probed {
    int frames = -1;
    std::string size;  // "width,height"
    double videoSeconds = -1, soundSeconds = -1;
};

inline Probed probeRender(const std::string& path) {
    Probed probed;
    for (const std::string& line : transcoder_fixtures::lines(probeQuietly(
             path, {"-count_frames", "-show_entries", "stream=codec_type,width,height,duration,nb_read_frames", "-of",
                    "csv=p=0"}))) {
        // Video: video,width,height,duration,frames. Sound: audio,duration,frames.
        std::vector<std::string> fields;
        for (size_t start = 0;;) {
            const size_t comma = line.find(',', start);
            fields.push_back(line.substr(start, comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        if (fields.size() >= 5 && fields[0] == "video" && probed.frames < 0) {
            probed.size = fields[1] + "," + fields[2];
            probed.videoSeconds = secondsIn(fields[3]);
            probed.frames = std::atoi(fields[4].c_str());
        } else if (fields.size() >= 3 && fields[0] == "audio" && probed.soundSeconds < 0) {
            probed.soundSeconds = secondsIn(fields[1]);
        }
    }
    return probed;
}

enum class Kind { Mp4, Mov, Tiff };
inline const char* nameOf(Kind kind) { return kind == Kind::Mp4 ? "MP4" : kind == Kind::Mov ? "MOV" : "TIFF"; }

struct Rendered {
    bool loaded = false;
    bool finished = false;  // the render ended by itself within the deadline
    std::string error;
    int frames = 0;
    std::string output;
};

inline int evenAbove(int n) { return (n + 1) / 2 * 2; }

// What a finished render wrote matches what it said and what the footage holds.
inline void checkOutput(const Rendered& rendered, Kind kind, const std::vector<std::string>& pictures, const Entry& entry,
                 double inputSoundSeconds) {
    SCOPED_TRACE(nameOf(kind));
    ASSERT_FALSE(pictures.empty());
    int width = 0, height = 0;
    ASSERT_EQ(std::sscanf(pictures.front().c_str(), "%d,%d", &width, &height), 2) << pictures.front();
    if (entry.outcome == Outcome::Plays) {
        const int expected =
            entry.firstSizeOnly
                ? int(std::count(pictures.begin(), pictures.end(), pictures.front()))
                : int(pictures.size());
        EXPECT_EQ(rendered.frames, expected) << "pictures rendered against pictures in the footage";
    }
    EXPECT_GT(rendered.frames, 0);
    if (kind == Kind::Tiff) {
        int files = 0;
        for (const auto& item : std::filesystem::directory_iterator(rendered.output))
            files += item.path().extension() == ".tiff";
        EXPECT_EQ(files, rendered.frames);
        const std::string first = rendered.output + "/out_00000.tiff";
        const auto size = transcoder_fixtures::lines(probeQuietly(
            first, {"-select_streams", "v:0", "-show_entries", "stream=width,height", "-of", "csv=p=0"}));
        ASSERT_EQ(size.size(), 1u) << first;
        EXPECT_EQ(size[0], std::to_string(width) + "," + std::to_string(height));
        return;
    }
    const Probed probed = probeRender(rendered.output);
    EXPECT_EQ(probed.frames, rendered.frames);
    // H.264 in 4:2:0 takes even sizes: a picture is grown by its last column or row.
    const int outWidth = kind == Kind::Mp4 ? evenAbove(width) : width;
    const int outHeight = kind == Kind::Mp4 ? evenAbove(height) : height;
    EXPECT_EQ(probed.size, std::to_string(outWidth) + "," + std::to_string(outHeight));
    const double videoSeconds = probed.videoSeconds;
    const double soundSeconds = probed.soundSeconds;
    ASSERT_GT(videoSeconds, 0);
    ASSERT_GT(soundSeconds, 0) << "a render always has a sound track";
    if (entry.outcome != Outcome::Plays) return;
    // The sound runs as long as the pictures, or as the footage's own sound
    // where that runs on: within one AAC frame and one picture.
    const double tolerance = 1024.0 / 44100 + videoSeconds / std::max(1, rendered.frames) + 1e-3;
    EXPECT_GT(soundSeconds, videoSeconds - tolerance);
    EXPECT_LT(soundSeconds, std::max(videoSeconds, inputSoundSeconds) + tolerance);
}

}  // namespace corpus
