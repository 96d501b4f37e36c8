#pragma once
// Owning handles for what the transcoder's output side holds beyond the
// shared ones (ofxFlimHandles.h): the output container, which closes the file
// it opened before it is freed.
#include <memory>

extern "C" {
#include <libavformat/avformat.h>
}

struct TranscoderOutputDeleter {
    void operator()(AVFormatContext* output) const {
        if (output->pb && !(output->oformat->flags & AVFMT_NOFILE)) avio_closep(&output->pb);
        avformat_free_context(output);
    }
};

// An output made with avformat_alloc_output_context2.
using TranscoderOutputPtr = std::unique_ptr<AVFormatContext, TranscoderOutputDeleter>;
