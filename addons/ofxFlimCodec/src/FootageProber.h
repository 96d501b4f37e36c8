#pragma once
// Fills a FootageProbe from an opened footage file, reading the end of its
// pictures where the format states no exact one. The reading goes through a
// second input on the same file (local regular files only; a pipe's end is
// not read), so the caller's read position and buffered packets stay as
// they were.
#include <cstdint>
#include <string>

#include "FootageTimeline.h"

extern "C" {
#include <libavformat/avformat.h>
}

class FootageProber {
public:
    // input: opened and probed (avformat_find_stream_info); videoIndex: its
    // video stream; path: the file it was opened from.
    // Everything a probe reads (its looks at the end and a reading from the
    // start) comes to at most readBytes of packets, so no file holds the
    // load for long whatever its size or kind (a few tenths of a second for
    // the default; see bench/footage). A file that has to be read from its
    // start and is larger gets an end estimated from what was read.
    static constexpr int64_t kReadBytes = int64_t(32) << 20;
    static FootageProbe probe(const AVFormatContext* input, int videoIndex, const std::string& path,
                              int64_t readBytes = kReadBytes);
    static FootageTimeline timeline(const AVFormatContext* input, int videoIndex, const std::string& path) {
        return footageTimeline(probe(input, videoIndex, path));
    }

private:
    static void readPictureEnds(const AVFormatContext* input, int videoIndex, const std::string& path,
                                int64_t readBytes, FootageProbe& probe);
};
