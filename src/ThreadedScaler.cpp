/*
 * Converts pictures from one pixel format to another at a fixed size through a libswscale context.
 * setup records the size and formats and allocates the context and two reusable frames; clear
 * frees all three and runs again from setup and the destructor. Each scale call wraps the buffers
 * as frames, converts them, then unreferences the wrappers.
 */
#include "ThreadedScaler.h"

extern "C" {
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {

// The free callback does nothing, so releasing the wrapper never frees the caller's memory.
void keepBuffer(void*, uint8_t*) {}

// Lends plain planes to a frame: the frame refers to them and never frees them.
bool wrap(AVFrame* frame, int width, int height, AVPixelFormat format, const uint8_t* const planes[4],
          const int strides[4]) {
    av_frame_unref(frame);
    frame->width = width;
    frame->height = height;
    frame->format = format;
    for (int i = 0; i < 4; ++i) {
        frame->data[i] = const_cast<uint8_t*>(planes[i]);
        frame->linesize[i] = strides[i];
    }
    // A one-byte reference over plane 0 gives the frame a buffer without copying or owning the
    // planes; if it cannot be made, the wrap fails.
    frame->buf[0] = av_buffer_create(const_cast<uint8_t*>(planes[0]), 1, keepBuffer, nullptr, 0);
    return frame->buf[0] != nullptr;
}

}  // namespace

ThreadedScaler::~ThreadedScaler() { clear(); }

void ThreadedScaler::clear() {
    sws_freeContext(context);
    context = nullptr;
    av_frame_free(&in);
    av_frame_free(&out);
}

bool ThreadedScaler::setup(int w, int h, AVPixelFormat from, AVPixelFormat to) {
    clear();
    width = w;
    height = h;
    fromFormat = from;
    toFormat = to;
    context = sws_alloc_context();
    in = av_frame_alloc();
    out = av_frame_alloc();
    // Any failed allocation frees the others, leaving isReady false.
    if (!context || !in || !out) {
        clear();
        return false;
    }
    av_opt_set_int(context, "srcw", w, 0);
    av_opt_set_int(context, "srch", h, 0);
    av_opt_set_int(context, "src_format", from, 0);
    av_opt_set_int(context, "dstw", w, 0);
    av_opt_set_int(context, "dsth", h, 0);
    av_opt_set_int(context, "dst_format", to, 0);
    av_opt_set_int(context, "sws_flags", SWS_FAST_BILINEAR, 0);
    av_opt_set_int(context, "threads", 0, 0);  // one slice per core
    if (sws_init_context(context, nullptr, nullptr) < 0) {
        clear();
        return false;
    }
    return true;
}

void ThreadedScaler::setColorspace(const int* sourceTable, int sourceFullRange, const int* destinationTable,
                                   int destinationFullRange) {
    // Before a successful setup this does nothing. Brightness 0, with contrast and saturation at 1
    // << 16 (1.0 in 16.16 fixed point), leaves the levels as they are.
    if (context)
        sws_setColorspaceDetails(context, sourceTable, sourceFullRange, destinationTable, destinationFullRange, 0,
                                 1 << 16, 1 << 16);
}

bool ThreadedScaler::scale(const AVFrame* source, uint8_t* const destination[4], const int destinationStride[4]) {
    if (!context) return false;
    // out is described with the stored size and toFormat, so destination must hold width by height
    // pixels in that format.
    if (!wrap(out, width, height, toFormat, destination, destinationStride)) return false;
    const int result = sws_scale_frame(context, out, source);
    av_frame_unref(out);
    return result >= 0;
}

bool ThreadedScaler::scale(const uint8_t* const source[4], const int sourceStride[4], uint8_t* const destination[4],
                           const int destinationStride[4]) {
    if (!context) return false;
    if (!wrap(in, width, height, fromFormat, source, sourceStride)) return false;
    const bool ok = scale(in, destination, destinationStride);
    av_frame_unref(in);
    return ok;
}
