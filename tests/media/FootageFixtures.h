#pragma once
// Footage made with the ffmpeg command line, once per test process. Pictures
// are index-coded: picture n has red 8n mod 256 and blue 8 * (n / 32), green
// 200 in the top half and 40 in the bottom half.
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <cstdio>
#include <functional>

#include "MediaFixtures.h"

namespace footage_fixtures {

// Footage is kept in the build folder between test processes (each test runs
// in its own process); a file appears under its name only once it is whole.
inline std::string make(const std::string& name, const std::vector<std::string>& args) {
    // A folder per command line, so a changed recipe never finds an old file.
    std::string recipe;
    for (const auto& arg : args) recipe += arg + '\n';
    const std::string folder =
        std::string(VELMAR_BINARY_DIR) + "/test-fixtures/footage/" + std::to_string(std::hash<std::string>{}(recipe));
    const std::string path = folder + "/" + name;
    if (access(path.c_str(), R_OK) == 0) return path;
    testing_support::runCommand({"mkdir", "-p", folder});
    const std::string partial = folder + "/part-" + std::to_string(getpid()) + "-" + name;
    std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-v", "error", "-y"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(partial);
    std::string output;
    const int status = testing_support::runCommand(argv, &output);
    EXPECT_EQ(status, 0) << output;
    std::rename(partial.c_str(), path.c_str());
    return path;
}

inline std::string indexSource(int fps, double seconds, const std::string& size = "321x241") {
    return "color=c=black:s=" + size + ":r=" + std::to_string(fps) + ":d=" + std::to_string(seconds) +
           ",format=rgb24,geq=r=mod(8*N\\,256):g=if(lt(Y\\,H/2)\\,200\\,40):b=8*floor(N/32)";
}

// Steady sound: left 0.5, right -0.25 (exact in 16 bits).
inline std::string steadySound(int rate, double seconds) {
    return "aevalsrc=exprs=0.5|-0.25:s=" + std::to_string(rate) + ":d=" + std::to_string(seconds);
}

// H.264 4:4:4 (odd sizes), a key picture every second, pictures only.
inline std::string silent(int fps, double seconds = 2) {
    const std::string name = "silent-" + std::to_string(fps) + "-" + std::to_string(static_cast<int>(seconds * 10)) + ".mkv";
    return make(name, {"-f", "lavfi", "-i", indexSource(fps, seconds), "-c:v", "libx264", "-preset",
                                       "ultrafast", "-pix_fmt", "yuv444p", "-g", std::to_string(fps), "-an"});
}

// The same with steady 16-bit stereo sound at 48 kHz.
inline std::string withSound(int fps, double seconds = 2) {
    const std::string name = "sound-" + std::to_string(fps) + "-" + std::to_string(static_cast<int>(seconds * 10)) + ".mkv";
    return make(name, {"-f", "lavfi", "-i", indexSource(fps, seconds), "-f", "lavfi", "-i",
                                       steadySound(48000, seconds), "-c:v", "libx264", "-preset", "ultrafast",
                                       "-pix_fmt", "yuv444p", "-g", std::to_string(fps), "-c:a", "pcm_s16le",
                                       "-shortest"});
}

// Long GOP with B-pictures: a single key picture at the start.
inline std::string longGop() {
    return make("long-gop.mp4", {"-f", "lavfi", "-i", indexSource(25, 3, "320x240"), "-c:v", "libx264",
                                                 "-preset", "ultrafast", "-tune", "zerolatency", "-x264-params",
                                                 "bframes=3:b-adapt=0:keyint=250:min-keyint=250:scenecut=0",
                                                 "-pix_fmt", "yuv420p", "-an"});
}

inline std::string mpeg2() {
    return make("mpeg2.mpg", {"-f", "lavfi", "-i", indexSource(25, 3, "320x240"), "-c:v",
                                              "mpeg2video", "-q:v", "2", "-g", "30", "-bf", "2", "-an"});
}

// MPEG-TS starts its timestamps at an offset; this one also has sound.
inline std::string transportStream() {
    return make("offset.ts", {"-f", "lavfi", "-i", indexSource(25, 3), "-f", "lavfi", "-i",
                                              steadySound(48000, 3), "-c:v", "libx264", "-preset", "ultrafast",
                                              "-pix_fmt", "yuv444p", "-g", "25", "-c:a", "mp2", "-output_ts_offset",
                                              "10", "-shortest"});
}

}  // namespace footage_fixtures

namespace footage_fixtures {

// Two MPEG-TS parts joined byte for byte: the second changes the picture
// size (or only the pixel format) one second in.
inline std::string joined(const std::string& name, const std::string& secondSize, const std::string& secondFormat) {
    const std::string first = make(
        name + "-a.ts", {"-f", "lavfi", "-i", indexSource(25, 1, "320x240"), "-c:v", "libx264", "-preset",
                         "ultrafast", "-pix_fmt", "yuv420p", "-g", "25", "-an"});
    const std::string second = make(
        name + "-b.ts", {"-f", "lavfi", "-i", indexSource(25, 1, secondSize), "-c:v", "libx264", "-preset",
                         "ultrafast", "-pix_fmt", secondFormat, "-g", "25", "-an", "-output_ts_offset", "1"});
    return make(name + ".ts", {"-i", "concat:" + first + "|" + second, "-c", "copy"});
}

inline std::string sizeChange() { return joined("size-change", "160x120", "yuv420p"); }
inline std::string formatChange() { return joined("format-change", "320x240", "yuv444p"); }

// Pictures wider than any texture may be.
inline std::string tooWide() {
    return make("too-wide.mkv", {"-f", "lavfi", "-i", "color=s=8200x16:d=0.2:r=25", "-c:v", "libx264",
                                                 "-preset", "ultrafast"});
}

// 1920 x 1080 at 25 fps with AAC sound.
inline std::string fullHd() {
    return make("full-hd.mp4", {"-f", "lavfi", "-i", "testsrc=size=1920x1080:rate=25:duration=0.2",
                                                "-f", "lavfi", "-i", steadySound(48000, 0.2), "-c:v", "mpeg4", "-c:a",
                                                "aac", "-shortest"});
}

}  // namespace footage_fixtures

namespace footage_fixtures {

// One flat colour (red 128, green 64, blue 32) at a size below what FFmpeg's
// scaler handles without spilling over ("1:1", "2:2", "3:1").
inline std::string tiny(const std::string& size) {
    std::string name = "tiny-" + size + ".mkv";
    name[name.find(':')] = 'x';
    // 4:2:0 where the size allows it, as most footage is.
    const bool even = size == "2:2";
    return make(name, {"-f", "lavfi", "-i", "color=c=0x804020:s=16x16:r=25:d=0.4", "-vf", "scale=" + size, "-c:v",
                       "libx264", "-preset", "ultrafast", "-pix_fmt", even ? "yuv420p" : "yuv444p"});
}

// A few seconds with a single key picture (one every 10 s), index-coded, with sound.
inline std::string sparseKeys(int seconds = 5) {
    return make("sparse-keys-" + std::to_string(seconds) + ".mov",
                                   {"-f", "lavfi", "-i", indexSource(25, seconds, "160x120"), "-f", "lavfi", "-i",
                                    steadySound(48000, seconds), "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt",
                                    "yuv420p", "-g", "250", "-keyint_min", "250", "-sc_threshold", "0", "-c:a",
                                    "pcm_s16le", "-shortest"});
}

// Three seconds of pictures with one second of sound.
inline std::string shortSound() {
    return make("short-sound.mkv", {"-f", "lavfi", "-i", indexSource(25, 3, "160x120"), "-f", "lavfi", "-i",
                                    steadySound(48000, 1), "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt",
                                    "yuv444p", "-g", "25", "-c:a", "pcm_s16le"});
}

}  // namespace footage_fixtures

namespace footage_fixtures {

// One column of ffprobe's line per decoded picture of the first video stream.
inline std::string probedPictureColumn(const std::string& path, const std::string& entry) {
    std::string output;
    EXPECT_EQ(testing_support::runCommand({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                           "frame=" + entry, "-of", "csv=p=0", path},
                                          &output),
              0)
        << output;
    return output;
}

// The pictures' start times in ms, in the order shown, as ffprobe reads them.
inline std::vector<int64_t> pictureTimesMs(const std::string& path) {
    const std::string output = probedPictureColumn(path, "pts_time");
    std::vector<int64_t> times;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) times.push_back(std::llround(std::stod(line) * 1000));
    return times;
}

}  // namespace footage_fixtures

namespace footage_fixtures {

// Where the decoder puts each picture out, in ms of file time, in the order
// shown, as ffprobe decodes them (its best effort times). A picture without a
// time follows the one before by a picture at fps (the last picture drained
// from some decoders); a stream without any (raw H.264) counts from 0.
inline std::vector<int64_t> decodedPictureTimesMs(const std::string& path, double fps) {
    const std::string output = probedPictureColumn(path, "best_effort_timestamp_time");
    std::vector<int64_t> times;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        const bool timed = line[0] != 'N';
        const int64_t previous = times.empty() ? -std::llround(1000 / fps) : times.back();
        times.push_back(timed ? std::llround(std::stod(line) * 1000) : previous + std::llround(1000 / fps));
    }
    return times;
}

// Index-coded footage at 25 fps (160x120) in the formats whose seeks once
// showed nothing: a raw H.264 stream (no timestamps at all, B-pictures, a key
// picture each second), H.264 TS with one key picture, FLV, and MPEG-4 Part 2
// with B-pictures in AVI.
inline std::string rawH264(const std::string& extension = ".h264") {
    return make("raw" + extension, {"-f", "lavfi", "-i", indexSource(25, 4, "160x120"), "-c:v", "libx264", "-preset",
                                    "veryfast", "-bf", "2", "-g", "25", "-keyint_min", "25", "-sc_threshold", "0",
                                    "-pix_fmt", "yuv420p", "-f", "h264"});
}
inline std::string tsOneKeyPicture() {
    return make("one-key.ts", {"-f", "lavfi", "-i", indexSource(25, 3, "160x120"), "-c:v", "libx264", "-preset",
                               "veryfast", "-bf", "2", "-g", "250", "-keyint_min", "250", "-sc_threshold", "0",
                               "-pix_fmt", "yuv420p"});
}
inline std::string flv() {
    return make("clip.flv", {"-f", "lavfi", "-i", indexSource(25, 3, "160x120"), "-c:v", "libx264", "-preset",
                             "veryfast", "-bf", "2", "-g", "25", "-pix_fmt", "yuv420p"});
}
inline std::string aviWithBPictures() {
    return make("b-pictures.avi", {"-f", "lavfi", "-i", indexSource(25, 3, "160x120"), "-c:v", "mpeg4", "-q:v", "2",
                                   "-bf", "2", "-g", "25"});
}

}  // namespace footage_fixtures

namespace footage_fixtures {

// Index-coded pictures as indexSource makes them, at a rate as FFmpeg reads
// it ("25", "30000/1001").
inline std::string indexPictures(const std::string& rate, double seconds, const std::string& size) {
    return "color=c=black:s=" + size + ":r=" + rate + ":d=" + std::to_string(seconds) +
           ",format=rgb24,geq=r=mod(8*N\\,256):g=if(lt(Y\\,H/2)\\,200\\,40):b=8*floor(N/32)";
}

// The number each index-coded picture carries, in the order the ffmpeg
// command line shows them (a picture its decoder loses is missing here too).
inline std::vector<int> decodedIndices(const std::string& path) {
    // One file per process: tests in other processes read the same footage.
    const std::string raw = path + "." + std::to_string(getpid()) + ".indices.rgb";
    std::string output;
    EXPECT_EQ(testing_support::runCommand({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", path, "-map", "0:v:0",
                                           "-fps_mode", "passthrough", "-vf", "format=rgb24,crop=1:1:iw/2:ih/4", "-f",
                                           "rawvideo", "-pix_fmt", "rgb24", raw},
                                          &output),
              0)
        << output;
    std::vector<int> indices;
    FILE* file = std::fopen(raw.c_str(), "rb");
    if (!file) return indices;
    unsigned char rgb[3];
    while (std::fread(rgb, 1, 3, file) == 3)
        indices.push_back(static_cast<int>(std::lround(rgb[0] / 8.0)) % 32 +
                          32 * static_cast<int>(std::lround(rgb[2] / 8.0)));
    std::fclose(file);
    std::remove(raw.c_str());
    return indices;
}

// MPEG-4 Part 2 as Xvid writes it in AVI (B-pictures packed with the
// picture before) with MP3 sound, whose time base is one MP3 frame (24 ms):
// 201 pictures at 25 fps, 160x120.
inline std::string xvidWithMp3() {
    return make("xvid-mp3.avi", {"-f", "lavfi", "-i", indexPictures("25", 8.2, "160x120"), "-f", "lavfi", "-i",
                                 steadySound(48000, 8.4), "-c:v", "libxvid", "-bf", "2", "-q:v", "2", "-vtag", "XVID",
                                 "-c:a", "libmp3lame", "-b:a", "96k", "-frames:v", "201"});
}

}  // namespace footage_fixtures
