#pragma once
// Small clips that carry a display rotation, made with the ffmpeg command
// line, and readers of what ffmpeg itself shows of them. Every picture is
// blue with a red block in its stored top-left corner, so where the block
// lands tells how a picture was turned.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "TestWindow.h"

namespace rotated_footage {

// Stored size of every clip: 32 x 18, the block 8 x 6.
constexpr int storedWidth = 32;
constexpr int storedHeight = 18;

inline std::string folder() {
    const std::string dir = std::string(VELMAR_BINARY_DIR) + "/test-fixtures/rotated";
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    return dir;
}

// Runs ffmpeg with args writing name (once per build, written aside and renamed); returns its path.
inline std::string make(const std::string& name, const std::vector<std::string>& args) {
    std::string recipe;
    for (const auto& arg : args) recipe += arg + '\n';
    const std::string path = folder() + "/" + std::to_string(std::hash<std::string>()(recipe)) + "-" + name;
    if (std::filesystem::exists(path)) return path;
    const std::string aside = folder() + "/" + std::to_string(getpid()) + "-partial-" + name;
    std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-v", "error", "-y"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(aside);
    std::string log;
    EXPECT_EQ(testing_support::runCommand(argv, &log), 0) << log;
    std::error_code ignored;
    std::filesystem::rename(aside, path, ignored);
    return path;
}

// The stored clip: 0.4 s at 25 fps, H.264 4:4:4 (sharp colour edges), with
// steady stereo sound when withSound.
inline std::string unrotated(bool withSound = false) {
    std::vector<std::string> args = {
        "-f", "lavfi", "-i",
        "color=c=blue:s=32x18:r=25:d=0.4,format=yuv444p,drawbox=x=0:y=0:w=8:h=6:c=red:t=fill"};
    if (withSound) args.insert(args.end(), {"-f", "lavfi", "-i", "aevalsrc=exprs=0.25|-0.25:s=48000:d=0.4"});
    args.insert(args.end(), {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv444p", "-g", "5"});
    if (withSound) args.insert(args.end(), {"-c:a", "aac", "-shortest"});
    return make(withSound ? "stored-sound.mp4" : "stored.mp4", args);
}

// The same pictures with the container's rotate tag set to tag degrees (the
// MP4 muxer writes it as the track's display matrix).
inline std::string tagged(int tag, bool withSound = false) {
    return make("rotate-" + std::to_string(tag) + (withSound ? "-sound" : "") + ".mp4",
                {"-i", unrotated(withSound), "-c", "copy", "-metadata:s:v", "rotate=" + std::to_string(tag)});
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    bool isRed(int x, int y) const {
        const unsigned char* p = &rgb[3 * (static_cast<size_t>(y) * width + x)];
        return p[0] > 160 && p[1] < 90 && p[2] < 90;
    }
    bool isBlue(int x, int y) const {
        const unsigned char* p = &rgb[3 * (static_cast<size_t>(y) * width + x)];
        return p[2] > 160 && p[0] < 90 && p[1] < 90;
    }
};

// Reads a binary PPM (P6, 8 bits) written by ffmpeg.
inline Picture readPpm(const std::string& path) {
    Picture picture;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    in >> magic >> picture.width >> picture.height >> maximum;
    in.get();
    if (magic != "P6" || maximum != 255 || picture.width <= 0 || picture.height <= 0) return {};
    picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height * 3);
    in.read(reinterpret_cast<char*>(picture.rgb.data()), static_cast<std::streamsize>(picture.rgb.size()));
    if (!in) return {};
    return picture;
}

// The first picture as `ffmpeg -i file -frames:v 1` shows it (autorotation
// on, its default); kept beside the file, so each fixture is decoded once a
// build (keep false for a file that may be written again).
inline Picture firstPictureByFfmpeg(const std::string& file, bool keep = true) {
    const std::string kept = file + ".shown.ppm";
    if (!keep || !std::filesystem::exists(kept)) {
        const std::string aside = file + "." + std::to_string(getpid()) + ".ppm";
        std::string log;
        EXPECT_EQ(testing_support::runCommand({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", file, "-frames:v",
                                               "1", "-pix_fmt", "rgb24", aside},
                                              &log),
                  0)
            << log;
        std::error_code ignored;
        std::filesystem::rename(aside, kept, ignored);
    }
    return readPpm(kept);
}

// Which corner holds the red block: "top-left", "top-right", "bottom-left",
// "bottom-right", or "none" (looked at 1 pixel in from each corner). A
// picture of w x h given as a pixel reader.
inline std::string redCorner(int width, int height, const std::function<bool(int, int)>& isRed) {
    if (width < 3 || height < 3) return "none";
    std::string found = "none";
    int count = 0;
    const struct {
        const char* name;
        int x, y;
    } corners[] = {{"top-left", 1, 1},
                   {"top-right", width - 2, 1},
                   {"bottom-left", 1, height - 2},
                   {"bottom-right", width - 2, height - 2}};
    for (const auto& corner : corners)
        if (isRed(corner.x, corner.y)) {
            found = corner.name;
            ++count;
        }
    return count == 1 ? found : (count == 0 ? "none" : "several");
}

inline std::string redCorner(const Picture& picture) {
    return redCorner(picture.width, picture.height, [&](int x, int y) { return picture.isRed(x, y); });
}

// The clockwise turn that carries the stored top-left corner to corner.
inline int clockwiseTurnTo(const std::string& corner) {
    if (corner == "top-left") return 0;
    if (corner == "top-right") return 90;
    if (corner == "bottom-right") return 180;
    if (corner == "bottom-left") return 270;
    return -1;
}

}  // namespace rotated_footage
