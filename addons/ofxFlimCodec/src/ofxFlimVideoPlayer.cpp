#include "ofxFlimVideoPlayer.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>

#include "ofAppRunner.h"
#include "ofFileUtils.h"
#include "ofLog.h"
#include "ofMath.h"
#include "ofxFlimPicturePool.h"
#include "ofxFlimUtils.h"

extern "C" {
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace {

bool usableRate(AVRational rate) {
    return rate.num > 0 && rate.den > 0 && std::isfinite(av_q2d(rate));
}

// The stream's frame rate, falling back to its average rate, then 25.
double frameRateOf(const AVStream* stream) {
    if (usableRate(stream->r_frame_rate)) return av_q2d(stream->r_frame_rate);
    if (usableRate(stream->avg_frame_rate)) return av_q2d(stream->avg_frame_rate);
    return 25;
}

// The largest picture side a texture can take here.
int largestPictureSide() {
    int side = ofxFlimVideoPlayer::maxPictureSide;
    if (glfwGetCurrentContext()) {
        GLint glMax = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &glMax);
        if (glMax > 0) side = std::min(side, static_cast<int>(glMax));
    }
    return side;
}

int64_t timestampOf(const AVFrame* frame) {
    return frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
}

std::string aspectLabel(int width, int height) {
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    if (std::fabs(aspect - 4.0f / 3.0f) < 0.001f) return " (4:3)";
    if (std::fabs(aspect - 16.0f / 9.0f) < 0.001f) return " (16:9)";
    if (std::fabs(aspect - 1.5f) < 0.001f) return " (3:2)";
    if (std::fabs(aspect - 2.35f) < 0.001f) return " (2.35:1)";
    return "";
}

}  // namespace

ofxFlimVideoPlayer::ofxFlimVideoPlayer() {
    ofxFlimUtils::init();
    packet = av_packet_alloc();
    pictureToShow = av_frame_alloc();
    frameTime = [] { return ofGetLastFrameTime(); };
    unload();
}

ofxFlimVideoPlayer::~ofxFlimVideoPlayer() {
    unload();
    av_packet_free(&packet);
    av_frame_free(&pictureToShow);
    av_channel_layout_uninit(&outChannelLayout);
}

ofxFlimVideoPlayer::ClockKind ofxFlimVideoPlayer::clockKind() const {
    if (!audioSetUp) return ClockKind::Frame;
    return audioStreamIndex >= 0 ? ClockKind::Audio : ClockKind::Silent;
}

int64_t ofxFlimVideoPlayer::originIn(AVRational timeBase) const {
    return av_rescale_q(startTime, AV_TIME_BASE_Q, timeBase);
}

double ofxFlimVideoPlayer::seconds_from_clock(int64_t position) const {
    switch (clockKind()) {
        case ClockKind::Audio: return static_cast<double>(position) * av_q2d(audioStream->time_base);
        case ClockKind::Silent: return static_cast<double>(position) / outSampleRate;
        case ClockKind::Frame:
            return videoStream ? static_cast<double>(position) * av_q2d(videoStream->time_base) : 0.0;
    }
    return 0;
}

int64_t ofxFlimVideoPlayer::clock_from_seconds(double seconds, ClockKind kind) const {
    switch (kind) {
        case ClockKind::Audio: return static_cast<int64_t>(seconds / av_q2d(audioStream->time_base));
        case ClockKind::Silent: return static_cast<int64_t>(seconds * outSampleRate);
        case ClockKind::Frame:
            return videoStream ? static_cast<int64_t>(seconds / av_q2d(videoStream->time_base)) : 0;
    }
    return 0;
}

bool ofxFlimVideoPlayer::load(std::string path, bool) {
    unload();
    filePath = ofToDataPath(path, true);
    fileName = ofFilePath::getFileName(filePath);

    // Marking the demuxer as seeking by presentation timestamps isn't possible
    // here (demuxer descriptions are read-only); seeks decode forward to the
    // target picture instead.
    if (ofxFlimUtils::openAndProbeInput(&formatContext, filePath) < 0) {
        unload();
        return false;
    }
    int index = -1;
    if (ofxFlimUtils::openCodecContext(&index, &videoCodecContext, formatContext, AVMEDIA_TYPE_VIDEO) < 0) {
        unload();
        std::cerr << "Could not find a video stream" << std::endl;
        return false;
    }
    videoStream = formatContext->streams[index];
    videoStreamIndex = index;
    width = videoCodecContext->width;
    height = videoCodecContext->height;
    ringFormat = videoCodecContext->pix_fmt;
    videoCodecId = videoCodecContext->codec_id;
    fps = frameRateOf(videoStream);
    startTime = formatContext->start_time != AV_NOPTS_VALUE ? formatContext->start_time : 0;

    // A crafted header must not make the ring take gigabytes, and the texture
    // must be able to hold the picture.
    const int largestSide = largestPictureSide();
    const bool sizeOk = width > 0 && height > 0 && width <= largestSide && height <= largestSide;
    const int ringSize = static_cast<int>(ofClamp(static_cast<float>(fps * 1.4), 30, 70));
    if (sizeOk && ringFormat != AV_PIX_FMT_NONE) ofLogError() << "[ofxFlimVideoPlayer] Buffering " << ringSize;
    if (sizeOk && ringFormat != AV_PIX_FMT_NONE) {
        {
            std::lock_guard<std::mutex> lock(frameMutex);
            for (int i = 0; i < ringSize; ++i) {
                auto* slot = new ofxFlimVideoData();
                slot->picture = av_frame_alloc();
                if (!slot->picture) {
                    delete slot;
                    break;
                }
                ring.push_back(slot);
            }
        }
        // Besides the ring's pictures, the decoder holds those it hasn't put
        // out yet and one per thread, and update holds the one it converts.
        const int spare = std::max(videoCodecContext->has_b_frames, videoStream->codecpar->video_delay) +
                          std::max(1, videoCodecContext->thread_count) + 3;
        picturePool = ofxFlimPicturePool::create(videoCodecContext, ringSize + spare);
        if (picturePool) ofxFlimPicturePool::attach(videoCodecContext, picturePool);
    }
    if (static_cast<int>(ring.size()) != ringSize || !picturePool) {
        unload();
        std::cerr << "Could not allocate raw video buffer" << std::endl;
        return false;
    }

    if (ofxFlimUtils::openCodecContext(&index, &audioCodecContext, formatContext, AVMEDIA_TYPE_AUDIO) == 0) {
        audioStream = formatContext->streams[index];
        std::lock_guard<std::mutex> lock(audioMutex);
        audioTimeBase = audioStream->time_base;
        audioStreamIndex = index;
        if (forceNativeAudioFormat) {
            outSampleRate = audioCodecContext->sample_rate;
            av_channel_layout_uninit(&outChannelLayout);
            if (audioCodecContext->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC)
                av_channel_layout_copy(&outChannelLayout, &audioCodecContext->ch_layout);
            else
                av_channel_layout_default(&outChannelLayout, audioCodecContext->ch_layout.nb_channels);
            outChannels = outChannelLayout.nb_channels;
            audioSetUp = true;
        }
    }

    av_dump_format(formatContext, 0, filePath.c_str(), 0);

    int64_t duration = 0;
    if (videoStream->duration != AV_NOPTS_VALUE && videoStream->duration > 0)
        duration = static_cast<int64_t>(static_cast<double>(videoStream->duration) * 1000 *
                                         av_q2d(videoStream->time_base));
    if (duration <= 0 && formatContext->duration != AV_NOPTS_VALUE)
        duration = static_cast<int64_t>(static_cast<double>(formatContext->duration) * 1000 * 1e-6);
    if (duration <= 0) {
        unload();
        return false;
    }
    durationMs = duration;

    std::ostringstream info;
    info << "File: " << fileName << "\n";
    info << "Video: " << videoCodecContext->codec->name << ", " << width << " x " << height
         << aspectLabel(width, height) << " @ " << fps << "fps\n";
    if (audioCodecContext)
        info << "Audio: " << audioCodecContext->codec->name << ", " << audioCodecContext->ch_layout.nb_channels
             << " channels, " << audioCodecContext->sample_rate / 1000.0 << " kHz\n";
    else
        info << "Audio: -\n";
    infoText = info.str();

    loaded = true;
    playing = true;
    // The thread starts with a seek to the beginning.
    seekTarget = 0;
    if (startDecoderThread) {
        decoderThread = std::thread([this] { run_decoder(); });
        // Named for profilers and the playback benchmark.
        pthread_setname_np(decoderThread.native_handle(), "flim-decoder");
    }
    return true;
}

void ofxFlimVideoPlayer::unload() {
    filePath.clear();
    loaded = false;
    stopDecoder = true;
    playing = false;
    if (decoderThread.joinable()) decoderThread.join();
    stopDecoder = false;
    restartRequested = false;
    clockPosition = 0;
    clockTime = 0;
    shownPts = -1;
    shownTime = -1;
    seekTarget = -1;
    nextSamplePosition = 0;
    videoLag = 0;
    eofReached = false;
    wantFrames = false;
    skipRequest = false;
    lastDecodedTime = -1;
    demuxerAtEnd = false;
    videoDraining = false;
    {
        std::lock_guard<std::mutex> lock(audioMutex);
        clear_audio_queue_alocked();
        soundStartAfterSeek = -1;
        audioStreamIndex = -1;
        audioTimeBase = AVRational{1, 1};
    }
    {
        std::lock_guard<std::mutex> lock(frameMutex);
        for (auto* slot : ring) {
            av_frame_free(&slot->picture);
            delete slot;
        }
        ring.clear();
        ringWrite = 0;
    }
    videoStreamIndex = -1;
    videoStream = nullptr;
    audioStream = nullptr;
    if (packet) av_packet_unref(packet);
    av_frame_free(&frame);
    av_frame_unref(pictureToShow);
    avcodec_free_context(&videoCodecContext);
    avcodec_free_context(&audioCodecContext);
    // After the decoder: it may still have asked for a picture until freed.
    if (picturePool) picturePool->release();
    picturePool = nullptr;
    avformat_close_input(&formatContext);
    swr_free(&resampler);
    sws_freeContext(scaler);
    scaler = nullptr;
    durationMs = 0;
    width = height = 0;
    ringFormat = AV_PIX_FMT_NONE;
    videoCodecId = AV_CODEC_ID_NONE;
    fps = 1;
    startTime = 0;
    infoText.clear();
}

// ---------------------------------------------------------------- decoder thread

void ofxFlimVideoPlayer::run_decoder() {
    while (loaded && !stopDecoder) {
        if (!run_decoder_pass()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool ofxFlimVideoPlayer::run_decoder_pass() {
    if (!loaded || stopDecoder) return false;

    if (restartRequested && playing) {
        // The queued sound plays out before the rewind.
        if (queuedFrames > 0) return false;
        restartRequested = false;
        if (playing) seekTarget = 0;
        wantFrames = true;
    }

    const int64_t target = seekTarget;
    if (target >= 0) {
        std::lock_guard<std::mutex> audioLock(audioMutex);
        std::lock_guard<std::mutex> frameLock(frameMutex);
        seek_alocked_vlocked(target);
        return true;
    }

    const ClockKind kind = clockKind();
    const bool wantSound = kind == ClockKind::Audio && playing && queuedFrames < 0.5 * outSampleRate;
    // Without a sound track the pictures are decoded ahead to the picture
    // clock's own target, not one per application frame.
    const bool wantPictures = wantFrames || (kind != ClockKind::Audio && lastDecodedTime < clockTime + 8.0 / fps);
    if ((wantSound || wantPictures) && !demuxerAtEnd) {
        decode_next_frame();
        return true;
    }
    return false;
}

void ofxFlimVideoPlayer::seek_alocked_vlocked(int64_t target) {
    if (audioStreamIndex < 0) videoLag = 100;  // until update has measured the real lag
    flush_decoders();
    invalidate_ring_vlocked();
    demuxerAtEnd = false;
    eofReached = false;

    if (videoStreamIndex < 0 && audioStreamIndex < 0) {
        playing = false;
        int64_t expected = target;
        seekTarget.compare_exchange_strong(expected, -1);
        return;
    }
    const double t = seconds_from_clock(target);
    const double halfFrame = 0.5 / fps;
    // Sound is decoded along with the pictures, and what lies before the
    // target is dropped, so the first block starts at the target.
    auto restartSound = [&](double from) {
        clear_audio_queue_alocked();
        swr_free(&resampler);
        nextSamplePosition = -1;
        soundStartAfterSeek = std::max(0.0, from);
    };
    restartSound(t);
    double seekedTo = t - 1.0;
    seek_file(seekedTo);
    if (seekTarget != target) return;  // a newer target wins

    double reached = -1;
    if (target == 0) {
        reached = 0;
        wantFrames = true;
    } else {
        decode_until(t, reached, target);
        if (seekTarget != target) return;
    }
    if (reached > t + halfFrame) {
        std::cout << "went too far!" << std::endl;
        flush_decoders();
        seekedTo = t - 2.5;
        seek_file(seekedTo);
        flush_decoders();
        restartSound(t);
        if (seekTarget != target) return;
        decode_until(t, reached, target);
        if (seekTarget != target) return;
        std::cout << "p2 tried decoding to " << t << ", got " << reached << std::endl;
    }
    if (reached == -1) {
        seek_file(seekedTo);
        flush_decoders();
        restartSound(0);
        clockPosition = 0;
        clockTime = 0;
    } else {
        clockPosition = target;
        clockTime = t;
    }
    // Cleared only if no newer target arrived meanwhile; else the next pass seeks again.
    int64_t expected = target;
    seekTarget.compare_exchange_strong(expected, -1);
}

bool ofxFlimVideoPlayer::seek_file(double seconds) {
    av_packet_unref(packet);
    const int64_t timestamp = startTime + static_cast<int64_t>(seconds * AV_TIME_BASE);
    const int result = av_seek_frame(formatContext, -1, timestamp, AVSEEK_FLAG_BACKWARD);
    if (result < 0) {
        std::cerr << "error while seeking\n" << filePath << std::endl;
        return false;
    }
    return true;
}

void ofxFlimVideoPlayer::flush_decoders() {
    if (videoCodecContext) avcodec_flush_buffers(videoCodecContext);
    if (audioCodecContext) avcodec_flush_buffers(audioCodecContext);
    videoDraining = false;
}

bool ofxFlimVideoPlayer::decode_until(double t, double& reached, int64_t target) {
    const double halfFrame = 0.5 / fps;
    int attemptsLeft = 20;
    bool pictureQueued = false;
    std::function<bool()> pictureReached = [&] { return pictureQueued && t - ring[ringWrite]->time <= halfFrame; };

    while (!pictureReached()) {
        if (seekTarget != target) return false;
        av_packet_unref(packet);
        const int result = av_read_frame(formatContext, packet);
        if (result < 0) {
            // Drain what the decoder still holds, then give up.
            if (!videoDraining) {
                avcodec_send_packet(videoCodecContext, nullptr);
                videoDraining = true;
            }
            const int before = ringWrite;
            const double beforeTime = lastDecodedTime;
            receive_video_frames(false, &pictureQueued, &pictureReached);
            const bool gotOne = ringWrite != before || lastDecodedTime != beforeTime;
            if (!gotOne && (result == AVERROR_EOF || --attemptsLeft <= 0)) break;
            continue;
        }
        if (packet->stream_index == audioStreamIndex && audioSetUp) {
            decode_audio_packet(false);
            continue;
        }
        if (packet->stream_index != videoStreamIndex) continue;
        const int sent = avcodec_send_packet(videoCodecContext, packet);
        if (sent < 0 && sent != AVERROR(EAGAIN)) {
            fprintf(stderr, "Error decoding video frame (%s)\n", ofxFlimUtils::errorString(sent).c_str());
            continue;
        }
        receive_video_frames(false, &pictureQueued, &pictureReached);
    }
    if (pictureQueued) reached = ring[ringWrite]->time;
    return pictureQueued;
}

bool ofxFlimVideoPlayer::receive_video_frames(bool lockRing, bool* pictureQueued,
                                              const std::function<bool()>* stopWhen) {
    if (!frame) {
        frame = av_frame_alloc();
        if (!frame) {
            fprintf(stderr, "Could not allocate audio frame\n");
            return false;
        }
    }
    bool got = false;
    while (true) {
        if (stopWhen && (*stopWhen)()) break;
        const int result = avcodec_receive_frame(videoCodecContext, frame);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) break;
        if (result < 0) {
            fprintf(stderr, "Error decoding video frame (%s)\n", ofxFlimUtils::errorString(result).c_str());
            break;
        }
        bool queued;
        if (lockRing) {
            std::lock_guard<std::mutex> lock(frameMutex);
            queued = queue_decoded_video_frame_vlocked();
        } else {
            queued = queue_decoded_video_frame_vlocked();
        }
        av_frame_unref(frame);
        if (queued) {
            got = true;
            if (pictureQueued) *pictureQueued = true;
        }
    }
    if (got) wantFrames = false;
    return got;
}

bool ofxFlimVideoPlayer::decode_next_frame() {
    av_packet_unref(packet);
    const int result = av_read_frame(formatContext, packet);
    if (result < 0) {
        // End of file: drain the pictures the decoder still holds.
        if (!videoDraining) {
            avcodec_send_packet(videoCodecContext, nullptr);
            videoDraining = true;
        }
        if (receive_video_frames(true, nullptr, nullptr)) return true;
        demuxerAtEnd = true;
        eofReached = true;
        wantFrames = false;
        return false;
    }
    if (packet->stream_index == audioStreamIndex) {
        if (audioSetUp) decode_audio_packet(true);
        return true;
    }
    if (packet->stream_index == videoStreamIndex) {
        if (videoCodecId == AV_CODEC_ID_PRORES && skipRequest) {
            // Intra-only pictures can be skipped undecoded to catch up.
            skipRequest = false;
            return true;
        }
        const int sent = avcodec_send_packet(videoCodecContext, packet);
        if (sent < 0 && sent != AVERROR(EAGAIN)) {
            fprintf(stderr, "Error decoding video frame (%s)\n", ofxFlimUtils::errorString(sent).c_str());
            return true;
        }
        receive_video_frames(true, nullptr, nullptr);
    }
    return true;
}

bool ofxFlimVideoPlayer::decode_audio_packet(bool lockQueue) {
    if (!frame) {
        frame = av_frame_alloc();
        if (!frame) {
            fprintf(stderr, "Could not allocate audio frame\n");
            return false;
        }
    }
    if (avcodec_send_packet(audioCodecContext, packet) < 0) return false;
    bool got = false;
    while (avcodec_receive_frame(audioCodecContext, frame) >= 0) {
        if (lockQueue) {
            std::lock_guard<std::mutex> lock(audioMutex);
            got = queue_decoded_audio_frame_alocked() || got;
        } else {
            got = queue_decoded_audio_frame_alocked() || got;
        }
        av_frame_unref(frame);
    }
    return got;
}

bool ofxFlimVideoPlayer::queue_decoded_video_frame_vlocked() {
    const AVPixelFormat format = static_cast<AVPixelFormat>(frame->format);
    if (frame->width != width || frame->height != height || format != ringFormat) {
        const char* oldName = av_get_pix_fmt_name(AV_PIX_FMT_RGB24);
        const char* newName = av_get_pix_fmt_name(format);
        fprintf(stderr,
                "Error: Width, height and pixel format have to be constant in a rawvideo file, but the width, "
                "height or pixel format of the input video changed:\nold: width = %d, height = %d, format = "
                "%s\nnew: width = %d, height = %d, format = %s\n",
                width, height, oldName ? oldName : "none", frame->width, frame->height, newName ? newName : "none");
        return false;
    }
    if (ring.empty()) return false;
    ringWrite = (ringWrite + 1) % static_cast<int>(ring.size());
    ofxFlimVideoData* slot = ring[ringWrite];
    const int64_t pts = timestampOf(frame);
    // The decoded picture moves into the slot; the one it held goes back to
    // the pool for the decoder to reuse.
    av_frame_unref(slot->picture);
    av_frame_move_ref(slot->picture, frame);
    std::copy(slot->picture->data, slot->picture->data + 4, slot->data);
    std::copy(slot->picture->linesize, slot->picture->linesize + 4, slot->linesize);
    slot->pts = pts;
    slot->time = pts == AV_NOPTS_VALUE
                     ? lastDecodedTime + 1.0 / fps
                     : static_cast<double>(pts - originIn(videoStream->time_base)) * av_q2d(videoStream->time_base);
    if (pts == AV_NOPTS_VALUE) slot->pts = static_cast<int64_t>(slot->time / av_q2d(videoStream->time_base));
    lastDecodedTime = slot->time;
    return true;
}

void ofxFlimVideoPlayer::invalidate_ring_vlocked() {
    for (auto* slot : ring) {
        av_frame_unref(slot->picture);
        std::fill(slot->data, slot->data + 4, nullptr);
        slot->pts = -1;
        slot->time = -1;
    }
    lastDecodedTime = -1;
}

// ---------------------------------------------------------------- main thread

int ofxFlimVideoPlayer::nearest_slot_vlocked(double t) const {
    int best = -1;
    double bestDistance = 10;
    for (int i = 0; i < static_cast<int>(ring.size()); ++i) {
        if (ring[i]->time <= -1) continue;
        const double distance = std::fabs(ring[i]->time - t);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best < 0 ? 0 : best;
}

void ofxFlimVideoPlayer::update() {
    if (!texture.isAllocated()) texture.allocate(1, 1, GL_RGB);
    if (!loaded) return;

    const double d = 1.0 / fps;
    const ClockKind kind = clockKind();

    // The silent and frame clocks end (or loop) once they reach the last picture.
    if (eofReached && kind != ClockKind::Audio && clockPosition > 0) {
        const bool silentAtEnd = kind == ClockKind::Silent &&
                                 clockPosition >= static_cast<int64_t>(outSampleRate) * durationMs / 1000;
        if (clockTime >= lastDecodedTime || silentAtEnd) {
            eofReached = false;
            if (loop)
                restartRequested = true;
            else
                playing = false;
        }
    }

    // The picture to show is taken by reference under the lock and converted
    // after it, so the decoder thread never waits for a conversion or upload.
    int64_t newPts = -1;
    double newTime = -1;
    {
        std::lock_guard<std::mutex> lock(frameMutex);
        if (ring.empty()) return;
        const ofxFlimVideoData* nearest = ring[nearest_slot_vlocked(clockTime)];
        if (nearest->pts != -1 && nearest->pts != shownPts && av_frame_ref(pictureToShow, nearest->picture) >= 0) {
            newPts = nearest->pts;
            newTime = nearest->time;
        }

        const double ahead = clockTime + 8 * d;
        if (!playing && (newPts != -1 || shownPts != -1)) {
            if (ahead > lastDecodedTime) wantFrames = true;
        } else {
            const double t2 = ring[nearest_slot_vlocked(ahead)]->time;
            // Past the last picture nothing can lag.
            const bool lagging = !demuxerAtEnd && (t2 == -1 || t2 < ahead - 0.5 * d);
            if (lagging) wantFrames = true;
            // Measured afresh on every frame while playing, so a lag left from
            // a seek made while paused doesn't hold the clock back once play resumes.
            if (kind == ClockKind::Silent && waitForVideo && playing)
                videoLag = lagging && ahead - t2 > 4 * d ? ahead - t2 - 2 * d : 0.0;
            if (clockTime - t2 > 2 * d && videoCodecId == AV_CODEC_ID_PRORES) skipRequest = true;
        }
    }
    if (newPts != -1) {
        if (texture.getWidth() != width || texture.getHeight() != height) texture.allocate(width, height, GL_RGB);
        copy_to_pixels(pixels, pictureToShow);
        av_frame_unref(pictureToShow);
        texture.loadData(pixels);
        shownPts = newPts;
        shownTime = newTime;
    }

    if (kind == ClockKind::Frame && playing) {
        clockTime = clockTime + frameTime();
        clockPosition = clock_from_seconds(clockTime, ClockKind::Frame);
    }
}

void ofxFlimVideoPlayer::copy_to_pixels(ofPixels& out, const AVFrame* picture) {
    if (!scaler) {
        scaler = sws_getContext(width, height, ringFormat, width, height, AV_PIX_FMT_RGB24, SWS_FAST_BILINEAR,
                                nullptr, nullptr, nullptr);
        if (!scaler) return;
        int* inverseTable = nullptr;
        int* table = nullptr;
        int sourceRange = 0, destinationRange = 0, brightness = 0, contrast = 0, saturation = 0;
        if (sws_getColorspaceDetails(scaler, &inverseTable, &sourceRange, &table, &destinationRange, &brightness,
                                     &contrast, &saturation) >= 0) {
            const int* coefficients = sws_getCoefficients(videoStream->codecpar->color_space);
            sws_setColorspaceDetails(scaler, coefficients, sourceRange, coefficients, destinationRange, brightness,
                                     contrast, saturation);
        }
    }
    if (out.getWidth() != static_cast<size_t>(width) || out.getHeight() != static_cast<size_t>(height) ||
        out.getNumChannels() != 3)
        out.allocate(width, height, 3);
    uint8_t* destination[4] = {out.getData(), nullptr, nullptr, nullptr};
    int destinationStride[4] = {width * 3, 0, 0, 0};
    sws_scale(scaler, picture->data, picture->linesize, 0, height, destination, destinationStride);
}

void ofxFlimVideoPlayer::play() { playing = static_cast<bool>(loaded); }
void ofxFlimVideoPlayer::stop() { playing = false; }
void ofxFlimVideoPlayer::setPaused(bool paused) { playing = loaded && !paused; }
void ofxFlimVideoPlayer::setLoop(bool looping) { loop = looping; }
void ofxFlimVideoPlayer::setVolume(float gain) { volume = gain; }

double ofxFlimVideoPlayer::getFps() const { return loaded ? fps : 1.0; }

int ofxFlimVideoPlayer::getRingSize() const {
    std::lock_guard<std::mutex> lock(frameMutex);
    return static_cast<int>(ring.size());
}

AVCodecID ofxFlimVideoPlayer::getVideoCodec() const { return loaded ? videoCodecId : AV_CODEC_ID_NONE; }

std::string ofxFlimVideoPlayer::getInfo() const { return loaded ? infoText : "no video loaded"; }

void ofxFlimVideoPlayer::setPositionMS(int64_t ms) {
    if (!loaded) return;
    ms = std::max<int64_t>(0, std::min<int64_t>(ms, durationMs));
    int64_t target = 0;
    switch (clockKind()) {
        case ClockKind::Audio:
            target = av_rescale(ms, audioStream->time_base.den, audioStream->time_base.num) / 1000;
            break;
        case ClockKind::Silent: target = static_cast<int64_t>(ms * static_cast<double>(outSampleRate) / 1000); break;
        case ClockKind::Frame:
            target = av_rescale(ms, videoStream->time_base.den, videoStream->time_base.num) / 1000;
            break;
    }
    // Requests merge: only the last target before the decoder thread looks counts.
    if (target != seekTarget) seekTarget = target;
}

int64_t ofxFlimVideoPlayer::getPositionMS() const {
    if (!loaded) return 0;
    switch (clockKind()) {
        case ClockKind::Audio:
            return av_rescale(clockPosition * 1000, audioStream->time_base.num, audioStream->time_base.den);
        case ClockKind::Silent: {
            const int64_t shown = shownPts;
            if (shown < 0) return 0;
            const int64_t relative = shown - originIn(videoStream->time_base);
            return av_rescale(relative * 1000, videoStream->time_base.num, videoStream->time_base.den);
        }
        case ClockKind::Frame:
            return av_rescale(clockPosition * 1000, videoStream->time_base.num, videoStream->time_base.den);
    }
    return 0;
}

float ofxFlimVideoPlayer::getPosition() const {
    const int64_t duration = durationMs;
    if (duration == 0) return 0;
    return static_cast<float>(static_cast<double>(getPositionMS()) / static_cast<double>(duration));
}

int ofxFlimVideoPlayer::getCurrentFrame() const {
    if (!loaded) return 0;
    const int ms = static_cast<int>(getPositionMS());
    return static_cast<int>(std::round(ms / (1000.0 / fps)));
}

// ---------------------------------------------------------------- sound

bool ofxFlimVideoPlayer::setupAudioOut(int channels, int sampleRate) {
    std::lock_guard<std::mutex> lock(audioMutex);
    const ClockKind before = clockKind();
    audioSetUp = true;
    forceNativeAudioFormat = false;
    if (channels != outChannels || sampleRate != outSampleRate) {
        outChannels = channels;
        outSampleRate = sampleRate;
        av_channel_layout_uninit(&outChannelLayout);
        av_channel_layout_default(&outChannelLayout, channels);
        if (resampler) resamplerChanged = true;
    }
    // The clock keeps its time when its unit changes.
    const ClockKind after = clockKind();
    if (loaded && before != after) clockPosition = clock_from_seconds(clockTime, after);
    return true;
}

bool ofxFlimVideoPlayer::queue_decoded_audio_frame_alocked() {
    if (resamplerChanged && resampler) {
        resamplerChanged = false;
        swr_free(&resampler);
    }
    if (!resampler) {
        AVChannelLayout inLayout{};
        if (frame->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC && frame->ch_layout.nb_channels > 0)
            av_channel_layout_copy(&inLayout, &frame->ch_layout);
        else
            av_channel_layout_default(&inLayout, audioCodecContext->ch_layout.nb_channels);
        const int made = swr_alloc_set_opts2(&resampler, &outChannelLayout, AV_SAMPLE_FMT_FLT, outSampleRate,
                                             &inLayout, static_cast<AVSampleFormat>(frame->format),
                                             frame->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&inLayout);
        if (made < 0 || swr_init(resampler) < 0) {
            swr_free(&resampler);
            fprintf(stderr, "Could not allocate resampler context\n");
            return false;
        }
    }
    const int channels = outChannels;
    const int rate = outSampleRate;
    const int room = std::min(maxBlockFloats / channels, std::max(1, swr_get_out_samples(resampler, frame->nb_samples)));
    auto* block = new ofxFlimAudioData();
    block->samples.resize(static_cast<size_t>(room) * channels);
    uint8_t* destination = reinterpret_cast<uint8_t*>(block->samples.data());
    int converted = swr_convert(resampler, &destination, room, const_cast<const uint8_t**>(frame->extended_data),
                                      frame->nb_samples);
    if (converted < 0) {
        delete block;
        return false;
    }
    block->count = converted * channels;
    block->readIndex = 0;

    const double timeBase = av_q2d(audioTimeBase);
    const int64_t pts = timestampOf(frame);
    if (pts != AV_NOPTS_VALUE) {
        int64_t relative = pts - originIn(audioTimeBase);
        if (soundStartAfterSeek >= 0) {
            // The first sound after a seek starts at the target, not before it.
            const double blockStart = static_cast<double>(relative) * timeBase;
            const int skip = static_cast<int>(std::min<double>(
                converted, std::max(0.0, std::round((soundStartAfterSeek - blockStart) * rate))));
            if (skip >= converted) {
                delete block;
                return true;
            }
            if (skip > 0) {
                std::copy(block->samples.begin() + static_cast<long>(skip) * channels,
                          block->samples.begin() + static_cast<long>(converted) * channels, block->samples.begin());
                converted -= skip;
                block->count = converted * channels;
                relative += static_cast<int64_t>(std::llround(skip / static_cast<double>(rate) / timeBase));
                if (nextSamplePosition < 0)
                    nextSamplePosition = static_cast<int64_t>(std::llround(soundStartAfterSeek * rate));
            }
            soundStartAfterSeek = -1;
        }
        if (nextSamplePosition < 0)
            nextSamplePosition = static_cast<int64_t>(static_cast<double>(rate) * relative * timeBase);
        block->pts = relative;
        block->time = relative * timeBase;
    } else {
        // No timestamp: continue from the block before.
        if (nextSamplePosition < 0) nextSamplePosition = 0;
        block->time = static_cast<double>(nextSamplePosition) / rate;
        block->pts = static_cast<int64_t>(block->time / timeBase);
    }
    block->samplePosition = nextSamplePosition;
    nextSamplePosition += converted;
    queuedFrames += converted;
    audioQueue.push(block);
    return true;
}

void ofxFlimVideoPlayer::clear_audio_queue_alocked() {
    while (!audioQueue.empty()) {
        delete audioQueue.front();
        audioQueue.pop();
    }
    queuedFrames = 0;
}

ofxFlimVideoPlayer::AudioClock ofxFlimVideoPlayer::audioOut(float* out, int frames, int channels) {
    AudioClock result;
    result.time = clockTime;
    result.samplePosition = clockKind() == ClockKind::Silent ? static_cast<int64_t>(clockPosition)
                                                               : static_cast<int64_t>(clockTime * outSampleRate);
    if (!loaded || !playing) return result;
    if (!audioSetUp) {
        ofLogWarning() << "[ofxFlimVideoPlayer] audioOut() called, but audio was not set up. you must call either "
                          "player.setupAudioOut() or, if you know what you are doing, set "
                          "player.forceNativeAudioFormat=true";
        return result;
    }
    std::lock_guard<std::mutex> lock(audioMutex);
    if (!loaded) return result;  // unloaded meanwhile
    const int rate = outSampleRate;

    if (audioStreamIndex < 0) {
        // Silent clock: counts output frames, holding back while pictures lag.
        std::fill(out, out + static_cast<size_t>(frames) * channels, 0.0f);
        int64_t advance = frames;
        const double lag = videoLag;
        if (waitForVideo && lag > 0) {
            advance = static_cast<int64_t>(std::max(static_cast<double>(frames / 8), frames - lag * rate));
            videoLag = lag - static_cast<double>(advance) / rate;
        }
        const int64_t limit = static_cast<int64_t>(rate) * durationMs / 1000;
        const int64_t old = clockPosition;
        const int64_t now = std::max(old, std::min(old + advance, limit));
        result.frames = static_cast<int>(now - old);
        result.samplePosition = now;
        result.time = static_cast<double>(now) / rate;
        clockPosition = now;
        clockTime = result.time;
        return result;
    }

    if (!audioQueue.empty()) {
        const ofxFlimAudioData* front = audioQueue.front();
        const int offset = front->readIndex / outChannels;
        result.samplePosition = front->samplePosition + offset;
        result.time = front->time + static_cast<double>(offset) / rate;
        clockPosition =
            static_cast<int64_t>(front->pts + offset / static_cast<double>(rate) / av_q2d(audioTimeBase));
        clockTime = result.time;
    } else if (clockPosition > 0 && eofReached) {
        eofReached = false;
        if (loop)
            restartRequested = true;
        else
            playing = false;
    }
    if (queuedFrames < 2 * frames) skipRequest = true;
    if (audioQueue.empty()) return result;

    const float gain = volume;
    const int total = frames * channels;
    int written = 0;
    while (written < total && !audioQueue.empty()) {
        ofxFlimAudioData* block = audioQueue.front();
        const int n = std::min(total - written, block->count - block->readIndex);
        if (n > 0) {
            if (gain != 0) {
                const float* source = block->samples.data() + block->readIndex;
                float* destination = out + written;
                if (gain == 1)
                    std::copy(source, source + n, destination);
                else
                    for (int i = 0; i < n; ++i) destination[i] = source[i] * gain;
            }
            block->readIndex += n;
            written += n;
            queuedFrames -= n / channels;
        }
        if (block->readIndex >= block->count) {
            audioQueue.pop();
            delete block;
        }
    }
    result.frames = written / channels;
    return result;
}
