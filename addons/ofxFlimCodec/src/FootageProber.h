#pragma once
// Fills a FootageProbe from an opened footage file, reading the end of its
// pictures where the format states no exact one, and reads that end later,
// to the file's end however large, where the load's reading was cut short. The reading goes through a
// second input on the same file (local regular files only; a pipe's end is
// not read), so the caller's read position and buffered packets stay as
// they were.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "FootageTimeline.h"

extern "C" {
#include <libavformat/avformat.h>
}

// What reading the file again needs of its video stream, taken from the
// opened input: the file, the stream's id (a track number, a PID: streams
// of some formats appear only with their first packets), its frame rate and
// the decoder's reorder delay.
struct FootagePictureStream {
    std::string path;
    int id = 0;
    double frameRate = 25;
    int reorderDelay = 0;
};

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
    static FootagePictureStream pictureStream(const AVFormatContext* input, int videoIndex, const std::string& path,
                                              const FootageProbe& probe);
    // The end of the last picture, read from the file's start to its end with
    // no limit (where endReadAfterLoad says the load's reading fell short);
    // none when the file could not be read to its end or stop() said so. Asks
    // stop() between packets and before each read of the file, so it ends
    // within one packet's read, or as soon as a read the disk holds returns.
    static std::optional<double> readLastPictureEnd(const FootagePictureStream& stream,
                                                    const std::function<bool()>& stop);

private:
    static void readPictureEnds(const AVFormatContext* input, int videoIndex, const std::string& path,
                                int64_t readBytes, FootageProbe& probe);
};
