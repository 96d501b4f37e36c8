#pragma once
// Footage whose times the program must read right, made with the ffmpeg
// command line once per build (64x36 at 25 fps, a few seconds): start
// offsets, sound longer than the pictures, files without a stated duration,
// raw streams and stated durations that are wrong. And where ffprobe decodes
// each file's pictures, to check the program against.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "TestWindow.h"

namespace timeline_footage {

inline std::string folder() {
    const std::string dir = std::string(VELMAR_BINARY_DIR) + "/test-fixtures/timeline";
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    return dir;
}

// Runs ffmpeg with args writing name (once per build, appearing whole);
// toStdout writes what ffmpeg sends to its standard output instead, as a
// file written to a pipe is.
inline std::string make(const std::string& name, const std::vector<std::string>& args, bool toStdout = false) {
    std::string recipe;
    for (const auto& a : args) recipe += a + '\n';
    const std::string path = folder() + "/" + std::to_string(std::hash<std::string>()(recipe)) + "-" + name;
    if (std::filesystem::exists(path)) return path;
    const std::string aside = folder() + "/" + std::to_string(getpid()) + "-partial-" + name;
    std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-v", "quiet", "-y"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string out;
    if (toStdout) {
        argv.push_back("pipe:1");
        EXPECT_EQ(testing_support::runCommand(argv, &out), 0);
        std::ofstream(aside, std::ios::binary) << out;
    } else {
        argv.push_back(aside);
        EXPECT_EQ(testing_support::runCommand(argv, &out), 0) << out;
    }
    std::filesystem::rename(aside, path);
    return path;
}

inline std::vector<std::string> pictures(double seconds) {
    return {"-f", "lavfi", "-i", "testsrc=size=64x36:rate=25:duration=" + std::to_string(seconds)};
}
inline std::vector<std::string> tone(double seconds) {
    return {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=" + std::to_string(seconds)};
}
inline std::vector<std::string> join(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}
const std::vector<std::string> h264Aac = {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"};
const std::vector<std::string> mpeg2Mp2 = {"-c:v", "mpeg2video", "-c:a", "mp2"};

// 4 s of pictures and sound as MP4: the reference the others are held to.
inline std::string mp4() { return make("ref.mp4", join({pictures(4), tone(4), h264Aac})); }
// The same as MPEG-TS with timestamps from 10 s on (pictures from 11.4 s).
inline std::string tsFromTen() {
    return make("from-ten.ts", join({pictures(4), tone(4), mpeg2Mp2, {"-output_ts_offset", "10"}}));
}
// MPEG-PS: pictures from 0.54 s, sound from 0.53 s, as that format has it.
inline std::string programStream() { return make("program.mpg", join({pictures(4), tone(4), mpeg2Mp2})); }
// Two 2-s MPEG-TS files with sound joined byte for byte (from 1.4 s, twice).
inline std::string joinedTs() {
    const std::string part = make("part.ts", join({pictures(2), tone(2), mpeg2Mp2}));
    const std::string path = folder() + "/joined-" + std::to_string(std::hash<std::string>()(part)) + ".ts";
    if (std::filesystem::exists(path)) return path;
    const std::string aside = folder() + "/" + std::to_string(getpid()) + "-partial-joined.ts";
    {
        std::ifstream in(part, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(aside, std::ios::binary) << bytes << bytes;
    }
    std::filesystem::rename(aside, path);
    return path;
}
// 4 s of pictures with `extra` seconds more sound, in a container that
// gives its video stream no duration (".mkv", ".webm", ".ts").
inline std::string longerSound(const std::string& extension, double extra) {
    const std::vector<std::string> codecs =
        extension == ".webm"  ? std::vector<std::string>{"-c:v", "libvpx", "-c:a", "libopus"}
        : extension == ".ts" ? mpeg2Mp2
                             : h264Aac;
    return make("longer-sound-" + std::to_string(int(extra * 10)) + extension,
                join({pictures(4), tone(4 + extra), codecs}));
}
// 6 s of pictures and sound with a subtitle shown until 9 s.
inline std::string subtitleTo9s() {
    const std::string srt = folder() + "/until-9s.srt";
    if (!std::filesystem::exists(srt)) std::ofstream(srt) << "1\n00:00:08,000 --> 00:00:09,000\nlate line\n\n";
    return make("subtitled.mkv", join({pictures(6), tone(6), {"-i", srt}, h264Aac, {"-c:s", "srt"}}));
}
// Matroska and WebM written to a pipe: no duration and no index.
inline std::string matroskaPiped() { return make("piped.mkv", join({pictures(4), tone(4), h264Aac, {"-f", "matroska"}}), true); }
inline std::string webmPiped() {
    return make("piped.webm", join({pictures(4), tone(4), {"-c:v", "libvpx", "-c:a", "libopus", "-f", "webm"}}), true);
}
// Raw video streams: no container, no timestamps of their own.
inline std::string rawH264() { return make("raw.h264", join({pictures(4), {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-f", "h264"}})); }
inline std::string rawMpeg2() { return make("raw.m2v", join({pictures(4), {"-c:v", "mpeg2video", "-f", "mpeg2video"}})); }
// A TS recording (from 1.4 s) remuxed to Matroska keeping its timestamps:
// Matroska's duration counts from 0.
inline std::string matroskaFromTs() {
    const std::string ts = make("recording.ts", join({pictures(4), tone(4), mpeg2Mp2}));
    return make("copyts.mkv", {"-copyts", "-i", ts, "-c", "copy"});
}
// WMV whose pictures start 0.5 s after its sound (0.52 s with ASF's rounding):
// ASF gives every stream the file's duration.
inline std::string wmvLatePictures() {
    return make("late-pictures.wmv",
                join({pictures(4), tone(4.6), {"-vf", "setpts=PTS+0.5/TB", "-c:v", "wmv2", "-c:a", "wmav2"}}));
}
// An MPEG-1 stream of 3 s whose header states 20 kbit/s, far below what it
// holds: FFmpeg's guess from it says 7.6 s.
inline std::string lowBitRateMpeg1() {
    return make("low-rate.m1v", join({pictures(3), {"-c:v", "mpeg1video", "-b:v", "20k", "-minrate", "20k",
                                                    "-maxrate", "20k", "-bufsize", "1000k", "-f", "mpeg1video"}}));
}

// Streams back to back, each part its number of times, as a recording cut
// and joined holds them (once per build, appearing whole).
inline std::string joinedStreams(const std::vector<std::pair<std::string, int>>& parts, const std::string& path) {
    if (std::filesystem::exists(path)) return path;
    const std::string aside = path + "." + std::to_string(getpid()) + "-partial";
    {
        std::ofstream out(aside, std::ios::binary);
        for (const auto& [part, copies] : parts) {
            std::ifstream in(part, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (int i = 0; i < copies; ++i) out << bytes;
        }
    }
    std::filesystem::rename(aside, path);
    return path;
}
// `copies` copies of a stream back to back.
inline std::string concatenated(const std::string& part, const std::string& name, int copies) {
    return joinedStreams({{part, copies}}, part + "." + std::to_string(copies) + "x-" + name);
}

// 2 s of 160x120 at 25 fps in raw H.264, padded with filler data to a
// constant bit rate ("24M").
inline std::string filledRawH264(const std::string& bitRate) {
    const std::string name = bitRate == "24M" ? "filled.h264" : "filled-" + bitRate + ".h264";
    return make(name, {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=2", "-c:v", "libx264", "-pix_fmt",
                       "yuv420p", "-g", "25", "-b:v", bitRate, "-minrate", bitRate, "-maxrate", bitRate, "-bufsize",
                       bitRate, "-x264-params", "nal-hrd=cbr:filler=1", "-f", "h264"});
}
// Raw streams larger than a load reads (32 MiB), made in seconds: a short
// stream copied back to back. H.264: 160x120 at 25 fps, 2 s padded with
// filler data to 24 Mbit/s (cheap to decode), 8 copies: 45.6 MB, 400
// pictures. MPEG-2: 320x240 of noise at the finest quantiser, 2 s, 10
// copies: about 40 MB, 500 pictures.
inline std::string largeRawH264() { return concatenated(filledRawH264("24M"), "large.h264", 8); }
// Raw H.264 whose first 32 MiB hold more pictures a byte than the rest, so a
// load guesses an end past the footage's: 12 s at 24 Mbit/s (36 MB), then
// 2 s at 96 Mbit/s (23 MB); 350 pictures, 14 s.
inline std::string rawH264GuessedPastItsEnd() {
    return joinedStreams({{filledRawH264("24M"), 6}, {filledRawH264("96M"), 1}},
                         folder() + "/guessed-past-its-end.h264");
}
inline std::string largeRawMpeg2() {
    const std::string part = make("noise.m2v", {"-f", "lavfi", "-i",
                                                "testsrc=size=320x240:rate=25:duration=2,noise=alls=60:allf=t",
                                                "-c:v", "mpeg2video", "-q:v", "1", "-qmin", "1", "-g", "25", "-f",
                                                "mpeg2video"});
    return concatenated(part, "large.m2v", 10);
}

// A raw MPEG-2 stream (160x120, 25 fps) with two B-pictures between its I-
// and P-pictures, cut after `pictures` packets: its I- and P-pictures carry
// no timestamp, and each shows after the B-pictures that follow it (43 ends
// with a P-picture and its two B-pictures, 44 with a P-picture whose
// B-pictures were cut off).
inline std::string cutRawMpeg2(int pictures) {
    const std::string whole = make("gop12-bf2.m2v", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=4",
                                                     "-c:v", "mpeg2video", "-g", "12", "-bf", "2", "-f", "mpeg2video"});
    return make("cut-" + std::to_string(pictures) + ".m2v",
                {"-i", whole, "-c", "copy", "-frames:v", std::to_string(pictures), "-f", "mpeg2video"});
}

// The video packets ffprobe reads from a file: one per picture in a raw stream.
inline int videoPackets(const std::string& path) {
    std::string out;
    EXPECT_EQ(testing_support::runCommand({"ffprobe", "-v", "error", "-select_streams", "v:0", "-count_packets",
                                           "-show_entries", "stream=nb_read_packets", "-of", "csv=p=0", path},
                                          &out),
              0)
        << out;
    return std::atoi(out.c_str());
}

// Where ffprobe decodes a file's pictures, in file seconds: the first
// picture's time, the end of the last (time plus duration), and how many.
// A picture without a time follows the one before it (the last picture
// drained from some decoders); pictures without any (a raw H.264 stream)
// count from 0 at 25 fps.
struct DecodedPictures {
    double first = 0, end = 0;
    int count = 0;
};

inline DecodedPictures decodedPictures(const std::string& path) {
    std::string out;
    EXPECT_EQ(testing_support::runCommand({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                           "frame=best_effort_timestamp_time,pkt_duration_time", "-of", "csv=p=0",
                                           path},
                                          &out),
              0)
        << out;
    DecodedPictures found;
    bool timed = false;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const size_t comma = line.find(',');
        if (comma == std::string::npos) continue;
        const std::string time = line.substr(0, comma);
        const std::string rest = line.substr(comma + 1);
        const double duration = rest.empty() || rest[0] == 'N' ? 0.04 : std::atof(rest.c_str());
        ++found.count;
        if (time.empty() || time[0] == 'N') {
            if (timed) found.end += duration;
            continue;
        }
        const double t = std::atof(time.c_str());
        found.first = timed ? std::min(found.first, t) : t;
        found.end = timed ? std::max(found.end, t + duration) : t + duration;
        timed = true;
    }
    if (!timed) found.end = found.count * 0.04;
    return found;
}

}  // namespace timeline_footage
