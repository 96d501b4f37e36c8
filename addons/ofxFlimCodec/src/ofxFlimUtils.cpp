/*
 * Wraps the FFmpeg chores the media classes share: announcing set-up once, turning error codes
 * into text, opening a local file limited to the file protocol and probing it, opening a decoder
 * for the best stream of a type, picking a usable frame rate and building a float resampler. It
 * also keeps the last error line FFmpeg logged on each thread. The log collector is installed
 * lazily by clearLoggedError or lastLoggedError. From then on every FFmpeg log call goes through
 * collectLogLine, which still forwards to the default console output. A caller clears, runs an
 * operation, then reads the error on the same thread.
 */
#include "ofxFlimUtils.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "ofLog.h"

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace {
// The module name a log channel sees; the console shows each line as it stands.
constexpr const char* logModule = "ofxFlimUtils";

// FFmpeg logs a line in pieces; the line being collected and the last whole
// error line, per thread, so each operation reads its own.
thread_local std::string pendingLogLine;
// True once any piece of the line being collected was logged at error level or worse.
thread_local bool pendingIsError = false;
thread_local std::string lastErrorLine;

// Rebuilds whole lines from FFmpeg's pieces and keeps only those at error level; the console
// output is left as the default callback makes it.
void collectLogLine(void* source, int level, const char* format, va_list arguments) {
    va_list forConsole;
    // The default callback consumes the va_list, so it gets a copy and the original stays readable
    // for vsnprintf below.
    va_copy(forConsole, arguments);
    av_log_default_callback(source, level, format, forConsole);
    va_end(forConsole);
    // Pieces above the current log level are skipped, just as the console skips them.
    if (level > av_log_get_level()) return;
    char text[1024];
    // A piece longer than 1023 characters is cut short here.
    vsnprintf(text, sizeof text, format, arguments);
    pendingLogLine += text;
    if (level <= AV_LOG_ERROR) pendingIsError = true;
    // A line is complete only at its newline: "Picture size " then "30000x30000 is invalid\n" is
    // stored once, as one line without the newline.
    if (pendingLogLine.empty() || pendingLogLine.back() != '\n') return;
    pendingLogLine.pop_back();
    // An empty error line never overwrites the one kept before.
    if (pendingIsError && !pendingLogLine.empty()) lastErrorLine = pendingLogLine;
    pendingLogLine.clear();
    pendingIsError = false;
}

void installLogCollector() {
    static std::once_flag once;
    // call_once makes concurrent first callers install the callback exactly once.
    std::call_once(once, [] { av_log_set_callback(collectLogLine); });
}

// Callers and users see these texts unchanged; %s is the media type's name.
namespace messages {
constexpr const char* initializing = "Initializing AvCodec";
constexpr const char* couldNotOpenFile = "Could not open file";
constexpr const char* couldNotFindFileInfo = "Could not find file info";
constexpr const char* noStreamOfType = "Could not find %s stream in input file";
constexpr const char* noCodec = "Failed to find %s codec";
constexpr const char* noContext = "Failed to allocate the %s codec context";
constexpr const char* noParameters = "Failed to copy %s codec parameters to decoder context";
constexpr const char* codecNotOpened = "Failed to open %s codec";
constexpr const char* decoderWithoutThreads = "The video decoder runs without threads of its own: ";  // FFmpeg's reason
}  // namespace messages

}  // namespace

void ofxFlimUtils::init() {
    // FFmpeg registers its formats and guards its own locks; what is left is
    // announcing the set-up once per process.
    static std::once_flag once;
    std::call_once(once, [] { ofLogPlain(OF_LOG_NOTICE, logModule) << messages::initializing; });
}

std::string ofxFlimUtils::errorString(int error) {
    // Zero-filled, so the returned text is terminated even if nothing is written into it.
    char text[64] = {0};
    av_strerror(error, text, sizeof text);
    return text;
}

int ofxFlimUtils::openInput(AVFormatContext** input, const std::string& path, const AVIOInterruptCB* interrupt) {
    *input = nullptr;
    // Only with an interrupt is the context allocated first, so the callback is in place during
    // the opening itself.
    if (interrupt) {
        // Set before the opening, so the file's I/O context asks it too.
        *input = avformat_alloc_context();
        if (!*input) return AVERROR(ENOMEM);
        (*input)->interrupt_callback = *interrupt;
    }
    AVDictionary* options = nullptr;
    // Sources that name other protocols are refused, so only local files are read.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    // The explicit scheme keeps a name with a colon in it from being read as a URL.
    const std::string url = "file:" + path;
    int result = avformat_open_input(input, url.c_str(), nullptr, &options);
    // Takes the options FFmpeg left unconsumed, on success and on failure alike.
    ofxFlimDictionaryPtr unusedOptions(options);
    if (result < 0) *input = nullptr;
    return result;
}

int ofxFlimUtils::openAndProbeInput(AVFormatContext** input, const std::string& path, ProbeStep* failedStep,
                                    const AVIOInterruptCB* interrupt) {
    int result = openInput(input, path, interrupt);
    if (result < 0) {
        if (failedStep) *failedStep = ProbeStep::Open;
        ofLogPlain(OF_LOG_ERROR, logModule) << messages::couldNotOpenFile;
        return result;
    }
    // The smart pointer owns the input while stream info is read, so a failure closes it; *input
    // stays null meanwhile.
    ofxFlimInputPtr opened(*input);
    *input = nullptr;
    result = avformat_find_stream_info(opened.get(), nullptr);
    if (result < 0) {
        if (failedStep) *failedStep = ProbeStep::StreamInfo;
        ofLogPlain(OF_LOG_ERROR, logModule) << messages::couldNotFindFileInfo;
        return result;
    }
    *input = opened.release();
    return result;
}

int ofxFlimUtils::openCodecContext(int* streamIndex, AVCodecContext** codecContext, AVFormatContext* input,
                                   int mediaType, int videoThreads) {
    const AVMediaType type = static_cast<AVMediaType>(mediaType);
    const char* typeName = av_get_media_type_string(type);
    // Keeps %s from receiving a null pointer for an unnamed type.
    if (!typeName) typeName = "unknown";

    int index = av_find_best_stream(input, type, -1, -1, nullptr, 0);
    if (index < 0) {
        ofLogPlain(OF_LOG_ERROR, logModule, messages::noStreamOfType, typeName);
        // FFmpeg's negative code from the stream search is returned unchanged.
        return index;
    }
    AVStream* stream = input->streams[index];

    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder) {
        ofLogPlain(OF_LOG_ERROR, logModule, messages::noCodec, typeName);
        return AVERROR(EINVAL);
    }
    ofxFlimCodecContextPtr context(avcodec_alloc_context3(decoder));
    if (!context) {
        ofLogPlain(OF_LOG_ERROR, logModule, messages::noContext, typeName);
        return AVERROR(ENOMEM);
    }
    int result = avcodec_parameters_to_context(context.get(), stream->codecpar);
    if (result < 0) {
        ofLogPlain(OF_LOG_ERROR, logModule, messages::noParameters, typeName);
        return result;
    }
    // Lets the decoder read packet timestamps in the stream's own time base.
    context->pkt_timebase = stream->time_base;
    if (type == AVMEDIA_TYPE_VIDEO) {
        context->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
        context->thread_count = videoThreads;
    }

    result = avcodec_open2(context.get(), decoder, nullptr);
    // The retry applies only to video opened with other than one thread. For example, videoThreads
    // 8 failing leads to a fresh context with thread_count 1 and no thread_type set.
    if (result < 0 && type == AVMEDIA_TYPE_VIDEO && videoThreads != 1) {
        // No threads to be had for the decoder (the process limit): the
        // pictures are decoded on the caller's thread alone, more slowly.
        ofLogPlain(OF_LOG_NOTICE, logModule) << messages::decoderWithoutThreads << errorString(result);
        context.reset(avcodec_alloc_context3(decoder));
        // Any failure while setting up the retry is reported as ENOMEM, whatever its cause.
        if (!context || avcodec_parameters_to_context(context.get(), stream->codecpar) < 0) return AVERROR(ENOMEM);
        context->pkt_timebase = stream->time_base;
        context->thread_count = 1;
        result = avcodec_open2(context.get(), decoder, nullptr);
    }
    if (result < 0) {
        ofLogPlain(OF_LOG_ERROR, logModule, messages::codecNotOpened, typeName);
        return result;
    }
    *streamIndex = index;
    *codecContext = context.release();
    return 0;
}

AVRational ofxFlimUtils::frameRateOf(const AVStream* stream) {
    // A rate counts only if numerator and denominator are both positive, so 0/0 or 0/1 falls
    // through.
    const auto usable = [](AVRational rate) { return rate.num > 0 && rate.den > 0; };
    if (stream && usable(stream->r_frame_rate)) return stream->r_frame_rate;
    if (stream && usable(stream->avg_frame_rate)) return stream->avg_frame_rate;
    return {25, 1};
}

ofxFlimResamplerPtr ofxFlimUtils::makeFloatResampler(const AVFrame* frame, int fallbackChannels,
                                                     const AVChannelLayout& outLayout, int outRate) {
    AVChannelLayout inLayout{};
    // The frame's own layout is used only when its order is known and it has channels. Unspecified
    // with 2 channels gives the default stereo layout; 0 channels falls back to fallbackChannels.
    if (frame->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC && frame->ch_layout.nb_channels > 0)
        av_channel_layout_copy(&inLayout, &frame->ch_layout);
    else
        av_channel_layout_default(&inLayout, frame->ch_layout.nb_channels > 0 ? frame->ch_layout.nb_channels
                                                                              : fallbackChannels);
    SwrContext* made = nullptr;
    // FFmpeg 5.1 declares the layouts non-const but only reads them.
    int result = swr_alloc_set_opts2(&made, const_cast<AVChannelLayout*>(&outLayout), AV_SAMPLE_FMT_FLT, outRate,
                                     &inLayout, AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr);
    // The local layout is released whatever the allocation result was.
    av_channel_layout_uninit(&inLayout);
    // Wrapped before init, so the handle owns what was made on both the success and failure paths.
    ofxFlimResamplerPtr resampler(made);
    if (result >= 0) result = swr_init(resampler.get());
    if (result < 0) resampler.reset();
    return resampler;
}

void ofxFlimUtils::clearLoggedError() {
    // Collection starts at the first call here or in lastLoggedError; errors logged earlier are
    // never seen.
    installLogCollector();
    lastErrorLine.clear();
}

std::string ofxFlimUtils::lastLoggedError() {
    installLogCollector();
    return lastErrorLine;
}
