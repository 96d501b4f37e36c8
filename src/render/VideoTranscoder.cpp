// Input side: opening the footage, decoding, the time window, drawing each
// frame through the video callback and converting each audio block.
#include "VideoTranscoder.h"

#include "SwsColorSpace.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "StageTimer.h"
#include "TextureAccess.h"
#include "TranscoderMessages.h"
#include "ofFileUtils.h"
#include "ofGLUtils.h"
#include "ofGraphics.h"
#include "ofLog.h"
#include "ofTime.h"
#include "ofxFlimUtils.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace {
// The module name a log channel sees; the console shows each line as it stands.
const char* const logModule = "VideoTranscoder";
}  // namespace

namespace msg = transcoder_messages;

namespace {

// Skipping before the window gives the frame loop back after this long.
constexpr uint64_t kSkipBudgetMs = 201;
constexpr int kFramebufferSamples = 8;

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

VideoTranscoder::VideoTranscoder() = default;

VideoTranscoder::~VideoTranscoder() {
    if (loaded) finishOutput(true);
    closeOutput();
    unload();
    av_channel_layout_uninit(&outLayout);
}

void VideoTranscoder::setup(VideoCallback video, AudioCallback audio) {
    videoCallback = std::move(video);
    audioCallback = std::move(audio);
}

AVRational VideoTranscoder::frameRate() const {
    return ofxFlimUtils::frameRateOf(input && videoStreamIndex >= 0 ? input->streams[videoStreamIndex] : nullptr);
}

AVRational VideoTranscoder::inputVideoTimeBase() const {
    if (!input || videoStreamIndex < 0) return {1, 25};
    return input->streams[videoStreamIndex]->time_base;
}

double VideoTranscoder::getFrameRate() const { return av_q2d(frameRate()); }

bool VideoTranscoder::load(const std::string& inputPath, const std::string& outputPath, AVCodecID videoCodec,
                           AVPixelFormat pixelFormat, int bitrateMbps, AVCodecID audioCodec) {
    if (loaded) finishOutput(true);
    closeOutput();
    unload();
    clearFailure();
    stageTimes = StageTimes();
    outputTimes.conversion = outputTimes.encoding = outputTimes.muxing = 0;
    outSampleRate = 48000;
    outChannels = 2;
    av_channel_layout_uninit(&outLayout);
    av_channel_layout_default(&outLayout, 2);
    bitrate = int64_t(bitrateMbps) * 1000000;
    imageSequence = videoCodec == AV_CODEC_ID_NONE;

    if (!openInput(inputPath)) return false;

    const bool wantsSound = !imageSequence && audioCodec != AV_CODEC_ID_NONE;
    AVCodecContext* openedAudio = nullptr;
    // A file without sound is rendered with silence.
    if (wantsSound &&
        ofxFlimUtils::openCodecContext(&audioStreamIndex, &openedAudio, input.get(), AVMEDIA_TYPE_AUDIO) < 0)
        audioStreamIndex = -1;
    audioDecoder.reset(openedAudio);

    inputStart = input->start_time != AV_NOPTS_VALUE ? double(input->start_time) / AV_TIME_BASE : 0.0;
    origin = startTime >= 0 ? std::max(startTime, inputStart) : inputStart;

    const bool outputOpen = imageSequence ? openImageFolder(outputPath)
                                          : openOutputFile(outputPath, videoCodec, pixelFormat, audioCodec);
    if (!outputOpen || !allocateFramebuffer()) {
        closeOutput();
        unload();
        return false;
    }
    if (!imageSequence) startWorker();
    loaded = true;
    return true;
}

VideoTranscoder::StageTimes VideoTranscoder::getStageTimes() const {
    StageTimes times = stageTimes;
    times.conversion += double(outputTimes.conversion.load(std::memory_order_relaxed)) * 1e-9;
    times.encoding += double(outputTimes.encoding.load(std::memory_order_relaxed)) * 1e-9;
    times.muxing += double(outputTimes.muxing.load(std::memory_order_relaxed)) * 1e-9;
    times.encoderWait = worker.getWaitTime();
    return times;
}

bool VideoTranscoder::openInput(const std::string& path) {
    ofxFlimUtils::init();
    const std::string resolved = ofToDataPath(path, true);
    ofxFlimUtils::ProbeStep failedStep;
    AVFormatContext* opened = nullptr;
    // FFmpeg's own reason names the cause ("Picture size 30000x30000 is
    // invalid") where its error code would only say "Device or resource busy".
    ofxFlimUtils::clearLoggedError();
    const int result = ofxFlimUtils::openAndProbeInput(&opened, resolved, &failedStep);
    input.reset(opened);
    if (result < 0) {
        unload();
        const std::string logged = ofxFlimUtils::lastLoggedError();
        const std::string reason = " (" + (logged.empty() ? ofxFlimUtils::errorString(result) : logged) + ")";
        return reportFailure(failedStep == ofxFlimUtils::ProbeStep::Open ? msg::kCouldNotOpenFile + resolved + reason
                                                                         : msg::kCouldNotFindFileInfo + resolved +
                                                                               reason);
    }
    AVCodecContext* openedVideo = nullptr;
    if (ofxFlimUtils::openCodecContext(&videoStreamIndex, &openedVideo, input.get(), AVMEDIA_TYPE_VIDEO,
                                       kDecoderThreads) < 0) {
        unload();
        ofLogPlain(OF_LOG_ERROR, logModule) << msg::kNoVideoStream;
        return reportFailure(msg::kNoVideoStreamIn + resolved);
    }
    videoDecoder.reset(openedVideo);
    width = videoDecoder->width;
    height = videoDecoder->height;
    colorSpace = videoDecoder->colorspace;
    if (av_image_check_size(unsigned(std::max(width, 0)), unsigned(std::max(height, 0)), 0, nullptr) < 0 ||
        !(picture = PictureScaler::allocatePicture(width, height, AV_PIX_FMT_BGRA))) {
        const std::string size = std::to_string(width) + " x " + std::to_string(height);
        unload();
        ofLogPlain(OF_LOG_ERROR, logModule) << msg::kNoRawVideoBuffer;
        return reportFailure(msg::kNoRawVideoBufferFor + size);
    }

    const AVStream* stream = input->streams[videoStreamIndex];
    durationMs = 0;
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        durationMs = double(stream->duration) * 1000.0 * av_q2d(stream->time_base);
    if (durationMs <= 0 && input->duration != AV_NOPTS_VALUE && input->duration > 0)
        durationMs = double(input->duration) * 1000.0 / AV_TIME_BASE;

    av_dump_format(input.get(), 0, resolved.c_str(), 0);
    packet.reset(av_packet_alloc());
    frame.reset(av_frame_alloc());
    if (!packet || !frame) {
        unload();
        return reportFailure(msg::kNoDecodingBuffers);
    }
    return true;
}

bool VideoTranscoder::allocateFramebuffer() {
    ofFboSettings settings;
    settings.width = width;
    settings.height = height;
    settings.internalformat = withAlpha ? GL_RGBA8 : GL_RGB;
    // Nothing a render draws tests depth or stencil, and without those
    // buffers each frame's clear writes half the memory.
    settings.useDepth = false;
    settings.useStencil = false;
    settings.numSamples = multisampleOnRequest ? 0 : kFramebufferSamples;
    regions.clear();
    if (!fbo.allocate(settings)) return reportFailure(msg::kNoFrameBuffer);
    if (multisampleOnRequest && !regions.allocate(fbo.getTexture(), kFramebufferSamples)) {
        settings.numSamples = kFramebufferSamples;
        if (!fbo.allocate(settings)) return reportFailure(msg::kNoFrameBuffer);
    }
    fbo.begin();
    ofClear(0, 0);
    fbo.end();
    // The encoder is told limited range in the footage's colour space (see addVideoStream).
    yuvReadBack = !imageSequence && videoEncoder && videoEncoder->pix_fmt == AV_PIX_FMT_YUV420P &&
                    YuvPlaneConverter::fits(width, height) &&
                    yuvPlanes.setup(width, height, swsCoefficientsFor(colorSpace), false);
    // Reading RGB back costs the renderer no more than BGRA and spares the
    // encoding thread a conversion.
    rgbReadBack = !imageSequence && !yuvReadBack && videoEncoder && videoEncoder->pix_fmt == AV_PIX_FMT_RGB24 &&
                  !padded;
    // Only image files are read back here; a file's pictures go to the encoding thread's buffers.
    if (imageSequence) pixels.allocate(size_t(width), size_t(height), size_t(withAlpha ? 4 : 3));
    else pixels.clear();
    return true;
}

void VideoTranscoder::unload() {
    loaded = false;
    regions.clear();
    fbo.clear();
    yuvPlanes.clear();
    yuvReadBack = false;
    rgbReadBack = false;
    totalSamples = 0;
    frameCount = 0;
    durationMs = 0;
    videoState = audioState = -1;
    videoProgress = audioProgress = progress = 0;
    firstWindowFrameTime = lastFrameTime = lastFrameEnd = lastDecodedTime = lastDecodedEnd = -1;
    audioStarted = false;
    nextAudioTime = 0;
    videoTimeOffset = audioTimeOffset = 0;
    lastAudioTime = -1;
    pending = Pending::None;
    draining = videoDrained = audioDrained = false;
    sourceFormat = AV_PIX_FMT_NONE;
    picture.reset();
    videoStreamIndex = audioStreamIndex = -1;
    packet.reset();
    frame.reset();
    videoDecoder.reset();
    audioDecoder.reset();
    input.reset();
    inputScaler.clear();
    resampler.reset();
}

void VideoTranscoder::cancel() {
    if (loaded) finishOutput(true);
    unload();
}

std::string VideoTranscoder::getError() const {
    std::lock_guard<std::mutex> lock(errorMutex);
    return lastError;
}

bool VideoTranscoder::reportFailure(const std::string& message) {
    ofLogPlain(OF_LOG_ERROR, logModule) << message;
    std::lock_guard<std::mutex> lock(errorMutex);
    if (lastError.empty()) lastError = message;
    return false;
}

void VideoTranscoder::clearFailure() {
    std::lock_guard<std::mutex> lock(errorMutex);
    lastError.clear();
}

// Ends the render after a failure; an empty message means it was reported already.
bool VideoTranscoder::failRender(const std::string& message) {
    if (!message.empty()) reportFailure(message);
    finishOutput(false);
    unload();
    return false;
}

bool VideoTranscoder::nextPacket() {
    if (!loaded) return false;
    // The encoding thread reported its failure when it happened.
    if (worker.isRunning() && worker.hasFailed()) return failRender("");
    const uint64_t started = ofGetSystemTime();
    while (true) {
        const bool audioPassed = audioDecoder == nullptr || audioState == 1;
        if (audioPassed && videoState == 1) {
            finishOutput(true);
            return false;
        }
        if (pending != Pending::None) {
            const Step step = receiveFrom(pending);
            if (step == Step::Delivered) return true;
            if (step == Step::Failed || !loaded) return false;
            if (ofGetSystemTime() - started >= kSkipBudgetMs) return true;
            continue;
        }
        if (draining) {
            ofLogPlain(OF_LOG_NOTICE, logModule) << msg::kDone;
            finishOutput(true);
            return true;
        }
        const int result = timed(stageTimes.decode, [&] { return av_read_frame(input.get(), packet.get()); });
        if (result < 0) {
            // End of the file (or a read error, which ends it as well): empty
            // the decoders so no picture or sound is lost.
            draining = true;
            avcodec_send_packet(videoDecoder.get(), nullptr);
            if (audioDecoder) avcodec_send_packet(audioDecoder.get(), nullptr);
            pending = Pending::Video;
            continue;
        }
        if (packet->stream_index == videoStreamIndex) {
            const int sent =
                timed(stageTimes.decode, [&] { return avcodec_send_packet(videoDecoder.get(), packet.get()); });
            av_packet_unref(packet.get());
            // A bad packet loses this step only; the render goes on.
            if (sent < 0 && sent != AVERROR(EAGAIN)) {
                ofLogPlain(OF_LOG_ERROR, logModule) << msg::kDecodingVideo << ofxFlimUtils::errorString(sent) << ")";
                return false;
            }
            pending = Pending::Video;
        } else if (audioDecoder && packet->stream_index == audioStreamIndex) {
            const int sent =
                timed(stageTimes.decode, [&] { return avcodec_send_packet(audioDecoder.get(), packet.get()); });
            av_packet_unref(packet.get());
            if (sent < 0 && sent != AVERROR(EAGAIN)) {
                ofLogPlain(OF_LOG_ERROR, logModule) << msg::kDecodingAudio << ofxFlimUtils::errorString(sent) << ")";
                return false;
            }
            pending = Pending::Audio;
        } else {
            // A stream the render does not use (sound for images, timecode, subtitles).
            av_packet_unref(packet.get());
            if (ofGetSystemTime() - started >= kSkipBudgetMs) return true;
        }
    }
}

VideoTranscoder::Step VideoTranscoder::receiveFrom(Pending which) {
    AVCodecContext* decoder = which == Pending::Video ? videoDecoder.get() : audioDecoder.get();
    const int result = timed(stageTimes.decode, [&] { return avcodec_receive_frame(decoder, frame.get()); });
    if (result == 0) {
        const Step step = which == Pending::Video ? handleVideoFrame() : handleAudioFrame();
        if (frame) av_frame_unref(frame.get());
        return step;
    }
    // This decoder has nothing more for now.
    pending = draining && which == Pending::Video && audioDecoder ? Pending::Audio : Pending::None;
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return Step::Skipped;
    ofLogPlain(OF_LOG_ERROR, logModule) << (which == Pending::Video ? msg::kDecodingVideo : msg::kDecodingAudio)
                 << ofxFlimUtils::errorString(result) << ")";
    return Step::Failed;
}

void VideoTranscoder::updateWindow(double time, double blockEnd, double windowEnd, float& streamProgress,
                                   int& state) {
    const double s = startTime, e = endTime;
    double value;
    if (s < 0) {
        state = 0;
        value = (time - inputStart) * 1000.0 / std::max(durationMs, 1.0);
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
    progress = std::max(progress, audioDecoder ? (videoProgress + audioProgress) / 2 : videoProgress);
}

double VideoTranscoder::continuousVideoTime(double time) {
    time += videoTimeOffset;
    // Timestamps that start again: the picture follows the last one's end.
    if (lastDecodedEnd >= 0 && time <= lastDecodedTime) {
        videoTimeOffset += lastDecodedEnd - time;
        time = lastDecodedEnd;
    }
    return time;
}

double VideoTranscoder::continuousAudioTime(double time) {
    time += audioTimeOffset;
    if (lastAudioTime >= 0 && time < lastAudioTime) {
        audioTimeOffset += nextAudioTime - time;
        time = nextAudioTime;
    }
    lastAudioTime = time;
    return time;
}

VideoTranscoder::Step VideoTranscoder::handleVideoFrame() {
    const AVRational timeBase = inputVideoTimeBase();
    int64_t timestamp = frame->best_effort_timestamp;
    if (timestamp == AV_NOPTS_VALUE) timestamp = frame->pts;
    const double nominalDuration = 1.0 / getFrameRate();
    const double time = timestamp != AV_NOPTS_VALUE ? continuousVideoTime(double(timestamp) * av_q2d(timeBase))
                        : lastDecodedEnd >= 0       ? lastDecodedEnd
                                                    : inputStart;
    // Each picture lasts as its packet says, so variable frame rates keep their timing.
    const double duration = frame->pkt_duration > 0 ? double(frame->pkt_duration) * av_q2d(timeBase) : nominalDuration;
    lastDecodedTime = time;
    lastDecodedEnd = time + duration;
    updateWindow(time, time, endTime, videoProgress, videoState);
    if (videoState != 0) return Step::Skipped;

    const AVPixelFormat format = AVPixelFormat(frame->format);
    if (frame->width != width || frame->height != height ||
        (sourceFormat != AV_PIX_FMT_NONE && format != sourceFormat)) {
        ofLogPlain(OF_LOG_ERROR, logModule) << msg::kSizeChangedHead << "\n"
                     << sizeLine(msg::kSizeChangedOld, width, height, AV_PIX_FMT_RGB24) << "\n"
                     << sizeLine(msg::kSizeChangedNew, frame->width, frame->height, format);
        return Step::Delivered;
    }
    if (!inputScaler.isReady()) {
        sourceFormat = format;
        // Four bytes a pixel: the renderer takes them faster than three.
        if (!inputScaler.setup(width, height, format, AV_PIX_FMT_BGRA)) {
            failRender(msg::kNoPictureConverter);
            return Step::Failed;
        }
        // The footage's own colour coefficients, so the render has the preview's colours.
        const AVColorSpace space = frame->colorspace != AVCOL_SPC_UNSPECIFIED ? frame->colorspace : colorSpace;
        const int fullRange = frame->color_range == AVCOL_RANGE_JPEG || isFullRangeFormat(format) ? 1 : 0;
        inputScaler.setColorspace(swsCoefficientsFor(space), fullRange, sws_getCoefficients(SWS_CS_DEFAULT), 1);
    }
    // The picture lands bottom row first, as a framebuffer holds its rows,
    // so the renderer copies the footage layer instead of drawing it.
    uint8_t* const bottomUp[4] = {picture->data[0] + ptrdiff_t(height - 1) * picture->linesize[0], nullptr, nullptr,
                                  nullptr};
    const int bottomUpStride[4] = {-picture->linesize[0], 0, 0, 0};
    if (!timed(stageTimes.conversion,
               [&] { return inputScaler.scale(frame.get(), bottomUp, bottomUpStride); })) {
        failRender(msg::kNoPictureConversion);
        return Step::Failed;
    }

    Clock clock;
    clock.frame = frameCount;
    clock.samples = totalSamples;
    clock.time = time;
    // The renderer has drawn the last picture meanwhile: it is read back before
    // the frame buffer takes the next.
    if (!readBackPendingPicture()) {
        failRender("");
        return Step::Failed;
    }
    timed(stageTimes.uploadAndDraw, [&] { uploadPicture(); });
    if (!draw(clock)) {
        failRender(msg::kNoReadBack);
        return Step::Failed;
    }
    if (firstWindowFrameTime < 0) firstWindowFrameTime = time;
    lastFrameTime = time;
    lastFrameEnd = time + duration;
    if (!writeFrame(time, duration)) {
        failRender("");
        return Step::Failed;
    }
    return Step::Delivered;
}

bool VideoTranscoder::draw(const Clock& clock) {
    {
        StageTimer drawing(stageTimes.uploadAndDraw);
        ofPushStyle();
        fbo.begin();
        ofClear(255, 0);
        if (withAlpha) ofDisableSmoothing();
        else ofEnableSmoothing();
        ofEnableAntiAliasing();
        ofEnableAlphaBlending();
        ofDisableDepthTest();
        if (videoCallback) videoCallback(clock, fbo, texture, *this);
        // A callback that left its regions open still has them resolved.
        if (regions.isDrawing()) regions.end();
        fbo.end();
        ofPopStyle();
        // Start the renderer on it now; a file's picture is read back on the next step.
        glFlush();
    }
    return !imageSequence || timed(stageTimes.readBack, [&] { return fbo.readToPixels(pixels); });
}

bool VideoTranscoder::readBackPendingPicture() {
    if (!hasPendingPicture) return true;
    hasPendingPicture = false;
    // Read straight into a buffer the encoding thread takes over.
    ofPixels* target = worker.takePictureBuffer();
    if (!target) return false;
    if (!timed(stageTimes.readBack, [&] { return readBackRows(*target); })) {
        worker.returnPictureBuffer(target);
        return reportFailure(msg::kNoReadBack);
    }
    if (yuvReadBack) timed(stageTimes.conversion, [&] { yuvPlanes.packPlanes(target->getData()); });
    return worker.pushPicture(target, pendingPicturePts, pendingPictureDuration);
}

void VideoTranscoder::uploadPicture() {
    // The frame texture stays RGB, as the callback expects; its rows run
    // bottom-up as they lie in the picture, which it says.
    if (!texture.isAllocated() || int(texture.getWidth()) != width || int(texture.getHeight()) != height) {
        texture.getTextureData().bFlipTexture = true;
        texture.allocate(width, height, GL_RGB);
    }
    GLint previousAlignment = 4, previousRowLength = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &previousRowLength);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, picture->linesize[0] / 4);
    glBindTexture(GL_TEXTURE_2D, texture.getTextureId());
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, picture->data[0]);
    glBindTexture(GL_TEXTURE_2D, 0);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, previousRowLength);
    glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
}

// The rows land padded for the output scaler: the buffer is as many pixels
// wide as a padded row holds, of which the first width are the picture; or
// sized for the YUV planes, which the converter packs into it after its copy;
// or RGB rows end to end.
bool VideoTranscoder::readBackRows(ofPixels& target) {
    if (yuvReadBack) {
        // The planes end to end, one byte a sample (see YuvPlaneConverter).
        const size_t rows = YuvPlaneConverter::planeBytes(width, height) / size_t(width);
        if (target.getWidth() != size_t(width) || target.getHeight() != rows || target.getNumChannels() != 1)
            target.allocate(size_t(width), rows, size_t(1));
        return yuvPlanes.copyPicture(fbo.getTexture());
    }
    if (rgbReadBack) {
        if (target.getWidth() != size_t(width) || target.getHeight() != size_t(height) || target.getNumChannels() != 3)
            target.allocate(size_t(width), size_t(height), size_t(3));
        if (!fbo.isAllocated() || !ofIsGLContextCurrent()) return false;
        readTexturePixels(fbo.getTexture().getTextureId(), GL_RGB, 1, 0, target.getData());
        return true;
    }
    const size_t rowPixels = size_t(PictureScaler::paddedRowBytes(width, 4) / 4);
    if (target.getWidth() != rowPixels || target.getHeight() != size_t(height) || target.getNumChannels() != 4)
        target.allocate(rowPixels, size_t(height), size_t(4));
    if (!fbo.isAllocated() || !ofIsGLContextCurrent()) return false;
    readTexturePixels(fbo.getTexture().getTextureId(), GL_BGRA, 4, GLint(rowPixels), target.getData());
    return true;
}

VideoTranscoder::Step VideoTranscoder::handleAudioFrame() {
    const AVRational timeBase = input->streams[audioStreamIndex]->time_base;
    const int inputRate = frame->sample_rate > 0 ? frame->sample_rate : audioDecoder->sample_rate;
    const int64_t timestamp = frame->best_effort_timestamp;
    const double time =
        timestamp != AV_NOPTS_VALUE ? continuousAudioTime(double(timestamp) * av_q2d(timeBase)) : nextAudioTime;
    const double blockEnd = time + (inputRate > 0 ? double(frame->nb_samples) / inputRate : 0.0);
    nextAudioTime = blockEnd;
    // Sound runs on to the end of the last picture, a little past the window's end.
    const double soundEnd = outAudioStream ? origin + double(audioLimit()) / outSampleRate : endTime;
    updateWindow(time, blockEnd, std::max(endTime, soundEnd - 1e-9), audioProgress, audioState);
    if (audioState != 0 || !outAudioStream || frame->nb_samples <= 0) return Step::Skipped;

    if (!resampler) {
        if (frame->sample_rate <= 0) frame->sample_rate = inputRate;
        if (soundByChannelOrder) {
            // Channel n of the footage becomes channel n of the output.
            const int channels = frame->ch_layout.nb_channels;
            av_channel_layout_uninit(&frame->ch_layout);
            av_channel_layout_default(&frame->ch_layout, channels);
        }
        resampler = ofxFlimUtils::makeFloatResampler(frame.get(), audioDecoder->ch_layout.nb_channels, outLayout,
                                                     outSampleRate);
        if (!resampler) {
            failRender(msg::kNoResampler);
            return Step::Failed;
        }
    }
    const int capacity = swr_get_out_samples(resampler.get(), frame->nb_samples);
    if (capacity <= 0) return Step::Skipped;
    block.resize(size_t(capacity) * size_t(outChannels));
    uint8_t* destination[1] = {reinterpret_cast<uint8_t*>(block.data())};
    int converted = timed(stageTimes.conversion, [&] {
        return swr_convert(resampler.get(), destination, capacity,
                           const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    });
    if (converted < 0) {
        ofLogPlain(OF_LOG_ERROR, logModule) << msg::kConvertingAudio << ofxFlimUtils::errorString(converted) << ")";
        return Step::Failed;
    }

    float* samples = block.data();
    double blockTime = time;
    if (!audioStarted) {
        // The first block is placed at its time from the origin: sound before
        // the origin is cut, a late start is preceded by silence.
        audioStarted = true;
        const int64_t position = std::llround((time - origin) * outSampleRate);
        if (position < 0) {
            const int dropped = int(std::min<int64_t>(-position, converted));
            samples += size_t(dropped) * size_t(outChannels);
            converted -= dropped;
            blockTime += double(dropped) / outSampleRate;
        } else if (position > 0 && !emitSilence(position, origin, frameCount)) {
            failRender("");
            return Step::Failed;
        }
    }
    const int64_t limit = audioLimit();
    if (totalSamples + converted > limit) converted = int(std::max<int64_t>(0, limit - totalSamples));
    if (converted <= 0) return Step::Skipped;
    if (!emitAudio(samples, converted, blockTime, frameCount)) {
        failRender("");
        return Step::Failed;
    }
    return Step::Delivered;
}
