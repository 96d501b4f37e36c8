#pragma once
// Owning handles for FFmpeg objects. Each one frees its object with FFmpeg's
// own free function when it goes out of scope, so an early return can neither
// leak nor free twice. Reset or move them; never call the free functions by hand.
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

struct ofxFlimInputDeleter {
    void operator()(AVFormatContext* input) const { avformat_close_input(&input); }
};
struct ofxFlimCodecContextDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct ofxFlimFrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct ofxFlimPacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ofxFlimResamplerDeleter {
    void operator()(SwrContext* resampler) const { swr_free(&resampler); }
};
struct ofxFlimDictionaryDeleter {
    void operator()(AVDictionary* dictionary) const { av_dict_free(&dictionary); }
};
struct ofxFlimScalerDeleter {
    void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};

// An input opened with avformat_open_input (closed with avformat_close_input).
using ofxFlimInputPtr = std::unique_ptr<AVFormatContext, ofxFlimInputDeleter>;
using ofxFlimCodecContextPtr = std::unique_ptr<AVCodecContext, ofxFlimCodecContextDeleter>;
using ofxFlimFramePtr = std::unique_ptr<AVFrame, ofxFlimFrameDeleter>;
using ofxFlimPacketPtr = std::unique_ptr<AVPacket, ofxFlimPacketDeleter>;
using ofxFlimResamplerPtr = std::unique_ptr<SwrContext, ofxFlimResamplerDeleter>;
using ofxFlimDictionaryPtr = std::unique_ptr<AVDictionary, ofxFlimDictionaryDeleter>;
using ofxFlimScalerPtr = std::unique_ptr<SwsContext, ofxFlimScalerDeleter>;
