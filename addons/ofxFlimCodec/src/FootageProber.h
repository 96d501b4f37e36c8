#pragma once
// Fills a FootageProbe from an opened footage file, reading the end of its
// pictures where the format states no exact one. The reading goes through a
// second input on the same file (local files only), so the caller's read
// position and buffered packets stay as they were.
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
    // A file that has to be read from its start is read no further than
    // readThroughBytes, so a huge raw stream cannot hold the load; past it
    // the end is estimated from what was read.
    static constexpr int64_t kReadThroughBytes = int64_t(256) << 20;
    static FootageProbe probe(const AVFormatContext* input, int videoIndex, const std::string& path,
                              int64_t readThroughBytes = kReadThroughBytes);
    static FootageTimeline timeline(const AVFormatContext* input, int videoIndex, const std::string& path) {
        return footageTimeline(probe(input, videoIndex, path));
    }

private:
    static void readPictureEnds(const AVFormatContext* input, int videoIndex, const std::string& path,
                                int64_t readThroughBytes, FootageProbe& probe);
};
