#include "FootageProber.h"

#include <algorithm>
#include <cstdint>
#include <cmath>

#include "DisplayRotation.h"
#include "FootageRefusal.h"
#include "ofxFlimUtils.h"

extern "C" {
#include <libavutil/avutil.h>
}

namespace {

std::optional<double> seconds(int64_t value, AVRational timeBase) {
    if (value == AV_NOPTS_VALUE) return std::nullopt;
    return double(value) * av_q2d(timeBase);
}

// What reading packets found of the video stream's pictures.
struct PictureScan {
    int64_t count = 0;
    int64_t bytes = 0;  // of every packet read
    std::optional<double> first;  // the first picture's time
    std::optional<double> end;    // the latest end of a picture
    // A decoding time well before an earlier one: the times start again
    // (recordings joined end to end). MPEG-PS timestamps guessed between
    // its stamped packets may step back a few pictures.
    bool timesStepBack = false;
    std::optional<double> latestDecoding;
};

// Reads every packet from where the input stands to its end, or until its
// packets came to more than byteLimit; says whether it reached the end of
// the file (a read error is no end: what came before it proves nothing). A
// packet without a presentation time is placed by its decoding time, shown
// the decoder's reorder delay later; in a raw stream, where only the
// B-pictures carry one (shown as they are decoded), such a picture (an I- or
// P-picture) shows after the B-pictures that follow it.
// The video stream is known by its id (a track number, a PID), as streams
// of some formats appear only with their first packets.
bool scanToEnd(AVFormatContext* input, int streamId, double frameDuration, int reorderDelay, PictureScan& scan,
               int64_t byteLimit = INT64_MAX, const std::function<bool()>& stop = nullptr) {
    ofxFlimPacketPtr packet(av_packet_alloc());
    if (!packet) return false;
    const bool rawStream = input->iformat && input->iformat->name && isElementaryStream(input->iformat->name);
    // Where the last picture without a presentation time shows, so far.
    std::optional<double> unstamped;
    int result = 0;
    while ((result = av_read_frame(input, packet.get())) >= 0) {
        if (stop && stop()) {
            av_packet_unref(packet.get());
            return false;
        }
        scan.bytes += packet->size;
        if (scan.bytes > byteLimit) {
            av_packet_unref(packet.get());
            return false;
        }
        const AVStream* stream = input->streams[packet->stream_index];
        if (stream->id == streamId && stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            const AVRational timeBase = stream->time_base;
            ++scan.count;
            if (const std::optional<double> decoding = seconds(packet->dts, timeBase)) {
                if (scan.latestDecoding && *decoding < *scan.latestDecoding - std::max(0.5, 4 * frameDuration))
                    scan.timesStepBack = true;
                scan.latestDecoding = std::max(scan.latestDecoding.value_or(*decoding), *decoding);
            }
            std::optional<double> time = seconds(packet->pts, timeBase);
            if (!time) {
                time = seconds(packet->dts, timeBase);
                if (time) *time += reorderDelay * frameDuration;
                if (rawStream) unstamped = time;
            } else if (rawStream && unstamped && packet->dts == packet->pts && *time >= *unstamped - 1e-6) {
                // A B-picture shown where the one without a time stood: that one shows after it.
                *unstamped = *time + frameDuration;
                scan.end = std::max(scan.end.value_or(*unstamped + frameDuration), *unstamped + frameDuration);
            }
            if (time) {
                if (!scan.first) scan.first = *time;
                double duration = packet->duration > 0 ? double(packet->duration) * av_q2d(timeBase) : frameDuration;
                // A coarse time base (Matroska's milliseconds) rounds the frame duration.
                if (std::fabs(duration - frameDuration) <= av_q2d(timeBase)) duration = frameDuration;
                scan.end = std::max(scan.end.value_or(*time + duration), *time + duration);
            }
        }
        av_packet_unref(packet.get());
    }
    return result == AVERROR_EOF;
}

// Where a reading from the first picture found the last one's end: the
// pictures' own times, else the pictures counted at the frame rate.
double endOf(const PictureScan& scan, double frameDuration) {
    return scan.end ? *scan.end : scan.first.value_or(0.0) + double(scan.count) * frameDuration;
}

// What one look at the file's end may read: past it the seek landed too
// far from the end to be a look at the end.
constexpr int64_t kTailBytes = int64_t(32) << 20;

// A second input on the file, its header read. Only a regular file is
// opened again: a second reader of a pipe would take the bytes the caller's
// input is waiting for.
ofxFlimInputPtr openReader(const std::string& path, const AVIOInterruptCB* interrupt = nullptr) {
    if (!isRegularFile(path)) return nullptr;
    AVFormatContext* opened = nullptr;
    if (ofxFlimUtils::openInput(&opened, path, interrupt) < 0) return nullptr;
    return ofxFlimInputPtr(opened);
}

// The reader's reads ask stop() too, so a stop ends a read under way at
// its next buffer, not only between packets.
int askStop(void* stop) { return (*static_cast<const std::function<bool()>*>(stop))() ? 1 : 0; }

}  // namespace

FootageProbe FootageProber::probe(const AVFormatContext* input, int videoIndex, const std::string& path,
                                  int64_t readBytes) {
    FootageProbe probe;
    const AVStream* stream = input->streams[videoIndex];
    probe.format = input->iformat && input->iformat->name ? input->iformat->name : "";
    probe.containerStart = seconds(input->start_time, AV_TIME_BASE_Q);
    if (input->duration > 0) probe.containerDuration = seconds(input->duration, AV_TIME_BASE_Q);
    probe.durationFromBitRate = input->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE;
    probe.streamStart = seconds(stream->start_time, stream->time_base);
    if (stream->duration > 0) probe.streamDuration = seconds(stream->duration, stream->time_base);
    probe.frameRate = av_q2d(ofxFlimUtils::frameRateOf(stream));
    // AVI keeps decoding times only: with B-pictures the decoder puts each
    // picture out its reorder delay later, with the time of the packet then.
    if (probe.format == "avi" && probe.streamStart && probe.frameRate > 0)
        *probe.streamStart += stream->codecpar->video_delay / probe.frameRate;
    probe.rotation = displayRotationOf(stream);
    if (endMustBeRead(probe)) readPictureEnds(input, videoIndex, path, readBytes, probe);
    return probe;
}

void FootageProber::readPictureEnds(const AVFormatContext* input, int videoIndex, const std::string& path,
                                    int64_t readBytes, FootageProbe& probe) {
    const FootagePictureStream stream = pictureStream(input, videoIndex, path, probe);
    const double frameDuration = 1.0 / stream.frameRate;
    const int reorderDelay = stream.reorderDelay;
    const int streamId = stream.id;
    PictureScan scan;
    ofxFlimInputPtr reader = openReader(path);
    if (!reader) return;
    // What is left of readBytes for the next look.
    int64_t unread = readBytes;
    const auto tailLook = [&] {
        const bool reachedEnd =
            scanToEnd(reader.get(), streamId, frameDuration, reorderDelay, scan, std::min(kTailBytes, unread));
        unread -= std::min(scan.bytes, unread);
        return reachedEnd && scan.end.has_value();
    };

    // Formats with timestamps: read only the last packets, from a seek near
    // the end (by the index, else by bytes); streams without timestamps of
    // their own are counted from the start.
    if (!(reader->iformat->flags & AVFMT_NOTIMESTAMPS) && !isElementaryStream(probe.format)) {
        // The end counts only from a look that read on to the end of the file.
        bool found = false;
        if (probe.containerDuration && !probe.durationFromBitRate) {
            const double end = probe.containerStart.value_or(0) + *probe.containerDuration;
            const int64_t target = int64_t((end - 3.0) * AV_TIME_BASE);
            if (av_seek_frame(reader.get(), -1, target, AVSEEK_FLAG_BACKWARD) >= 0) found = tailLook();
        }
        const int64_t size = reader->pb ? avio_size(reader->pb) : -1;
        for (int64_t window : {int64_t(1) << 20, int64_t(16) << 20}) {
            if (found || size <= window || (reader->iformat->flags & AVFMT_NO_BYTE_SEEK)) break;
            scan = PictureScan();
            if (av_seek_frame(reader.get(), -1, size - window, AVSEEK_FLAG_BYTE) >= 0) found = tailLook();
        }
        if (found) {
            probe.lastPictureEndRead = scan.end;
            // Where times may start again part way (MPEG-TS, -PS), files
            // joined end to end are read from the start, as far as what is
            // left of readBytes goes; a step back the last packets showed, or
            // the end lying before the start, says so for the rest.
            if (reader->iformat->flags & AVFMT_TS_DISCONT) {
                const std::optional<double> start = probe.streamStart ? probe.streamStart : probe.containerStart;
                probe.timesStepBack = scan.timesStepBack || (start && *scan.end < *start);
                ofxFlimInputPtr fromStart = openReader(path);
                PictureScan joined;
                if (fromStart && !probe.timesStepBack)
                    scanToEnd(fromStart.get(), streamId, frameDuration, reorderDelay, joined, unread);
                probe.timesStepBack = probe.timesStepBack || joined.timesStepBack;
            }
            return;
        }
        reader = openReader(path);
        if (!reader) return;
    }
    scan = PictureScan();
    const bool whole = scanToEnd(reader.get(), streamId, frameDuration, reorderDelay, scan, unread);
    probe.timesStepBack = scan.timesStepBack;
    if (scan.count == 0) return;
    probe.firstPictureRead = scan.first.value_or(0.0);
    const double endFound = endOf(scan, frameDuration);
    if (whole) {
        probe.lastPictureEndRead = endFound;
        return;
    }
    // A stream without a container is nearly all packets.
    const int64_t size = reader->pb ? avio_size(reader->pb) : -1;
    if (size > 0 && scan.bytes > 0)
        probe.lastPictureEndEstimated =
            *probe.firstPictureRead + (endFound - *probe.firstPictureRead) * double(size) / double(scan.bytes);
}

FootagePictureStream FootageProber::pictureStream(const AVFormatContext* input, int videoIndex,
                                                  const std::string& path, const FootageProbe& probe) {
    FootagePictureStream stream;
    stream.path = path;
    stream.id = input->streams[videoIndex]->id;
    stream.frameRate = probe.frameRate;
    stream.reorderDelay = input->streams[videoIndex]->codecpar->video_delay;
    return stream;
}

std::optional<double> FootageProber::readLastPictureEnd(const FootagePictureStream& stream,
                                                        const std::function<bool()>& stop) {
    if (!(stream.frameRate > 0)) return std::nullopt;
    const double frameDuration = 1.0 / stream.frameRate;
    const AVIOInterruptCB interrupt{askStop, const_cast<std::function<bool()>*>(&stop)};
    ofxFlimInputPtr reader = openReader(stream.path, stop ? &interrupt : nullptr);
    if (!reader) return std::nullopt;
    PictureScan scan;
    if (!scanToEnd(reader.get(), stream.id, frameDuration, stream.reorderDelay, scan, INT64_MAX, stop) ||
        scan.count == 0)
        return std::nullopt;
    return endOf(scan, frameDuration);
}
