#pragma once
// Footage whose pixels are not square (anamorphic SD, a DVD, HDV from a
// camcorder) says so by its sample aspect ratio: the width of a stored pixel
// over its height. It is shown, described and rendered with square pixels:
// its pictures keep their height and are stretched (or narrowed) across to
// the shape the ratio asks for, the shape ffmpeg's own players show.
//
// squarePixelWidth is pure; sampleAspectOf reads an opened stream.
extern "C" {
#include <libavutil/rational.h>
}

struct AVFormatContext;
struct AVStream;

// The ratios taken as they are: anything beyond (a damaged header) is taken
// for square pixels.
constexpr AVRational kWidestSampleAspect{4, 1};
constexpr AVRational kNarrowestSampleAspect{1, 4};

// The width, in square pixels, of a stored picture width pixels wide whose
// sample aspect is sampleAspect. Square pixels, an unknown ratio (0 or
// negative) and one beyond reason keep the width; any other width is rounded
// to the nearest even number (4:2:0 encoders take even sizes), at least 2.
int squarePixelWidth(int width, AVRational sampleAspect);

// The video stream's sample aspect as FFmpeg takes it (the container's,
// else the codec's); 0:1 when unknown.
AVRational sampleAspectOf(AVFormatContext* input, AVStream* stream);
