/*
 * Decodes one audio stream of a file on demand and converts it to interleaved float samples in the
 * caller's output format. load opens the input, picks the first audio stream, opens its decoder
 * and decodes a first frame. audioOut then copies from the decoded buffer and calls
 * decode_next_frame whenever it runs dry; that reads packets, feeds the decoder and sends each
 * frame through convert_frame and the resampler. Seeks asked from another thread wait in
 * pendingSeek until the next audioOut. Play state is a request counter with a playing bit, so the
 * end of the file stops playback only if no play or pause came since the call began.
 */
#include "ofxFlimAudioPlayer.h"

#include <algorithm>
#include <cstring>

#include "ofFileUtils.h"
#include "ofLog.h"
#include "ofxFlimUtils.h"

extern "C" {
#include <libavutil/mathematics.h>
}

namespace {
// The module name a log channel sees; the console shows each line as it stands.
constexpr const char* logModule = "ofxFlimAudioPlayer";


// Callers and users see these texts unchanged.
namespace messages {
constexpr const char* couldNotOpenFile = "Could not open file";
constexpr const char* noAudioStream = "Could not find an audio stream";
constexpr const char* nativeFormat = "native audio thing: ";  // + rate "Hz / " + channels " channels"
constexpr const char* codecNotOpened = "Could not find open the needed codec";
constexpr const char* noFrame = "Could not allocate audio frame";
constexpr const char* noResampler = "Could not allocate resampler context";
}  // namespace messages

}  // namespace

ofxFlimAudioPlayer::ofxFlimAudioPlayer() {
    ofxFlimUtils::init();
    // The packet comes with the first file, so building a player needs no FFmpeg call.
    unload();
}

ofxFlimAudioPlayer::~ofxFlimAudioPlayer() {
    unload();
    ofxFlimUtils::releaseChannelLayout(outChannelLayout);
}

bool ofxFlimAudioPlayer::load(std::string path, bool) {
    unload();
    // The packet is allocated once and kept across loads; unload only empties it.
    if (!packet) packet.reset(av_packet_alloc());
    if (!packet) {
        ofLogPlain(OF_LOG_ERROR, logModule) << messages::couldNotOpenFile;
        return false;
    }
    const std::string resolved = ofToDataPath(path, true);
    AVFormatContext* opened = nullptr;
    if (ofxFlimUtils::openAndProbeInput(&opened, resolved) < 0) {
        unload();
        return false;
    }
    formatContext.reset(opened);
    // Only the first audio stream is played; if there is none, audioStreamIndex keeps the -1 set
    // by unload.
    for (unsigned i = 0; i < formatContext->nb_streams; ++i) {
        if (formatContext->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            audioStreamIndex = int(i);
            break;
        }
    }
    if (audioStreamIndex < 0) {
        unload();
        ofLogPlain(OF_LOG_ERROR, logModule) << messages::noAudioStream;
        return false;
    }
    // Let the demuxer skip what is never decoded.
    for (unsigned i = 0; i < formatContext->nb_streams; ++i) {
        if (int(i) != audioStreamIndex) formatContext->streams[i]->discard = AVDISCARD_ALL;
    }
    AVStream* stream = formatContext->streams[audioStreamIndex];
    const AVCodecParameters* params = stream->codecpar;

    // Taken only when the file states both a rate and a channel count; otherwise the output format
    // set by setupAudioOut, 44100 Hz stereo by default, stays.
    if (forceNativeAudioFormat && params->sample_rate > 0 && params->ch_layout.nb_channels > 0) {
        outSampleRate = params->sample_rate;
        outChannels = params->ch_layout.nb_channels;
        av_channel_layout_uninit(&outChannelLayout);
        // An unspecified order gives no usable layout, so the default layout for that channel
        // count is used.
        if (params->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC) {
            av_channel_layout_copy(&outChannelLayout, &params->ch_layout);
        } else {
            av_channel_layout_default(&outChannelLayout, outChannels);
        }
        ofLogPlain(OF_LOG_NOTICE, logModule) << messages::nativeFormat << outSampleRate << "Hz / " << outChannels << " channels";
    }

    if (!open_decoder(stream)) {
        unload();
        ofLogPlain(OF_LOG_ERROR, logModule) << messages::codecNotOpened;
        return false;
    }

    timeBase = stream->time_base;
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        // Stream ticks scaled to ms: 441000 ticks at 1/44100 give 441000*1000*1/44100 = 10000 ms.
        durationMs = av_rescale(stream->duration * 1000, timeBase.num, timeBase.den);
    } else if (formatContext->duration != AV_NOPTS_VALUE && formatContext->duration > 0) {
        // The container's duration is in AV_TIME_BASE units (microseconds), so this divides by
        // 1000.
        durationMs = formatContext->duration / (AV_TIME_BASE / 1000);
    } else {
        durationMs = 0;
    }

    av_packet_unref(packet.get());
    // The resampler is built lazily from the first decoded frame, in ensure_resampler.
    resampler.reset();
    resamplerChanged = false;
    loaded = true;
    // Playback starts at once, and a first frame is decoded so the first audioOut has samples
    // ready.
    set_playing(true);
    rewoundThisCall = false;
    callPlayState = playState.load();
    decode_next_frame();
    return true;
}

void ofxFlimAudioPlayer::unload() {
    // Returns every field to its unloaded state and frees the FFmpeg objects; outChannelLayout and
    // the output format outlive the file.
    decodedCount = 0;
    readIndex = 0;
    loaded = false;
    set_playing(false);
    pendingSeek = -1;
    durationMs = 0;
    haveFrame = false;
    if (packet) av_packet_unref(packet.get());
    frame.reset();
    codecContext.reset();
    formatContext.reset();
    resampler.reset();
    ofxFlimUtils::releaseChannelLayout(resamplerInLayout);
    resamplerInRate = 0;
    resamplerInFormat = -1;
    resamplerChanged = false;
    audioStreamIndex = -1;
}

bool ofxFlimAudioPlayer::setupAudioOut(int channels, int sampleRate) {
    // Nothing can be converted to no channels or a rate of 0.
    if (channels < 1 || sampleRate < 1) return false;
    // An unchanged format keeps the buffered samples and the resampler.
    if (channels == outChannels && sampleRate == outSampleRate) return true;
    // Samples still buffered are interleaved for the old channel count.
    if (channels != outChannels) {
        readIndex = 0;
        decodedCount = 0;
    }
    outChannels = channels;
    outSampleRate = sampleRate;
    av_channel_layout_uninit(&outChannelLayout);
    av_channel_layout_default(&outChannelLayout, outChannels);
    // ensure_resampler rebuilds the resampler before the next frame is converted.
    if (resampler) resamplerChanged = true;
    return true;
}

int ofxFlimAudioPlayer::audioOut(float* out, int frames, int channels) {
    if (!loaded || !out || frames <= 0 || channels <= 0) return 0;
    rewoundThisCall = false;
    // Taken before anything is decoded: a play() from now on survives the end of the file.
    callPlayState = playState.load();

    // exchange takes the seek and clears it in one step, so a setPosition from another thread is
    // not lost between reading and clearing.
    const int64_t seek = pendingSeek.exchange(-1);
    if (seek >= 0) {
        // Dropping what the resampler holds keeps audio from before the seek out of the output.
        rewind_to(seek, true);
        decode_next_frame();
    }
    if (!isPlaying()) return 0;
    if (!haveFrame) {
        decode_next_frame();
        if (!haveFrame) return 0;
    }

    const int total = frames * channels;
    const float gain = volume.load();
    int written = 0;
    // Up to four refills per call; if the output is still not full, only the frames written so far
    // are reported.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const int available = decodedCount - readIndex;
        const int n = std::min(total - written, available);
        if (n > 0) {
            // At volume 0 the caller's samples stay as they are.
            if (gain != 0.0f) {
                std::memcpy(out + written, decoded + readIndex, size_t(n) * sizeof(float));
                if (gain != 1.0f) {
                    for (int i = 0; i < n; ++i) out[written + i] *= gain;
                }
            }
            readIndex += n;
            written += n;
        }
        if (written == total) return frames;
        decode_next_frame();
    }
    return written / channels;
}

void ofxFlimAudioPlayer::setPosition(float fraction) {
    // No seek without a known duration and time base.
    if (!loaded || durationMs == 0 || timeBase.num == 0) return;
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    const int64_t targetMs = int64_t(float(durationMs) * fraction);
    // Milliseconds to stream ticks: halfway through 10000 ms at 1/44100 gives 5000*44100/1/1000 =
    // 220500.
    pendingSeek = av_rescale(targetMs, timeBase.den, timeBase.num) / 1000;
}

void ofxFlimAudioPlayer::play() {
    if (loaded) set_playing(true);
}

void ofxFlimAudioPlayer::setPaused(bool paused) { set_playing(loaded && !paused); }

void ofxFlimAudioPlayer::setLoop(bool shouldLoop) { loop = shouldLoop; }

void ofxFlimAudioPlayer::setVolume(float newVolume) { volume = newVolume; }

void ofxFlimAudioPlayer::set_playing(bool playing) {
    uint64_t state = playState.load();
    // Bumps the counter in bits 1 and up and sets bit 0 to playing: from 5 (count 2, playing), a
    // pause gives (2+1)<<1 = 6. A failed exchange reloads state and retries.
    while (!playState.compare_exchange_weak(state, (((state >> 1) + 1) << 1) | (playing ? 1u : 0u))) {
    }
}

void ofxFlimAudioPlayer::stop_at_end() {
    // Clears the playing bit only if playState still equals what audioOut saw at its start; any
    // play or pause since then changed the counter, so the compare fails and that request stands.
    uint64_t expected = callPlayState;
    if (expected & 1) playState.compare_exchange_strong(expected, expected & ~uint64_t(1));
}

bool ofxFlimAudioPlayer::open_decoder(const AVStream* stream) {
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder) return false;
    codecContext.reset(avcodec_alloc_context3(decoder));
    if (!codecContext || avcodec_parameters_to_context(codecContext.get(), stream->codecpar) < 0) return false;
    // Tells the decoder that packet timestamps are in the stream's time base.
    codecContext->pkt_timebase = stream->time_base;
    return avcodec_open2(codecContext.get(), decoder, nullptr) >= 0;
}

// Refills decoded with the next converted block. It returns true when samples were converted or
// flushed, or when a packet was taken but the decoder wants more. At the end of the stream it
// either flushes, rewinds once to loop, or stops playback.
bool ofxFlimAudioPlayer::decode_next_frame() {
    if (!codecContext || !formatContext) return false;
    if (!frame) {
        frame.reset(av_frame_alloc());
        if (!frame) {
            ofLogPlain(OF_LOG_ERROR, logModule) << messages::noFrame;
            return false;
        }
    }

    // A packet may hold several frames: hand out what the decoder still has first.
    int result = avcodec_receive_frame(codecContext.get(), frame.get());
    if (result == 0) return convert_frame();
    if (result == AVERROR(EAGAIN)) {
        av_packet_unref(packet.get());
        if (av_read_frame(formatContext.get(), packet.get()) < 0) {
            // End of the file (or a read error): drain what the decoder holds.
            av_packet_unref(packet.get());
            avcodec_send_packet(codecContext.get(), nullptr);
            result = avcodec_receive_frame(codecContext.get(), frame.get());
            if (result == 0) return convert_frame();
        } else {
            // A packet of another stream gives no samples this time; audioOut's loop tries again.
            if (packet->stream_index != audioStreamIndex) {
                av_packet_unref(packet.get());
                return false;
            }
            const int sent = avcodec_send_packet(codecContext.get(), packet.get());
            av_packet_unref(packet.get());
            if (sent < 0) return false;
            result = avcodec_receive_frame(codecContext.get(), frame.get());
            if (result == 0) return convert_frame();
            // The decoder needs more input: nothing new yet, but not a failure.
            if (result == AVERROR(EAGAIN)) return true;
            if (result != AVERROR_EOF) return false;
        }
    } else if (result != AVERROR_EOF) {
        return false;
    }

    // End of the stream.
    const bool looping = loop.load();
    // Without a loop the resampler's last samples belong to the sound; with one
    // they run on into the start.
    if (!looping && flush_resampler()) return true;
    // Empties the buffer when no flushed samples refilled it.
    readIndex = 0;
    decodedCount = 0;
    if (looping) {
        // A second end of file in one call means the rewind gave nothing; give up until the next
        // call.
        if (rewoundThisCall) return false;
        rewoundThisCall = true;
        rewind_to(0, false);
        return decode_next_frame();
    }
    // Stops only if no play or pause arrived since the call began.
    stop_at_end();
    return false;
}

bool ofxFlimAudioPlayer::ensure_resampler() {
    AVChannelLayout inLayout{};
    // The input layout is the frame's own when its order is known, else the default for the
    // frame's channel count, or for the decoder's when the frame gives none.
    if (frame->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC && frame->ch_layout.nb_channels > 0) {
        av_channel_layout_copy(&inLayout, &frame->ch_layout);
    } else {
        const int count = frame->ch_layout.nb_channels > 0 ? frame->ch_layout.nb_channels
                                                            : codecContext->ch_layout.nb_channels;
        av_channel_layout_default(&inLayout, count);
    }
    // A new output format, or input that changed format midway, needs a new resampler.
    if (resampler && (resamplerChanged || resamplerInRate != frame->sample_rate ||
                      resamplerInFormat != frame->format ||
                      av_channel_layout_compare(&inLayout, &resamplerInLayout) != 0)) {
        resampler.reset();
    }
    // Cleared either way, since a resampler built now already uses the current output format.
    resamplerChanged = false;
    if (resampler) {
        av_channel_layout_uninit(&inLayout);
        return true;
    }

    resampler = ofxFlimUtils::makeFloatResampler(frame.get(), codecContext->ch_layout.nb_channels, outChannelLayout,
                                                 outSampleRate);
    if (!resampler) {
        av_channel_layout_uninit(&inLayout);
        ofLogPlain(OF_LOG_ERROR, logModule) << messages::noResampler;
        return false;
    }
    resamplerInRate = frame->sample_rate;
    resamplerInFormat = frame->format;
    av_channel_layout_uninit(&resamplerInLayout);
    resamplerInLayout = inLayout;  // takes over what inLayout owned
    return true;
}

bool ofxFlimAudioPlayer::convert_frame() {
    if (!ensure_resampler()) {
        av_frame_unref(frame.get());
        return false;
    }
    // One plane, because the output is interleaved float written straight into decoded; room is
    // 192000/2 = 96000 frames for stereo.
    uint8_t* outPlanes[1] = {reinterpret_cast<uint8_t*>(decoded)};
    const int converted = swr_convert(resampler.get(), outPlanes, decodedCapacity / outChannels,
                                      const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    av_frame_unref(frame.get());
    if (converted < 0) return false;
    // swr_convert counts frames, so decoded holds that many times outChannels floats.
    decodedCount = converted * outChannels;
    readIndex = 0;
    haveFrame = true;
    return true;
}

bool ofxFlimAudioPlayer::flush_resampler() {
    // Converts with no input to drain what the resampler holds; true only when some samples came
    // out.
    if (!resampler) return false;
    uint8_t* outPlanes[1] = {reinterpret_cast<uint8_t*>(decoded)};
    const int converted = swr_convert(resampler.get(), outPlanes, decodedCapacity / outChannels, nullptr, 0);
    if (converted <= 0) return false;
    decodedCount = converted * outChannels;
    readIndex = 0;
    return true;
}

void ofxFlimAudioPlayer::rewind_to(int64_t timestamp, bool dropResampled) {
    // Any packet between 0 and the target may be the landing point, not only a keyframe.
    avformat_seek_file(formatContext.get(), audioStreamIndex, 0, timestamp, timestamp, AVSEEK_FLAG_ANY);
    // Drops decoder state from before the seek.
    avcodec_flush_buffers(codecContext.get());
    readIndex = 0;
    decodedCount = 0;
    // Samples the resampler still holds come from before the seek.
    if (dropResampled && resampler && swr_init(resampler.get()) < 0) resampler.reset();
}
