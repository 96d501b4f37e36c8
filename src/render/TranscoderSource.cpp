#include "TranscoderSource.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "FootageProber.h"
#include "DisplayRotation.h"
#include "PictureRotation.h"
#include "SampleAspect.h"
#include "ShownFootageWindow.h"
#include "StageTimer.h"
#include "SwsColorSpace.h"
#include "TranscoderFailures.h"
#include "TranscoderMessages.h"
#include "ofFileUtils.h"
#include "ofLog.h"
#include "ofUtils.h"
#include "ofxFlimUtils.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace messages = transcoder::messages;

namespace {

constexpr const char* logModule = messages::logModule;

bool isFullRangeFormat(AVPixelFormat format) {
    return format == AV_PIX_FMT_YUVJ420P || format == AV_PIX_FMT_YUVJ422P || format == AV_PIX_FMT_YUVJ444P ||
           format == AV_PIX_FMT_YUVJ440P || format == AV_PIX_FMT_YUVJ411P;
}

// Unlike the player, a render is not paced by a clock and wants every frame
// as soon as possible, so its video decoder takes a thread per core.
constexpr int kDecoderThreads = 0;

// A window end that falls on a frame's time keeps that frame, whatever the
// rounding of the time base.
constexpr double kTimeTolerance = 1e-6;

const char* formatName(int format) {
    const char* name = av_get_pix_fmt_name(AVPixelFormat(format));
    return name ? name : "none";
}

std::string sizeLine(const char* prefix, int width, int height, int format) {
    return std::string(prefix) + "width = " + std::to_string(width) + ", height = " + std::to_string(height) +
           ", format = " + formatName(format);
}

}  // namespace

TranscoderSource::TranscoderSource(TranscoderFailures& failures) : failures(failures) {}

bool TranscoderSource::open(const std::string& path, bool wantsSound, double start, double end,
                            double shownDuration, bool shownExact) {
    close();
    startTime = start;
    endTime = end;
    if (!openInput(path)) return false;
    const ShownFootageWindow window =
        windowOnShownFootage(startTime, endTime, timeline.duration, shownDuration, shownExact, av_q2d(frameRate()));
    startTime = window.start;
    endTime = window.end;
    askedEnd = window.askedEnd;
    progressEnd = window.progressEnd;

    AVCodecContext* openedAudio = nullptr;
    // A file without sound is rendered with silence.
    if (wantsSound &&
        ofxFlimUtils::openCodecContext(&audioStreamIndex, &openedAudio, input.get(), AVMEDIA_TYPE_AUDIO) < 0)
        audioStreamIndex = -1;
    audioDecoder.reset(openedAudio);

    origin = startTime >= 0 ? std::max(startTime, 0.0) : 0.0;
    // Only an end known exactly is held against where the render's footage
    // ended; a stated duration may be the longest stream's or a guess.
    footageEnd = shownDuration > 0 && shownExact ? shownDuration : timeline.endExact ? timeline.duration : -1;
    bytesAtOpen = input->pb ? avio_size(input->pb) : -1;
    return true;
}

double TranscoderSource::footageSeconds(int64_t timestamp, AVRational timeBase) const {
    return timeline.footageTime(double(timestamp) * av_q2d(timeBase));
}

void TranscoderSource::notePacketEnd() {
    if (packet->pts == AV_NOPTS_VALUE || packet->stream_index < 0 || packet->stream_index >= int(input->nb_streams))
        return;
    const AVRational timeBase = input->streams[packet->stream_index]->time_base;
    reachedEnd = std::max(reachedEnd, footageSeconds(packet->pts + std::max<int64_t>(packet->duration, 0), timeBase));
}

bool TranscoderSource::shrankSinceOpened() const {
    if (bytesAtOpen <= 0 || !input || !input->pb) return false;
    const int64_t now = avio_size(input->pb);
    return now >= 0 && now < bytesAtOpen;
}

std::string TranscoderSource::shortfall() const {
    const auto seconds = [](double time) { return ofToString(std::max(0.0, time), 2); };
    // A render without a single picture is never a finished one.
    if (lastFrameEnd < 0)
        return messages::kNoPictureFrom + seconds(origin) + messages::kNoPictureTo + seconds(askedEnd) +
               messages::kNoPictureEnd;
    // Rounded durations and timestamps: a frame and a half is no shortfall.
    const double fps = av_q2d(frameRate());
    const double tolerance = std::max(0.05, fps > 0 ? 1.5 / fps : 0.0);
    const double asked = footageEnd >= 0 ? std::min(askedEnd, footageEnd) : askedEnd;
    double reached = -1;
    if (windowPassed()) {
        // The footage went on past the window: a picture after it was read,
        // so a gap in the picture times at the window's end is no end.
        reached = std::max(lastFrameEnd, lastDecodedTime);
    } else {
        // Pictures may well stop short of an end that is a guess; they were
        // cut short only when the file shrank under the render.
        if (footageEnd < 0 && !shrankSinceOpened()) return "";
        // The pictures and the sound, with timestamps that started again, and the packets read.
        reached = std::max({reachedEnd, lastDecodedEnd, audioStarted ? nextAudioTime : -1.0});
    }
    if (reached >= asked - tolerance) return "";
    return messages::kFootageEndedAt + seconds(reached) + messages::kFootageEndedOf + seconds(asked) +
           messages::kFootageEndedAsked;
}

bool TranscoderSource::openInput(const std::string& path) {
    ofxFlimUtils::init();
    const std::string resolved = ofToDataPath(path, true);
    inputPath = resolved;
    ofxFlimUtils::ProbeStep failedStep;
    AVFormatContext* opened = nullptr;
    // FFmpeg's own reason names the cause ("Picture size 30000x30000 is
    // invalid") where its error code would only say "Device or resource busy".
    ofxFlimUtils::clearLoggedError();
    const int result = ofxFlimUtils::openAndProbeInput(&opened, resolved, &failedStep);
    input.reset(opened);
    if (result < 0) {
        close();
        const std::string logged = ofxFlimUtils::lastLoggedError();
        const std::string reason = " (" + (logged.empty() ? ofxFlimUtils::errorString(result) : logged) + ")";
        return failures.report(failedStep == ofxFlimUtils::ProbeStep::Open
                                   ? messages::kCouldNotOpenFile + resolved + reason
                                   : messages::kCouldNotFindFileInfo + resolved + reason);
    }
    AVCodecContext* openedVideo = nullptr;
    if (ofxFlimUtils::openCodecContext(&videoStreamIndex, &openedVideo, input.get(), AVMEDIA_TYPE_VIDEO,
                                       kDecoderThreads) < 0) {
        close();
        ofLogPlain(OF_LOG_ERROR, logModule) << messages::kNoVideoStream;
        return failures.report(messages::kNoVideoStreamIn + resolved);
    }
    videoDecoder.reset(openedVideo);
    width = videoDecoder->width;
    height = videoDecoder->height;
    colorSpace = videoDecoder->colorspace;
    // Every time from here on is footage time: 0 is the first picture.
    timeline = FootageProber::timeline(input.get(), videoStreamIndex, resolved);
    displayRotation = timeline.rotation;
    squareWidth = squarePixelWidth(width, sampleAspectOf(input.get(), input->streams[videoStreamIndex]));
    shownWidth = displayRotationSwapsSides(displayRotation) ? height : squareWidth;
    shownHeight = displayRotationSwapsSides(displayRotation) ? squareWidth : height;
    if (av_image_check_size(unsigned(std::max(width, 0)), unsigned(std::max(height, 0)), 0, nullptr) < 0 ||
        av_image_check_size(unsigned(std::max(squareWidth, 0)), unsigned(std::max(height, 0)), 0, nullptr) < 0 ||
        !(picture = PictureScaler::allocatePicture(shownWidth, shownHeight, AV_PIX_FMT_BGRA)) ||
        (displayRotation != 0 &&
         !(storedPicture = PictureScaler::allocatePicture(squareWidth, height, AV_PIX_FMT_BGRA)))) {
        const std::string size = std::to_string(width) + " x " + std::to_string(height);
        close();
        ofLogPlain(OF_LOG_ERROR, logModule) << messages::kNoRawVideoBuffer;
        return failures.report(messages::kNoRawVideoBufferFor + size);
    }

    durationMs = timeline.duration * 1000.0;

    av_dump_format(input.get(), 0, resolved.c_str(), 0);
    packet.reset(av_packet_alloc());
    frame.reset(av_frame_alloc());
    if (!packet || !frame) {
        close();
        return failures.report(messages::kNoDecodingBuffers);
    }
    return true;
}

void TranscoderSource::close() {
    durationMs = 0;
    timeline = FootageTimeline();
    askedEnd = 0;
    progressEnd = -1;
    footageEnd = reachedEnd = -1;
    bytesAtOpen = -1;
    videoState = audioState = -1;
    videoProgress = audioProgress = progressValue = 0;
    firstWindowFrameTime = lastFrameTime = lastFrameEnd = lastDecodedTime = lastDecodedEnd = -1;
    audioStarted = false;
    nextAudioTime = 0;
    videoTimeOffset = audioTimeOffset = 0;
    lastAudioTime = -1;
    pending = Pending::None;
    draining = false;
    sourceFormat = AV_PIX_FMT_NONE;
    picture.reset();
    storedPicture.reset();
    displayRotation = 0;
    videoStreamIndex = audioStreamIndex = -1;
    packet.reset();
    frame.reset();
    videoDecoder.reset();
    audioDecoder.reset();
    input.reset();
    inputScaler.clear();
    resampler.reset();
    soundFormat = SoundFormat();
    av_channel_layout_uninit(&soundLayout);
}

SourceInfo TranscoderSource::info() const {
    SourceInfo info;
    info.width = shownWidth;
    info.height = shownHeight;
    info.colorSpace = colorSpace;
    info.videoTimeBase = videoTimeBase();
    info.frameRate = frameRate();
    info.origin = origin;
    if (audioDecoder) {
        info.hasSound = true;
        info.soundRate = audioDecoder->sample_rate;
        info.soundLayout = &audioDecoder->ch_layout;
    }
    return info;
}

void TranscoderSource::setSoundFormat(const SoundFormat& format) {
    soundFormat = format;
    av_channel_layout_uninit(&soundLayout);
    if (format.layout) av_channel_layout_copy(&soundLayout, format.layout);
    soundFormat.layout = &soundLayout;
}

AVRational TranscoderSource::frameRate() const {
    return ofxFlimUtils::frameRateOf(input && videoStreamIndex >= 0 ? input->streams[videoStreamIndex] : nullptr);
}

AVRational TranscoderSource::videoTimeBase() const {
    if (!input || videoStreamIndex < 0) return {1, 25};
    return input->streams[videoStreamIndex]->time_base;
}

TranscoderSource::Event TranscoderSource::next(DecodedPicture& decodedPicture, SoundBlock& sound) {
    if (pending != Pending::None) return receiveFrom(pending, decodedPicture, sound);
    if (draining) return Event::Ended;
    const int result = timed(decodeTime, [&] { return av_read_frame(input.get(), packet.get()); });
    if (result < 0) {
        // A demuxer may pass a failed read on as the end of the file: the
        // I/O context's error says which it was.
        const int readError = input->pb && input->pb->error < 0 ? input->pb->error : 0;
        if (result == AVERROR(EAGAIN) && readError == 0) return Event::Skipped;
        if (result != AVERROR_EOF || readError < 0) {
            failures.report(messages::kCouldNotReadFootage + inputPath + " (" +
                            ofxFlimUtils::errorString(readError < 0 ? readError : result) + ")");
            return Event::Failed;
        }
        // The end of the file: empty the decoders so no picture or sound is lost.
        draining = true;
        avcodec_send_packet(videoDecoder.get(), nullptr);
        if (audioDecoder) avcodec_send_packet(audioDecoder.get(), nullptr);
        pending = Pending::Video;
        return Event::Fed;
    }
    notePacketEnd();
    if (packet->stream_index == videoStreamIndex) return feed(Pending::Video);
    if (audioDecoder && packet->stream_index == audioStreamIndex) return feed(Pending::Audio);
    // A stream the render does not use (sound for images, timecode, subtitles).
    av_packet_unref(packet.get());
    return Event::Skipped;
}

TranscoderSource::Event TranscoderSource::feed(Pending which) {
    AVCodecContext* decoder = which == Pending::Video ? videoDecoder.get() : audioDecoder.get();
    const int sent = timed(decodeTime, [&] { return avcodec_send_packet(decoder, packet.get()); });
    av_packet_unref(packet.get());
    // A bad packet loses this step only; the render goes on.
    if (sent < 0 && sent != AVERROR(EAGAIN)) {
        ofLogPlain(OF_LOG_ERROR, logModule) << (which == Pending::Video ? messages::kDecodingVideo : messages::kDecodingAudio)
                                            << ofxFlimUtils::errorString(sent) << ")";
        return Event::Lost;
    }
    pending = which;
    return Event::Fed;
}

TranscoderSource::Event TranscoderSource::receiveFrom(Pending which, DecodedPicture& decodedPicture,
                                                      SoundBlock& sound) {
    AVCodecContext* decoder = which == Pending::Video ? videoDecoder.get() : audioDecoder.get();
    const int result = timed(decodeTime, [&] { return avcodec_receive_frame(decoder, frame.get()); });
    if (result == 0) {
        const Event event = which == Pending::Video ? process_video_frame(decodedPicture) : processAudioFrame(sound);
        if (frame) av_frame_unref(frame.get());
        return event;
    }
    // This decoder has nothing more for now.
    pending = draining && which == Pending::Video && audioDecoder ? Pending::Audio : Pending::None;
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return Event::Skipped;
    ofLogPlain(OF_LOG_ERROR, logModule) << (which == Pending::Video ? messages::kDecodingVideo : messages::kDecodingAudio)
                                        << ofxFlimUtils::errorString(result) << ")";
    return Event::Lost;
}

void TranscoderSource::checkTimeConstraintsForDecodedFrame(double time, double blockEnd, double windowEnd,
                                                           float& streamProgress, int& state) {
    // A window that reads on to the file's end counts towards the end shown.
    const double s = startTime, e = progressEnd;
    double value;
    if (s < 0) {
        state = 0;
        value = time * 1000.0 / std::max(durationMs, 1.0);
    } else {
        // The part before the window takes a tenth of the bar at most.
        const double share = e > 0 ? (1.0 - (e - s) / e) * 0.1 : 0.0;
        const bool before = blockEnd > time ? blockEnd <= s : time < s;
        if (before) {
            state = -1;
            value = time * share / std::max(s, 1e-3);
        } else if (time <= windowEnd + kTimeTolerance) {
            state = 0;
            value = std::min(1.0, share + (time - s) * (1.0 - share) / std::max(e - s, 1e-3));
        } else {
            state = 1;
            value = 1.0;
        }
    }
    streamProgress = float(std::clamp(value, 0.0, 1.0));
    // Streams that end apart, or timestamps that start again, never move the bar back.
    progressValue = std::max(progressValue, audioDecoder ? (videoProgress + audioProgress) / 2 : videoProgress);
}

double TranscoderSource::continuousVideoTime(double time) {
    time += videoTimeOffset;
    // Timestamps that start again: the picture follows the last one's end.
    if (lastDecodedEnd >= 0 && time <= lastDecodedTime) {
        videoTimeOffset += lastDecodedEnd - time;
        time = lastDecodedEnd;
    }
    return time;
}

double TranscoderSource::continuousAudioTime(double time) {
    time += audioTimeOffset;
    if (lastAudioTime >= 0 && time < lastAudioTime) {
        audioTimeOffset += nextAudioTime - time;
        time = nextAudioTime;
    }
    lastAudioTime = time;
    return time;
}

TranscoderSource::Event TranscoderSource::process_video_frame(DecodedPicture& decodedPicture) {
    const AVRational timeBase = videoTimeBase();
    int64_t timestamp = frame->best_effort_timestamp;
    if (timestamp == AV_NOPTS_VALUE) timestamp = frame->pts;
    const double nominalDuration = 1.0 / av_q2d(frameRate());
    const double time = timestamp != AV_NOPTS_VALUE ? continuousVideoTime(footageSeconds(timestamp, timeBase))
                        : lastDecodedEnd >= 0       ? lastDecodedEnd
                                                    : 0.0;
    // Each picture lasts as its packet says, so variable frame rates keep their timing.
    const double duration = frame->pkt_duration > 0 ? double(frame->pkt_duration) * av_q2d(timeBase) : nominalDuration;
    lastDecodedTime = time;
    lastDecodedEnd = time + duration;
    checkTimeConstraintsForDecodedFrame(time, time, endTime, videoProgress, videoState);
    if (videoState != 0) return Event::Skipped;

    const AVPixelFormat format = AVPixelFormat(frame->format);
    if (frame->width != width || frame->height != height ||
        (sourceFormat != AV_PIX_FMT_NONE && format != sourceFormat)) {
        ofLogPlain(OF_LOG_ERROR, logModule) << messages::kSizeChangedHead << "\n"
                                            << sizeLine(messages::kSizeChangedOld, width, height, AV_PIX_FMT_RGB24) << "\n"
                                            << sizeLine(messages::kSizeChangedNew, frame->width, frame->height, format);
        return Event::Ignored;
    }
    if (!inputScaler.isReady()) {
        sourceFormat = format;
        // Four bytes a pixel: the renderer takes them faster than three.
        // Pixels that are not square are made square here, with the conversion.
        if (!inputScaler.setup(width, height, format, squareWidth, height, AV_PIX_FMT_BGRA)) {
            failures.report(messages::kNoPictureConverter);
            return Event::Failed;
        }
        // The footage's own colour coefficients, so the render has the preview's colours.
        const AVColorSpace space = frame->colorspace != AVCOL_SPC_UNSPECIFIED ? frame->colorspace : colorSpace;
        const int fullRange = frame->color_range == AVCOL_RANGE_JPEG || isFullRangeFormat(format) ? 1 : 0;
        inputScaler.setColorspace(swsCoefficientsFor(space), fullRange, sws_getCoefficients(SWS_CS_DEFAULT), 1);
    }
    // The picture lands bottom row first, as a framebuffer holds its rows,
    // so the renderer copies the footage layer instead of drawing it.
    uint8_t* const bottomUp[4] = {picture->data[0] + ptrdiff_t(shownHeight - 1) * picture->linesize[0], nullptr,
                                  nullptr, nullptr};
    const int bottomUpStride[4] = {-picture->linesize[0], 0, 0, 0};
    const bool converted = timed(conversionTime, [&] {
        if (displayRotation == 0) return inputScaler.scale(frame.get(), bottomUp, bottomUpStride);
        // Footage that is turned is converted as stored, then turned upright once.
        if (!inputScaler.scale(frame.get(), storedPicture->data, storedPicture->linesize)) return false;
        rotatePackedPicture(storedPicture->data[0], storedPicture->linesize[0], squareWidth, height, bottomUp[0],
                            bottomUpStride[0], 4, displayRotation);
        return true;
    });
    if (!converted) {
        failures.report(messages::kNoPictureConversion);
        return Event::Failed;
    }
    if (firstWindowFrameTime < 0) firstWindowFrameTime = time;
    lastFrameTime = time;
    lastFrameEnd = time + duration;
    decodedPicture.bgra = picture->data[0];
    decodedPicture.rowBytes = picture->linesize[0];
    decodedPicture.time = time;
    decodedPicture.duration = duration;
    return Event::Picture;
}

TranscoderSource::Event TranscoderSource::processAudioFrame(SoundBlock& sound) {
    const AVRational timeBase = input->streams[audioStreamIndex]->time_base;
    const int inputRate = frame->sample_rate > 0 ? frame->sample_rate : audioDecoder->sample_rate;
    const int64_t timestamp = frame->best_effort_timestamp;
    const double time =
        timestamp != AV_NOPTS_VALUE ? continuousAudioTime(footageSeconds(timestamp, timeBase)) : nextAudioTime;
    const double blockEnd = time + (inputRate > 0 ? double(frame->nb_samples) / inputRate : 0.0);
    nextAudioTime = blockEnd;
    // Sound runs on to the end of the last picture, a little past the window's end.
    const double soundEnd = soundFormat.present ? origin + double(soundLimit()) / soundFormat.rate : endTime;
    checkTimeConstraintsForDecodedFrame(time, blockEnd, std::max(endTime, soundEnd - 1e-9), audioProgress,
                                        audioState);
    if (audioState != 0 || !soundFormat.present || frame->nb_samples <= 0) return Event::Skipped;

    const int channels = soundFormat.channels;
    if (!resampler) {
        if (frame->sample_rate <= 0) frame->sample_rate = inputRate;
        if (soundFormat.byChannelOrder) {
            // Channel n of the footage becomes channel n of the output.
            const int frameChannels = frame->ch_layout.nb_channels;
            av_channel_layout_uninit(&frame->ch_layout);
            av_channel_layout_default(&frame->ch_layout, frameChannels);
        }
        resampler = ofxFlimUtils::makeFloatResampler(frame.get(), audioDecoder->ch_layout.nb_channels, soundLayout,
                                                     soundFormat.rate);
        if (!resampler) {
            failures.report(messages::kNoResampler);
            return Event::Failed;
        }
    }
    const int capacity = swr_get_out_samples(resampler.get(), frame->nb_samples);
    if (capacity <= 0) return Event::Skipped;
    // Sound the resampler still holds from before comes out first.
    const int64_t held = swr_get_delay(resampler.get(), soundFormat.rate);
    block.resize(size_t(capacity) * size_t(channels));
    uint8_t* destination[1] = {reinterpret_cast<uint8_t*>(block.data())};
    const int converted = timed(conversionTime, [&] {
        return swr_convert(resampler.get(), destination, capacity, const_cast<const uint8_t**>(frame->extended_data),
                           frame->nb_samples);
    });
    if (converted < 0) {
        ofLogPlain(OF_LOG_ERROR, logModule) << messages::kConvertingAudio << ofxFlimUtils::errorString(converted) << ")";
        return Event::Lost;
    }

    // Every block is placed by its time, not by the count before it: sound
    // before the origin is cut here to the sample, whichever block holds it;
    // the caller fills a gap or a late start with silence (placeSoundBlock).
    const int64_t position = std::llround((time - origin) * soundFormat.rate) - held;
    const int dropped = int(std::clamp<int64_t>(-position, 0, converted));
    if (dropped >= converted) return Event::Skipped;
    audioStarted = true;
    sound = SoundBlock();
    sound.samples = block.data() + size_t(dropped) * size_t(channels);
    sound.frames = converted - dropped;
    sound.time = time + double(dropped - held) / soundFormat.rate;
    sound.position = position + dropped;
    sound.limit = soundLimit();
    return Event::Sound;
}

int64_t TranscoderSource::soundLimit() const {
    if (startTime < 0) return std::numeric_limits<int64_t>::max();
    // The sound of a window ends where its last picture ends.
    const double fps = av_q2d(frameRate());
    double end = endTime + 1.0 / fps;
    if (firstWindowFrameTime >= 0) {
        const double frames = std::floor((endTime - firstWindowFrameTime) * fps + 1e-6);
        end = firstWindowFrameTime + (frames + 1) / fps;
    }
    return std::llround((end - origin) * soundFormat.rate);
}
