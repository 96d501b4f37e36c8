#pragma once
// Owning handles for what the transcoder's output side holds beyond the
// shared ones (ofxFlimHandles.h): the output container, which closes the file
// it opened before it is freed. A finished render has closed its file and
// checked that close already (TranscoderOutput::finish); what is closed here
// is an output abandoned after a failure that was reported, so the result of
// this close has nothing to add.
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
