#pragma once
// Footage made with the ffmpeg command line, a render driver for
// VideoTranscoder, readers of what ffprobe and ffmpeg say about the output,
// and the fixture the transcoder's tests share.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "TestWindow.h"
#include "VideoTranscoder.h"

namespace transcoder_fixtures {

inline testing_support::TempDir& folder() {
    static testing_support::TempDir dir;
    return dir;
}

// Footage is shared by every test process of the build: each file is named
// after its recipe and appears whole (written aside, then renamed).
inline std::string sharedFolder() {
    const std::string dir = std::string(VELMAR_BINARY_DIR) + "/test-fixtures/transcoder";
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    return dir;
}

// Runs ffmpeg with args writing name (once per build); returns its path.
inline std::string make(const std::string& name, const std::vector<std::string>& args) {
    std::string recipe;
    for (const auto& a : args) recipe += a + '\n';
    const std::string path = sharedFolder() + "/" + std::to_string(std::hash<std::string>()(recipe)) + "-" + name;
    if (std::filesystem::exists(path)) return path;
    const std::string aside = sharedFolder() + "/" + std::to_string(getpid()) + "-partial-" + name;
    std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-v", "error", "-y"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(aside);
    std::string log;
    EXPECT_EQ(testing_support::runCommand(argv, &log), 0) << log;
    std::filesystem::rename(aside, path);
    return path;
}

// 64x48, 25 fps, 2 s (50 frames) of lossless RGB: frame n has red 8n mod 256,
// green 200 in the top half and 40 in the bottom half, blue 0. Stereo float
// sound at 48 kHz that never repeats itself.
inline std::string indexed() {
    return make("indexed.mov",
                {"-f", "lavfi", "-i",
                 "color=c=black:s=64x48:r=25:d=2,format=gbrp,"
                 "geq=r='mod(8*N,256)':g='if(lt(Y,24),200,40)':b='0'",
                 "-f", "lavfi", "-i",
                 "aevalsrc=exprs='0.5*sin(2*PI*(220+100*t)*t)|0.25*sin(2*PI*97*t*t)-0.1':s=48000:d=2",
                 "-c:v", "png", "-pix_fmt", "rgb24", "-c:a", "pcm_f32le", "-shortest"});
}

// 64x48, 25 fps, 1 s of H.264 pictures without sound.
inline std::string silent() {
    return make("silent.mp4", {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25:duration=1", "-c:v", "libx264",
                               "-pix_fmt", "yuv420p", "-an"});
}

// Odd size: 63x47, 0.4 s, lossless RGB; the right column and bottom row are
// pure blue, everything else black.
inline std::string oddSize() {
    return make("odd.mkv", {"-f", "lavfi", "-i",
                            "color=c=black:s=63x47:r=25:d=0.4,format=gbrp,"
                            "geq=r='0':g='0':b='if(gte(X,62)+gte(Y,46),255,0)'",
                            "-c:v", "ffv1", "-an"});
}

// MPEG-TS (its timestamps start at 1.4 s) with one white frame at 1 s of
// footage and a click at the same moment.
inline std::string flashAndClick() {
    return make("flash.ts", {"-f", "lavfi", "-i",
                             "color=c=black:s=64x48:r=25:d=2,drawbox=x=0:y=0:w=64:h=48:color=white:t=fill:"
                             "enable='eq(n,25)'",
                             "-f", "lavfi", "-i", "aevalsrc=exprs='if(between(t,1,1.002),0.9,0)':s=48000:d=2",
                             "-c:v", "mpeg2video", "-q:v", "2", "-c:a", "mp2", "-b:a", "192k", "-shortest"});
}

// 64x48, 0.2 s of the colour (192, 48, 32) in 4:2:0 with the BT.709 matrix,
// tagged BT.709, lossless: decoded with that matrix it reads (189, 44, 30),
// with BT.601's (177, 30, 32).
inline std::string bt709() {
    return make("bt709.mp4", {"-f", "lavfi", "-i", "color=c=0xC03020:s=64x48:r=25:d=0.2", "-vf",
                              "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p", "-colorspace", "bt709",
                              "-color_primaries", "bt709", "-color_trc", "bt709", "-c:v", "libx264", "-qp", "0",
                              "-an"});
}

// Dense noise, 320x240 at 1000 fps for 0.05 s, so the bit rate decides the size.
inline std::string noise() {
    return make("noise.mkv", {"-f", "lavfi", "-i",
                              "nullsrc=s=320x240:r=1000:d=0.05,geq=lum='random(1)*255':cb=128:cr=128",
                              "-c:v", "mpeg4", "-q:v", "2", "-an"});
}

// 0.2 s (5 frames at 25 fps) of a picture narrower than the scaler's groups
// of pixels: w x h of (200, 40, 40) in 4:2:0 (odd sizes too), with a tone.
inline std::string tiny(int w, int h) {
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    return make("tiny-" + size + ".mkv",
                {"-f", "lavfi", "-i",
                 "color=c=0xC82828:s=16x16:r=25:d=0.2,format=rgb24,crop=" + std::to_string(w) + ":" +
                     std::to_string(h) + ":0:0,format=yuv420p",
                 "-f", "lavfi", "-i", "sine=f=440:d=0.2:sample_rate=48000", "-c:v", "ffv1", "-c:a", "pcm_f32le",
                 "-shortest"});
}

// Variable frame rate without sound, 2.0 s of pictures: 25 fps for the first
// second, then pictures at 1.0, 1.2, 1.4, 1.6, 1.8 and 1.96 s (31 in all).
inline std::string vfrSilent() {
    return make("vfr.mp4", {"-f", "lavfi", "-i",
                            "testsrc=size=32x24:rate=25:duration=2,select='lt(t\\,1)+not(mod(n\\,5))+eq(n\\,49)'",
                            "-fps_mode", "passthrough", "-c:v", "libx264", "-bf", "0", "-pix_fmt", "yuv420p", "-an"});
}

// Two 1-s MPEG-TS files without sound joined byte for byte: the timestamps
// start again at the second half (1.44 s to 2.40 s twice, 50 pictures).
inline std::string joinedTs() {
    const std::string part =
        make("part.ts", {"-f", "lavfi", "-i", "testsrc=size=32x24:rate=25:duration=1", "-c:v", "mpeg2video", "-an"});
    const std::string path = sharedFolder() + "/joined-" + std::to_string(std::hash<std::string>()(part)) + ".ts";
    if (std::filesystem::exists(path)) return path;
    const std::string aside = sharedFolder() + "/" + std::to_string(getpid()) + "-partial-joined.ts";
    {
        std::ifstream in(part, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(aside, std::ios::binary) << bytes << bytes;
    }
    std::filesystem::rename(aside, path);
    return path;
}

// 160x120 at 25 fps of noise with stereo sound, about 20 kB a picture, the
// index first: what a render reads ahead (the decoder's threads, the input's
// buffer) stays far short of the middle of the file.
inline std::string noisyFootage(int seconds) {
    const std::string duration = std::to_string(seconds);
    return make("noise-" + duration + "s.mp4",
                {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=" + duration + ",noise=alls=40:allf=t",
                 "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=" + duration, "-ac", "2",
                 "-c:v", "libx264", "-qp", "0", "-pix_fmt", "yuv420p", "-g", "25", "-c:a", "aac", "-shortest",
                 "-movflags", "+faststart"});
}

// A recording still being written, as a recorder leaves it while it goes
// on: 160x120 at 25 fps with sound, Matroska without a duration or an index
// (written live), or MP4 in fragments after an empty header.
struct Recording {
    std::string name;
    std::string extension;
    std::vector<std::string> muxer;
};

inline std::ostream& operator<<(std::ostream& out, const Recording& r) { return out << r.name; }

inline std::string recording(const Recording& r, int seconds) {
    const std::string duration = std::to_string(seconds);
    std::vector<std::string> args = {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=" + duration,
                                     "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=" + duration,
                                     "-ac", "2", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-g", "25", "-c:a", "aac",
                                     "-shortest"};
    args.insert(args.end(), r.muxer.begin(), r.muxer.end());
    return make("recording-" + duration + "s" + r.extension, args);
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ffprobe's answer (csv, no keys) for one stream selector and its entries.
inline std::string probe(const std::string& path, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"ffprobe", "-v", "error"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(path);
    std::string out;
    EXPECT_EQ(testing_support::runCommand(argv, &out), 0) << out;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// Every field ffprobe reports for one stream (e.g. "v:0"), by name.
inline std::map<std::string, std::string> streamInfo(const std::string& path, const std::string& stream) {
    std::map<std::string, std::string> info;
    std::istringstream in(probe(path, {"-select_streams", stream, "-show_streams", "-of", "default=nw=1"}));
    for (std::string line; std::getline(in, line);) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos && !info.count(line.substr(0, eq))) info[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return info;
}

// One field of every frame or packet of a stream, in order.
inline std::vector<std::string> perItem(const std::string& path, const std::string& stream, const std::string& item,
                                        const std::string& field);

inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) result.push_back(line);
    return result;
}

inline std::vector<std::string> perItem(const std::string& path, const std::string& stream, const std::string& item,
                                        const std::string& field) {
    return lines(probe(path, {"-select_streams", stream, "-show_entries", item + "=" + field, "-of",
                              "default=nw=1:nk=1"}));
}

inline double toDouble(const std::string& text);

// The latest end (pts + duration, in s) of any packet ffprobe finds in a file.
inline double lastPacketEnd(const std::string& path) {
    double end = 0;
    for (const std::string& line :
         lines(probe(path, {"-show_entries", "packet=pts_time,duration_time", "-of", "csv=p=0"}))) {
        const size_t comma = line.find(',');
        if (comma != std::string::npos)
            end = std::max(end, toDouble(line.substr(0, comma)) + toDouble(line.substr(comma + 1)));
    }
    return end;
}

// Every decoded picture as packed RGB24.
inline std::string decodeRgb(const std::string& path) {
    static int counter = 0;
    const std::string out = folder().file("decoded-" + std::to_string(counter++) + ".rgb");
    std::string log;
    EXPECT_EQ(testing_support::runCommand({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", path, "-map", "0:v:0",
                                           "-vsync", "passthrough", "-f", "rawvideo", "-pix_fmt", "rgb24", out},
                                          &log),
              0)
        << log;
    return readFile(out);
}

// Raw 32-bit floats, as ffmpeg's f32le writes them.
inline std::vector<float> floatsOf(const std::string& bytes) {
    std::vector<float> samples(bytes.size() / sizeof(float));
    if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

// The first sound stream as mono 32-bit floats at `rate`, as ffmpeg decodes
// it: any gap before its first sample filled with silence from the file's
// start time, so a sample's index counts from that start.
inline std::vector<float> decodedMonoSound(const std::string& path, int rate) {
    static int counter = 0;
    const std::string out = folder().file("mono-" + std::to_string(counter++) + ".f32");
    std::string log;
    EXPECT_EQ(testing_support::runCommand({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", path, "-map", "0:a:0",
                                           "-af", "aresample=async=1:first_pts=0", "-ac", "1", "-ar",
                                           std::to_string(rate), "-f", "f32le", out},
                                          &log),
              0)
        << log;
    return floatsOf(readFile(out));
}

// The sound as interleaved 32-bit floats at its own rate and channels.
inline std::vector<float> decodeFloats(const std::string& path) {
    static int counter = 0;
    const std::string out = folder().file("decoded-" + std::to_string(counter++) + ".f32");
    std::string log;
    EXPECT_EQ(testing_support::runCommand(
                  {"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", path, "-map", "0:a:0", "-f", "f32le", out}, &log),
              0)
        << log;
    return floatsOf(readFile(out));
}

struct RgbPixel {
    int r = 0, g = 0, b = 0;
};

inline RgbPixel pixelAt(const std::string& frames, int width, int height, int frame, int x, int y) {
    const size_t at = (size_t(frame) * width * height + size_t(y) * width + x) * 3;
    RgbPixel p;
    if (at + 2 < frames.size()) {
        p.r = static_cast<unsigned char>(frames[at]);
        p.g = static_cast<unsigned char>(frames[at + 1]);
        p.b = static_cast<unsigned char>(frames[at + 2]);
    }
    return p;
}

// The three render kinds as the export offers them.
inline bool loadMp4(VideoTranscoder& transcoder, const std::string& input, const std::string& output, int mbps = 5) {
    return transcoder.load(input, output, AV_CODEC_ID_H264, AV_PIX_FMT_YUV420P, mbps, AV_CODEC_ID_AAC);
}

inline bool loadMov(VideoTranscoder& transcoder, const std::string& input, const std::string& output) {
    return transcoder.load(input, output, AV_CODEC_ID_QTRLE, AV_PIX_FMT_RGB24, 0, AV_CODEC_ID_PCM_F32LE);
}

inline bool loadTiff(VideoTranscoder& transcoder, const std::string& input, const std::string& folder) {
    transcoder.imageExtension = "tiff";
    return transcoder.load(input, folder, AV_CODEC_ID_NONE, AV_PIX_FMT_RGB24, 0, AV_CODEC_ID_NONE);
}

// What a render saw through its callbacks.
struct RenderLog {
    std::vector<VideoTranscoder::Clock> frames;
    std::vector<VideoTranscoder::Clock> blocks;
    std::vector<int> blockSizes;
    std::vector<float> progress;
    int steps = 0;
};

// Draws the decoded frame over the whole buffer and passes the sound through.
inline void installPassThrough(VideoTranscoder& transcoder, RenderLog& log) {
    transcoder.setup(
        [&log](VideoTranscoder::Clock clock, ofFbo& fbo, ofTexture& frame, VideoTranscoder&) {
            log.frames.push_back(clock);
            ofSetColor(255);
            frame.draw(0, 0, fbo.getWidth(), fbo.getHeight());
        },
        [&log](VideoTranscoder::Clock clock, float*, int frames, int, VideoTranscoder&) {
            log.blocks.push_back(clock);
            log.blockSizes.push_back(frames);
        });
}

// A transcoder without alpha that draws each decoded picture unchanged and
// logs what its callbacks saw.
struct PassThroughRender {
    VideoTranscoder transcoder;
    RenderLog log;
    PassThroughRender() {
        transcoder.withAlpha = false;
        installPassThrough(transcoder, log);
    }
};

// Steps the render until it ends (or maxSteps); stopAfterFrames > 0 cancels
// once that many frames were written.
inline void runRender(VideoTranscoder& transcoder, RenderLog& log, int stopAfterFrames = 0, int maxSteps = 100000) {
    while (transcoder.isLoaded() && log.steps < maxSteps) {
        transcoder.nextPacket();
        ++log.steps;
        log.progress.push_back(transcoder.getProgress());
        if (stopAfterFrames > 0 && transcoder.getFrameCount() >= stopAfterFrames) {
            transcoder.cancel();
            break;
        }
    }
}

// Plays the whole file through ffmpeg; true when it decodes without a complaint.
inline bool playsCleanly(const std::string& path, std::string* log = nullptr) {
    std::string out;
    const int status =
        testing_support::runCommand({"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-f", "null", "-"}, &out);
    if (log) *log = out;
    return status == 0 && out.empty();
}


inline double toDouble(const std::string& text) { return std::atof(text.c_str()); }

// The sound of a footage file made by make(), decoded by ffmpeg as
// interleaved floats once per build (beside the footage) and once per process.
inline const std::vector<float>& footageFloats(const std::string& footage) {
    static std::map<std::string, std::vector<float>> decoded;
    auto found = decoded.find(footage);
    if (found != decoded.end()) return found->second;
    const std::string path = footage + ".f32";
    if (!std::filesystem::exists(path)) {
        const std::string aside = footage + "." + std::to_string(getpid()) + "-partial.f32";
        std::string log;
        EXPECT_EQ(testing_support::runCommand({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", footage, "-map",
                                               "0:a:0", "-f", "f32le", aside},
                                              &log),
                  0)
            << log;
        std::filesystem::rename(aside, path);
    }
    return decoded.emplace(footage, floatsOf(readFile(path))).first->second;
}

// Frame sourceFrame of indexed(), exactly, as picture `frame` of 64x48 RGB:
// both halves at their edges too.
inline void expectIndexedFrame(const std::string& rgb, int frame, int sourceFrame) {
    const RgbPixel top = pixelAt(rgb, 64, 48, frame, 10, 5);
    const RgbPixel topEdge = pixelAt(rgb, 64, 48, frame, 63, 23);
    const RgbPixel bottom = pixelAt(rgb, 64, 48, frame, 0, 24);
    const RgbPixel bottomEdge = pixelAt(rgb, 64, 48, frame, 63, 47);
    const int red = (8 * sourceFrame) % 256;
    for (const RgbPixel& p : {top, topEdge}) {
        EXPECT_EQ(p.r, red) << "frame " << frame;
        EXPECT_EQ(p.g, 200) << "frame " << frame;
        EXPECT_EQ(p.b, 0) << "frame " << frame;
    }
    for (const RgbPixel& p : {bottom, bottomEdge}) {
        EXPECT_EQ(p.r, red) << "frame " << frame;
        EXPECT_EQ(p.g, 40) << "frame " << frame;
        EXPECT_EQ(p.b, 0) << "frame " << frame;
    }
}

// The names in a folder, sorted.
inline std::vector<std::string> sortedFiles(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// What ffprobe says of a file, from one call: its container, the first video
// and the first audio stream (field by name; empty when there is no such stream) and every
// packet and decoded frame of each, in the order ffprobe lists them.
struct Probed {
    using Fields = std::map<std::string, std::string>;
    Fields format, video, audio;
    std::vector<Fields> videoPackets, audioPackets, videoFrames, audioFrames;
};

// One field of each packet or frame.
inline std::vector<std::string> field(const std::vector<Probed::Fields>& items, const std::string& name) {
    std::vector<std::string> values;
    for (const auto& item : items) values.push_back(item.count(name) ? item.at(name) : std::string());
    return values;
}

inline Probed probeAll(const std::string& path) {
    // Compact lines: a section name, then key=value fields split by '|'
    // (a '|' inside a value comes escaped with a backslash).
    std::vector<std::pair<std::string, Probed::Fields>> sections;
    for (const std::string& line : lines(probe(path, {"-show_format", "-show_streams", "-show_packets", "-show_frames", "-of", "compact"}))) {
        std::vector<std::string> parts(1);
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) parts.back() += line[++i];
            else if (line[i] == '|') parts.emplace_back();
            else parts.back() += line[i];
        }
        Probed::Fields fields;
        for (size_t i = 1; i < parts.size(); ++i) {
            const size_t eq = parts[i].find('=');
            if (eq != std::string::npos && !fields.count(parts[i].substr(0, eq)))
                fields[parts[i].substr(0, eq)] = parts[i].substr(eq + 1);
        }
        sections.emplace_back(parts[0], std::move(fields));
    }
    Probed probed;
    for (auto& [section, fields] : sections) {
        if (section == "format") probed.format = fields;
        if (section != "stream") continue;
        if (fields["codec_type"] == "video" && probed.video.empty()) probed.video = fields;
        if (fields["codec_type"] == "audio" && probed.audio.empty()) probed.audio = fields;
    }
    for (auto& [section, fields] : sections) {
        const bool video = !probed.video.empty() && fields["stream_index"] == probed.video["index"];
        const bool audio = !probed.audio.empty() && fields["stream_index"] == probed.audio["index"];
        if (section == "packet" && video) probed.videoPackets.push_back(fields);
        if (section == "packet" && audio) probed.audioPackets.push_back(fields);
        if (section == "frame" && video) probed.videoFrames.push_back(fields);
        if (section == "frame" && audio) probed.audioFrames.push_back(fields);
    }
    return probed;
}

// A file with pictures and sound decoded by ffmpeg in one run: every picture
// as packed RGB24, the sound as interleaved floats at its own rate and
// channels, and whether it decoded without a complaint.
struct Decoded {
    std::string rgb;
    std::vector<float> sound;
    bool clean = false;
    std::string log;
};

inline Decoded decodeOutput(const std::string& path) {
    static int counter = 0;
    const std::string pictures = folder().file("decoded-" + std::to_string(counter) + ".rgb");
    const std::string sound = folder().file("decoded-" + std::to_string(counter++) + ".f32");
    Decoded decoded;
    const int status = testing_support::runCommand(
        {"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", path, "-map", "0:v:0", "-vsync", "passthrough", "-f",
         "rawvideo", "-pix_fmt", "rgb24", pictures, "-map", "0:a:0", "-f", "f32le", sound},
        &decoded.log);
    EXPECT_EQ(status, 0) << decoded.log;
    decoded.clean = status == 0 && decoded.log.empty();
    decoded.rgb = readFile(pictures);
    decoded.sound = floatsOf(readFile(sound));
    return decoded;
}

// The three render kinds as the export offers them, and the file of frame n
// in a TIFF frame folder.
enum class OutputKind { Mp4, Mov, Tiff };

inline const char* kindName(OutputKind kind) {
    return kind == OutputKind::Mp4 ? "mp4" : kind == OutputKind::Mov ? "mov" : "tiff";
}

inline bool loadAs(OutputKind kind, VideoTranscoder& transcoder, const std::string& input, const std::string& output,
                   int mbps = 5) {
    switch (kind) {
    case OutputKind::Mp4: return loadMp4(transcoder, input, output, mbps);
    case OutputKind::Mov: return loadMov(transcoder, input, output);
    case OutputKind::Tiff: return loadTiff(transcoder, input, output);
    }
    return false;
}

inline std::string tiffFrame(const std::string& folder, int n) {
    char number[32];
    snprintf(number, sizeof number, "_%05d.tiff", n);
    // Each file is named after the folder without its extension.
    return folder + "/" + std::filesystem::path(folder).stem().string() + number;
}

// What a render is asked for beyond its kind and footage.
struct RenderSettings {
    double startTime = -1, endTime = -1;
    // The footage's length as the preview showed it, and whether it is exact.
    double shownDuration = -1;
    bool shownDurationExact = false;
    int mbps = 5;
    int stopAfterFrames = 0;  // > 0: cancel once that many frames were written
};

// A render run to its end: what the transcoder said, what its callbacks saw,
// and (asked once, when first wanted) what ffprobe says of the output.
struct Rendered {
    std::string path;  // the file, or the TIFF folder
    bool loaded = false;
    std::string loadError;
    int outputSampleRate = 0;  // read right after load
    double frameRate = 0;
    bool loadedAtEnd = true;
    std::string error;  // the transcoder's status at the end
    RenderLog log;
    std::string probedPath;  // the file, or the folder's first image

    const Probed& probed() const {
        if (!report) report = probeAll(probedPath);
        return *report;
    }

private:
    mutable std::optional<Probed> report;
};

// One test's hidden window (its GL context current), its temporary folder,
// and a pass-through render run to its end.
class TranscoderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(window.ok()); }

    std::string file(const std::string& name) const { return out.file(name); }

    // Renders input into the temporary folder under name with a transcoder
    // that draws each decoded picture unchanged; callers check `loaded`.
    Rendered render(OutputKind kind, const std::string& input, const std::string& name,
                    const RenderSettings& settings = {}) const {
        Rendered result;
        result.path = file(name);
        {
            // Gone before anyone looks at the output: nothing is left for a
            // destructor to write.
            PassThroughRender pass;
            VideoTranscoder& transcoder = pass.transcoder;
            transcoder.startTime = settings.startTime;
            transcoder.endTime = settings.endTime;
            transcoder.shownDuration = settings.shownDuration;
            transcoder.shownDurationExact = settings.shownDurationExact;
            result.loaded = loadAs(kind, transcoder, input, result.path, settings.mbps);
            result.loadError = transcoder.getError();
            if (!result.loaded) return result;
            result.outputSampleRate = transcoder.getOutputSampleRate();
            result.frameRate = transcoder.getFrameRate();
            runRender(transcoder, pass.log, settings.stopAfterFrames);
            result.loadedAtEnd = transcoder.isLoaded();
            result.error = transcoder.getError();
            result.log = std::move(pass.log);
        }
        result.probedPath = kind == OutputKind::Tiff ? tiffFrame(result.path, 0) : result.path;
        return result;
    }

    testing_support::TestWindow window{64, 48};
    testing_support::TempDir out;
};

// The same fixture for a table of cases (TEST_P).
template <class Case>
class TranscoderCaseTest : public TranscoderTest, public ::testing::WithParamInterface<Case> {};

// A row of a table of cases, named in the test's name and where GoogleTest
// prints the parameter.
struct NamedCase {
    std::string name;
};

inline std::ostream& operator<<(std::ostream& out, const NamedCase& c) { return out << c.name; }

// The test's name for a row: its name.
struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};

}  // namespace transcoder_fixtures
