#pragma once
// Owning handles for what the transcoder's output side holds beyond the
// shared ones (ofxFlimHandles.h): the output container, which closes the file
// it opened before it is freed, and an options dictionary.
#include <memory>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

struct TranscoderOutputDeleter {
    void operator()(AVFormatContext* output) const {
        if (output->pb && !(output->oformat->flags & AVFMT_NOFILE)) avio_closep(&output->pb);
        avformat_free_context(output);
    }
};
struct TranscoderDictionaryDeleter {
    void operator()(AVDictionary* dictionary) const { av_dict_free(&dictionary); }
};

// An output made with avformat_alloc_output_context2.
using TranscoderOutputPtr = std::unique_ptr<AVFormatContext, TranscoderOutputDeleter>;
using TranscoderDictionaryPtr = std::unique_ptr<AVDictionary, TranscoderDictionaryDeleter>;
