#pragma once
// Small clips whose pixels are not square (anamorphic SD, a DVD, HDV), made
// with the ffmpeg command line, and what ffprobe says they are shown as.
// Every picture is blue with a red bar down its whole height across columns
// [2/3, 5/6) of its stored width: shown with square pixels, the bar keeps
// those fractions of the width as shown.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "RotatedFootage.h"
#include "TestWindow.h"

namespace non_square_footage {

struct Clip {
    std::string file;
    int storedWidth = 0, storedHeight = 0;
    // The bar's stored columns, first and one past the last.
    int barLeft() const { return storedWidth * 2 / 3; }
    int barRight() const { return storedWidth * 5 / 6; }
};

inline std::string picturesFilter(int width, int height, const std::string& formatAndSar,
                                  const std::string& seconds = "0.4") {
    const Clip shape{"", width, height};
    return "color=c=blue:s=" + std::to_string(width) + "x" + std::to_string(height) + ":r=25:d=" + seconds + "," +
           formatAndSar +
           ",drawbox=x=" + std::to_string(shape.barLeft()) + ":y=0:w=" +
           std::to_string(shape.barRight() - shape.barLeft()) + ":h=" + std::to_string(height) + ":c=red:t=fill";
}

// H.264 4:4:4 in MP4 (sharp colour edges) whose pixels are sar ("64/45")
// wide, with steady stereo sound when withSound.
inline Clip h264(const std::string& sar, int width, int height, bool withSound = false) {
    std::vector<std::string> args = {"-f", "lavfi", "-i",
                                     picturesFilter(width, height, "format=yuv444p,setsar=" + sar)};
    if (withSound) args.insert(args.end(), {"-f", "lavfi", "-i", "aevalsrc=exprs=0.25|-0.25:s=48000:d=0.4"});
    args.insert(args.end(), {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv444p", "-g", "5"});
    if (withSound) args.insert(args.end(), {"-c:a", "aac", "-shortest"});
    std::string name = "sar-" + sar + "-" + std::to_string(width) + "x" + std::to_string(height) +
                       (withSound ? "-sound" : "") + ".mp4";
    for (char& c : name)
        if (c == '/') c = '-';
    return {rotated_footage::make(name, args), width, height};
}

// The 64:45 clip tagged rotate=270, as a phone held upright tags it: made
// square (256 x 144) and turned a quarter clockwise, it is shown 144 x 256
// with the bar running across it, its rows the columns it had.
inline Clip turnedPal16x9() {
    const Clip stored = h264("64/45", 180, 144);
    return {rotated_footage::make("sar-64-45-rotate-270.mp4",
                                  {"-i", stored.file, "-c", "copy", "-metadata:s:v", "rotate=270"}),
            stored.storedWidth, stored.storedHeight};
}

// A DVD's kind of file: MPEG-2 in an MPEG program stream (.mpg) whose
// sequence header says 16:9 for a 5:4 stored picture, with MPEG audio;
// 0.4 s unless seconds says otherwise.
inline Clip dvd(const std::string& seconds = "0.4") {
    const int width = 180, height = 144;
    return {rotated_footage::make("dvd-16x9-" + seconds + "s.mpg",
                                  {"-f", "lavfi", "-i", picturesFilter(width, height, "format=yuv420p", seconds),
                                   "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=" + seconds,
                                   "-c:v", "mpeg2video",
                                   "-q:v", "2", "-aspect", "16:9", "-c:a", "mp2", "-f", "dvd"}),
            width, height};
}

// What ffprobe says of the first video stream.
struct Probed {
    int width = 0, height = 0;
    std::string sampleAspect, displayAspect;  // "64:45", "16:9"
    // The size shown with square pixels: the height kept, the width from the display aspect.
    int shownWidth() const {
        int num = 0, den = 0;
        char colon = 0;
        std::istringstream in(displayAspect);
        if (!(in >> num >> colon >> den) || colon != ':' || num <= 0 || den <= 0) return width;
        return int(std::lround(double(height) * num / den));
    }
};

inline Probed probe(const std::string& file) {
    std::string out;
    EXPECT_EQ(testing_support::runCommand({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                           "stream=width,height,sample_aspect_ratio,display_aspect_ratio", "-of",
                                           "default=nw=1", file},
                                          &out),
              0)
        << out;
    Probed probed;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "width") probed.width = std::atoi(value.c_str());
        if (key == "height") probed.height = std::atoi(value.c_str());
        if (key == "sample_aspect_ratio") probed.sampleAspect = value;
        if (key == "display_aspect_ratio") probed.displayAspect = value;
    }
    return probed;
}

// The red columns of a picture's middle row: the first and one past the
// last, or {-1, -1} when there is none.
struct Span {
    int left = -1, right = -1;
};
inline Span redSpan(int width, int height, const std::function<bool(int, int)>& isRed) {
    Span span;
    const int y = height / 2;
    for (int x = 0; x < width; ++x)
        if (isRed(x, y)) {
            if (span.left < 0) span.left = x;
            span.right = x + 1;
        }
    return span;
}

// The red rows of a picture's middle column, as redSpan.
inline Span redRows(int width, int height, const std::function<bool(int, int)>& isRed) {
    return redSpan(height, width, [&](int y, int x) { return isRed(x, y); });
}

inline std::string describe(const Span& span) {
    return "[" + std::to_string(span.left) + ", " + std::to_string(span.right) + ")";
}

// Where the bar lands in a picture shownWidth wide: its stored columns
// stretched by the same factor as the width.
inline Span expectedSpan(const Clip& clip, int shownWidth) {
    const double across = double(shownWidth) / clip.storedWidth;
    return {int(std::lround(clip.barLeft() * across)), int(std::lround(clip.barRight() * across))};
}

// Whether span is where expected says, within tolerance columns at each edge
// (the scaler blends the edges).
inline bool near(const Span& span, const Span& expected, int tolerance) {
    return std::abs(span.left - expected.left) <= tolerance && std::abs(span.right - expected.right) <= tolerance;
}

}  // namespace non_square_footage
