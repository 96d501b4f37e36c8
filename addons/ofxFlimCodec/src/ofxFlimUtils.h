#pragma once
// What the media classes share: the one-time FFmpeg set-up, error texts,
// opening an input (local files only) and opening a stream's decoder.
#include <string>

#include "ofxFlimHandles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

class ofxFlimUtils {
public:
    // Empties a channel layout. Only a custom order owns memory, so a player
    // built and destroyed without opening a file makes no FFmpeg call (the
    // program loads FFmpeg on first use, after its first frame).
    static void releaseChannelLayout(AVChannelLayout& layout) {
        if (layout.order == AV_CHANNEL_ORDER_CUSTOM) av_channel_layout_uninit(&layout);
        layout = AVChannelLayout{};
    }

    // One-time set-up; later calls return at once. Safe from any thread.
    static void init();

    // FFmpeg's text for an error code (at most 63 characters).
    static std::string errorString(int error);

    // Opens path as a media input that may only use the file protocol, so a
    // playlist or concat file can't make FFmpeg reach the network. Returns 0
    // with the opened input stored through input, else a negative FFmpeg error
    // code with *input left null. With an interrupt, every read of the
    // input (its opening, its packets, its seeks) asks it first and stops
    // with AVERROR_EXIT once it answers non-zero: how a thread asked to stop
    // ends a long read (a seek through a file without an index) within one
    // buffer's read. A read the disk does not answer ends only when it returns.
    static int openInput(AVFormatContext** input, const std::string& path,
                         const AVIOInterruptCB* interrupt = nullptr);

    // Which step of openAndProbeInput failed.
    enum class ProbeStep { Open, StreamInfo };

    // openInput followed by reading the stream information, each failure
    // told on stderr. Returns 0, else a negative FFmpeg error code with
    // *input closed and null and *failedStep (when given) saying which step it was.
    static int openAndProbeInput(AVFormatContext** input, const std::string& path, ProbeStep* failedStep = nullptr,
                                 const AVIOInterruptCB* interrupt = nullptr);

    // Finds the best stream of mediaType (an AVMediaType) in an opened input
    // and opens a decoder for it. Returns 0 with the stream's index and the new
    // decoder (free it with avcodec_free_context) stored through the two
    // pointers; else a negative FFmpeg error code and both left untouched.
    // A video decoder runs videoThreads threads (0: one per core).
    static int openCodecContext(int* streamIndex, AVCodecContext** codecContext, AVFormatContext* input,
                                int mediaType, int videoThreads = 1);

    // The stream's frame rate: its real base rate, else its average rate,
    // else 25 frames per second. Never zero, negative or infinite.
    static AVRational frameRateOf(const AVStream* stream);

    // A resampler from the decoded frame's format, rate and channel layout to
    // interleaved float at outRate in outLayout. A frame without a usable
    // layout is taken as the default layout of its channel count (or of
    // fallbackChannels when the frame has none). Null when FFmpeg refuses.
    static ofxFlimResamplerPtr makeFloatResampler(const AVFrame* frame, int fallbackChannels,
                                                 const AVChannelLayout& outLayout, int outRate);

    // FFmpeg's own words for a failure: the last error it logged on the
    // calling thread since clearLoggedError() (e.g. "Picture size 30000x30000
    // is invalid"), without its source prefix; empty when there was none.
    // What FFmpeg logs still reaches the console as before.
    static void clearLoggedError();
    static std::string lastLoggedError();
};
