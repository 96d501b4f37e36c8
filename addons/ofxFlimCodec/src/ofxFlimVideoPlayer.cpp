#include "ofxFlimVideoPlayer.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <sstream>
#include <thread>
#include <tuple>

#include "ofAppRunner.h"
#include "ofFileUtils.h"
#include "ofLog.h"
#include "ofMath.h"
#include "ofThreadStart.h"
#include "ofxFlimPicturePool.h"
#include "ofxFlimUtils.h"
#include "FootageProber.h"
#include "FootageRefusal.h"
#include "DisplayRotation.h"
#include "PictureRotation.h"
#include "SampleAspect.h"
#include "RingSeekPlan.h"
#include "SwsColorSpace.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
}

namespace {
// The module name a log channel sees; the console shows each line as it stands.
constexpr const char* logModule = "ofxFlimVideoPlayer";

// The longest an idle decoder sleeps unwoken. The sound callback drains the
// sound queue without waking it (it never touches a lock for that), and the
// queue holds half a second, so this only has to be short next to that.
constexpr std::chrono::milliseconds kIdleDecoderWait{5};

// How long unload waits for the decoder thread to end before it lets go of
// one that sits in a read of the file. A thread that is not held by the disk
// ends within a packet's decoding of being asked, far sooner; one held by it
// may hold for seconds, and the window must not.
constexpr std::chrono::milliseconds kDecoderEndWait{50};

// Decoder threads that have not ended yet, let-go ones included.
std::atomic<int> decoderThreadsRunning{0};

// Set on a decoder thread once it comes back from a read after unload let go
// of it: from there on it unwinds to its end and touches nothing of the player.
thread_local bool decoderLetGo = false;

// Thrown on such a thread out of the read it came back from.
struct DecoderLetGo {};

// Callers and users see these texts unchanged.
namespace messages {
constexpr const char* noVideoStream = "Could not find a video stream";
constexpr const char* noRawBuffer = "Could not allocate raw video buffer";
constexpr const char* buffering = "[ofxFlimVideoPlayer] Buffering ";  // + ring size
constexpr const char* seekFailed = "error while seeking\n";           // + file path
constexpr const char* wentTooFar = "went too far!";
constexpr const char* secondTry = "p2 tried decoding to ";  // + target ", got " + reached
constexpr const char* decodeError = "Error decoding video frame (%s)";
constexpr const char* noFrame = "Could not allocate audio frame";
constexpr const char* noResampler = "Could not allocate resampler context";
constexpr const char* decoderLetGo = "the disk holds a read of the footage: its decoder ends when the read returns";
constexpr const char* sizeChanged =
    "Error: Width, height and pixel format have to be constant in a rawvideo file, but the width, height or pixel "
    "format of the input video changed:\nold: width = %d, height = %d, format = %s\nnew: width = %d, height = %d, "
    "format = %s";
constexpr const char* audioNotSetUp =
    "[ofxFlimVideoPlayer] audioOut() called, but audio was not set up. you must call either player.setupAudioOut() "
    "or, if you know what you are doing, set player.forceNativeAudioFormat=true";
}  // namespace messages

// FFmpeg's scaler writes whole vectors: its destination rows are aligned to
// this and the buffer ends with at least this much to spare.
constexpr int scalerAlign = 64;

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
    frameTime = [] { return ofGetLastFrameTime(); };
    unload();
}

ofxFlimVideoPlayer::~ofxFlimVideoPlayer() {
    unload();
    ofxFlimUtils::releaseChannelLayout(outChannelLayout);
    ofxFlimUtils::releaseChannelLayout(resamplerLayout);
}

ofxFlimVideoPlayer::ClockKind ofxFlimVideoPlayer::clockKind() const {
    if (!audioSetUp) return ClockKind::Frame;
    return audioStreamIndex >= 0 ? ClockKind::Audio : ClockKind::Silent;
}

bool ofxFlimVideoPlayer::silentClockRuns() const {
    const ClockKind kind = clockKind();
    return kind == ClockKind::Silent || (kind == ClockKind::Audio && soundHasEnded(stage.get()));
}

int64_t ofxFlimVideoPlayer::originIn(AVRational timeBase) const {
    return av_rescale_q(startTime, AV_TIME_BASE_Q, timeBase);
}

double ofxFlimVideoPlayer::seconds_of_target(int64_t target) { return static_cast<double>(target) / 1e6; }

int64_t ofxFlimVideoPlayer::target_of_seconds(double seconds) { return std::llround(seconds * 1e6); }

void ofxFlimVideoPlayer::publish_landing(double seconds, double picture) {
    const ClockKind kind = clockKind();
    const int64_t position = clock_from_seconds(seconds, kind);
    // The silent clock counts whole output frames: its time is theirs.
    clock.publish(position, kind == ClockKind::Silent ? static_cast<double>(position) / outSampleRate : seconds);
    // Paused, the next step goes from the picture landed on, even before
    // update has shown it; without one, from the picture update shows.
    landedTime = picture >= 0 && !playing ? picture : -1.0;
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

bool ofxFlimVideoPlayer::refuse(FootageRefusal reason) {
    unload();
    refusal = reason;
    return false;
}

bool ofxFlimVideoPlayer::load(std::string path, bool) {
    unload();
    // Allocated with the first file, so building a player needs no FFmpeg call.
    if (!packet) packet.reset(av_packet_alloc());
    if (!pictureToShow) pictureToShow.reset(av_frame_alloc());
    if (!packet || !pictureToShow) return false;
    filePath = ofToDataPath(path, true);
    fileName = ofFilePath::getFileName(filePath);

    // A pipe, a folder or a device is never opened: the timeline's reading
    // and the render would each open it again and take bytes from this reader.
    const FootageRefusal beforeOpening = refusalBeforeOpening(filePath);
    if (beforeOpening != FootageRefusal::None) return refuse(beforeOpening);
    // Marking the demuxer as seeking by presentation timestamps isn't possible
    // here (demuxer descriptions are read-only); seeks decode forward to the
    // target picture instead.
    AVFormatContext* opened = nullptr;
    ofxFlimUtils::ProbeStep failedStep = ofxFlimUtils::ProbeStep::Open;
    decoderRun = std::make_shared<DecoderRun>();
    decoderRun->player = this;
    const AVIOInterruptCB interrupt{interrupt_reading, decoderRun.get()};
    const int openResult = ofxFlimUtils::openAndProbeInput(&opened, filePath, &failedStep, &interrupt);
    if (openResult < 0)
        return refuse(failedStep == ofxFlimUtils::ProbeStep::Open ? refusalOfUnopenedFile(filePath, openResult)
                                                                   : FootageRefusal::NotFootage);
    formatContext.reset(opened);
    // An MP3's cover picture is a video stream of one still picture: no footage.
    const FootageRefusal ofStream = refusalOfVideoStream(
        formatContext.get(), av_find_best_stream(formatContext.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0));
    if (ofStream != FootageRefusal::None) {
        if (ofStream == FootageRefusal::NoPictures) ofLogPlain(OF_LOG_ERROR, logModule) << messages::noVideoStream;
        return refuse(ofStream);
    }
    int index = -1;
    AVCodecContext* decoder = nullptr;
    // A seek decodes flat out from a key picture to its target: on the
    // machine's cores, as playback does. Past eight the gain is small and
    // each thread holds pictures of its own.
    const int videoThreads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
    if (ofxFlimUtils::openCodecContext(&index, &decoder, formatContext.get(), AVMEDIA_TYPE_VIDEO, videoThreads) < 0) {
        ofLogPlain(OF_LOG_ERROR, logModule) << messages::noVideoStream;
        return refuse(FootageRefusal::PicturesUnreadable);
    }
    videoCodecContext.reset(decoder);
    videoStream = formatContext->streams[index];
    videoStreamIndex = index;
    width = videoCodecContext->width;
    height = videoCodecContext->height;
    ringFormat = videoCodecContext->pix_fmt;
    videoCodecId = videoCodecContext->codec_id;
    // Footage time counts from the first picture; the file's own times only
    // meet the file (seeks, timestamps) through startTime.
    probe = FootageProber::probe(formatContext.get(), index, filePath);
    timeline = footageTimeline(probe);
    endStream = FootageProber::pictureStream(formatContext.get(), index, filePath, probe);
    displayRotation = timeline.rotation;
    squareWidth = squarePixelWidth(width, sampleAspectOf(formatContext.get(), videoStream));
    shownWidth = displayRotationSwapsSides(displayRotation) ? height : squareWidth;
    shownHeight = displayRotationSwapsSides(displayRotation) ? squareWidth : height;
    fps = timeline.fps;
    startTime = std::llround(timeline.start * AV_TIME_BASE);

    // A crafted header must not make the ring take gigabytes, and the texture
    // must be able to hold the picture.
    const int largestSide = largestPictureSide();
    const bool sizeOk =
        width > 0 && height > 0 && std::max(width, squareWidth) <= largestSide && height <= largestSide;
    const int ringSize = static_cast<int>(ofClamp(static_cast<float>(fps * 1.4), 30, 70));
    if (sizeOk && ringFormat != AV_PIX_FMT_NONE) ofLogPlain(OF_LOG_ERROR, logModule) << messages::buffering << ringSize;
    if (sizeOk && ringFormat != AV_PIX_FMT_NONE) {
        {
            std::lock_guard<std::mutex> lock(*frameMutex);
            for (int i = 0; i < ringSize; ++i) {
                auto slot = std::make_unique<ofxFlimVideoData>();
                slot->picture.reset(av_frame_alloc());
                if (!slot->picture) break;
                ring.push_back(std::move(slot));
            }
        }
        // Besides the ring's pictures, the decoder holds those it hasn't put
        // out yet and one per thread, and update holds the one it converts.
        const int spare = std::max(videoCodecContext->has_b_frames, videoStream->codecpar->video_delay) +
                          std::max(1, videoCodecContext->thread_count) + 3;
        picturePool = ofxFlimPicturePool::create(videoCodecContext.get(), ringSize + spare);
        if (picturePool) ofxFlimPicturePool::attach(videoCodecContext.get(), picturePool);
    }
    if (static_cast<int>(ring.size()) != ringSize || !picturePool) {
        ofLogPlain(OF_LOG_ERROR, logModule) << messages::noRawBuffer;
        return refuse(FootageRefusal::PicturesUnreadable);
    }

    decoder = nullptr;
    if (ofxFlimUtils::openCodecContext(&index, &decoder, formatContext.get(), AVMEDIA_TYPE_AUDIO) == 0) {
        audioCodecContext.reset(decoder);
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

    av_dump_format(formatContext.get(), 0, filePath.c_str(), 0);

    // Times that start again part way have no one timeline: the preview
    // could show and seek them only by one time, the render only by another.
    if (probe.timesStepBack) return refuse(FootageRefusal::TimesStepBack);
    // From the first picture to the end of the last, never the longest stream's.
    const int64_t duration = std::llround(timeline.duration * 1000);
    if (duration <= 0) return refuse(FootageRefusal::NoDuration);
    durationMs = duration;

    std::ostringstream info;
    info << "File: " << fileName << "\n";
    info << "Video: " << videoCodecContext->codec->name << ", " << shownWidth << " x " << shownHeight
         << aspectLabel(shownWidth, shownHeight) << " @ " << fps << "fps\n";
    if (audioCodecContext)
        info << "Audio: " << audioCodecContext->codec->name << ", " << audioCodecContext->ch_layout.nb_channels
             << " channels, " << audioCodecContext->sample_rate / 1000.0 << " kHz\n";
    else
        info << "Audio: -\n";
    infoText = info.str();

    loadedAt = std::chrono::steady_clock::now();
    loaded = true;
    playing = true;
    // The thread starts with a seek to the beginning.
    seekTarget = 0;
    if (startDecoderThread) {
        std::string failure;
        std::shared_ptr<DecoderRun> run = decoderRun;
        ++::decoderThreadsRunning;
        const bool started = ofStartThread(decoderThread, "footage decoder", [this, run]() mutable {
            try {
                run_decoder();
            } catch (const DecoderLetGo&) {
                // Nothing of the player is touched from here on.
            }
            {
                std::lock_guard<std::mutex> lock(run->endMutex);
                run->ended = true;
            }
            run->endCondition.notify_all();
            // A thread let go of frees the input here, before it counts as ended.
            run.reset();
            --::decoderThreadsRunning;
        }, failure);
        if (!started) {
            --::decoderThreadsRunning;
            ofLogPlain(OF_LOG_ERROR, logModule) << failure;
            return refuse(FootageRefusal::NoDecoderThread);
        }
        // Named for profilers and the playback benchmark.
        pthread_setname_np(decoderThread.native_handle(), "flim-decoder");
    }
    return true;
}

void ofxFlimVideoPlayer::unload() {
    endReading.cancel();
    endReadTaken = false;
    filePath.clear();
    refusal = FootageRefusal::None;
    loaded = false;
    stopDecoder = true;
    playing = false;
    wake_decoder();
    if (decoderThread.joinable()) end_decoder_thread();
    stopDecoder = false;
    stage.apply(PlaybackEvent::Unloaded);
    clock.publish(0, 0);
    shownPts = -1;
    shownTime = -1;
    seekTarget = -1;
    // A thread let go of in a seek's read leaves its seek behind.
    seekUnderWay = -1;
    stepsRequested = 0;
    landedTime = -1;
    stepSeekBase = -1;
    nextSamplePosition = 0;
    videoLag = 0;
    wantFrames = false;
    skipRequest = false;
    lastDecodedTime = -1;
    lastPictureTime = -1;
    videoDraining = false;
    pictureTimes = PictureTimes::Unknown;
    nextPictureNumber = 0;
    keyPictureBytes.clear();
    picturesCounted = 0;
    countedToEnd = false;
    keyPictureAwaited = false;
    knownKeys.clear();
    keyDecodedFrom = -1;
    countingAnchor = {};
    {
        std::lock_guard<std::mutex> lock(audioMutex);
        clear_audio_queue_alocked();
        soundStartAfterSeek = -1;
        audioStreamIndex = -1;
        audioTimeBase = AVRational{1, 1};
    }
    {
        std::lock_guard<std::mutex> lock(*frameMutex);
        ring.clear();
        ringWrite = 0;
    }
    videoStreamIndex = -1;
    videoStream = nullptr;
    audioStream = nullptr;
    if (packet) av_packet_unref(packet.get());
    frame.reset();
    if (pictureToShow) av_frame_unref(pictureToShow.get());
    videoCodecContext.reset();
    audioCodecContext.reset();
    // After the decoder: it may still have asked for a picture until freed.
    if (picturePool) picturePool->release();
    picturePool = nullptr;
    formatContext.reset();
    // After the input: its reads ask the record whether to stop.
    decoderRun.reset();
    resampler.reset();
    blockInHand.clear();
    ofxFlimUtils::releaseChannelLayout(resamplerLayout);
    scaler.clear();
    durationMs = 0;
    width = height = squareWidth = 0;
    displayRotation = 0;
    shownWidth = shownHeight = 0;
    ringFormat = AV_PIX_FMT_NONE;
    videoCodecId = AV_CODEC_ID_NONE;
    fps = 1;
    startTime = 0;
    timeline = FootageTimeline();
    probe = FootageProbe();
    endStream = FootagePictureStream();
    infoText.clear();
}

void ofxFlimVideoPlayer::end_decoder_thread() {
    DecoderRun& run = *decoderRun;
    const auto letGoFrom = std::chrono::steady_clock::now() + kDecoderEndWait;
    std::unique_lock<std::mutex> lock(run.endMutex);
    if (!run.endCondition.wait_until(lock, letGoFrom, [&run] { return run.ended; })) {
        // Past the wait only a thread inside a read is let go; one doing
        // anything else ends in a moment, or goes into a read and is let go there.
        int step = DecoderRun::InRead;
        while (!run.endCondition.wait_for(lock, std::chrono::milliseconds(1), [&run] { return run.ended; })) {
            step = DecoderRun::InRead;
            if (!run.step.compare_exchange_strong(step, DecoderRun::LetGo)) continue;
            lock.unlock();
            // What the read is inside of, and the ring lock it may hold, stay
            // with the thread until it ends; the player takes fresh ones.
            run.input = std::move(formatContext);
            run.packet = std::move(packet);
            run.ringMutex = frameMutex;
            frameMutex = std::make_shared<std::mutex>();
            decoderThread.detach();
            ofLogPlain(OF_LOG_NOTICE, logModule) << messages::decoderLetGo;
            return;
        }
    }
    lock.unlock();
    decoderThread.join();
}

// ---------------------------------------------------------------- decoder thread

void ofxFlimVideoPlayer::run_decoder() {
    while (loaded && !stopDecoder) {
        if (run_decoder_pass()) continue;
        std::unique_lock<std::mutex> lock(wakeMutex);
        wakeCondition.wait_for(lock, kIdleDecoderWait, [this] { return wakeRequested || stopDecoder; });
        wakeRequested = false;
    }
}

void ofxFlimVideoPlayer::wake_decoder() {
    {
        std::lock_guard<std::mutex> lock(wakeMutex);
        wakeRequested = true;
    }
    wakeCondition.notify_one();
}

bool ofxFlimVideoPlayer::run_decoder_pass() {
    if (!loaded || stopDecoder) return false;

    if (stage.get() == PlaybackStage::Rewinding && playing) {
        // The queued sound plays out before the rewind.
        if (queuedFrames > 0) return false;
        apply_stage(PlaybackEvent::RewindStarted);
        // A position asked for meanwhile wins over the rewind.
        int64_t none = -1;
        if (playing) seekTarget.compare_exchange_strong(none, 0);
        wantFrames = true;
    }

    // A step back showed a picture from before the queued sound: playing
    // resumes with the seek that reads the sound from there again.
    if (stage.get() == PlaybackStage::Seeking && playing) {
        int64_t none = -1;
        seekTarget.compare_exchange_strong(none, target_of_seconds(clock.read().time));
    }

    const int64_t target = seekTarget;
    if (target >= 0) {
        if (reach_without_seek(target)) return true;
        // The ring lock only: the sound callback never waits for the decoding
        // a seek does (the seek takes the audio lock briefly, inside this one).
        std::lock_guard<std::mutex> frameLock(*frameMutex);
        seek_vlocked(target);
        return true;
    }
    if (stepsRequested != 0) {
        if (playing) {
            stepsRequested = 0;
        } else {
            std::lock_guard<std::mutex> frameLock(*frameMutex);
            step_vlocked();
            return true;
        }
    }

    const ClockKind kind = clockKind();
    const bool silent = silentClockRuns();
    // Sound is decoded ahead only as far as the ring holds the pictures read
    // along with it; a sound track that ends early must not make the decoder
    // run on to the end of the file and overwrite pictures not shown yet.
    const int ringSize = static_cast<int>(ring.size());
    const double clockTime = clock.read().time;
    const bool ringHasRoom = lastDecodedTime < clockTime + (ringSize - 2) / fps;
    const bool soundShort = kind == ClockKind::Audio && !silent && playing && queuedFrames < 0.5 * outSampleRate;
    if (soundShort && !ringHasRoom && queuedFrames == 0 && !wantFrames) {
        // No sound within a whole ring of pictures: the sound track has ended.
        apply_stage(PlaybackEvent::SoundRanOut);
    }
    const PlaybackStage now = stage.get();
    const bool wantSound = soundShort && ringHasRoom && !soundHasEnded(now);
    // Without sound the pictures are decoded ahead to the picture clock's own
    // target, not one per application frame.
    const bool wantPictures =
        wantFrames || ((kind != ClockKind::Audio || soundHasEnded(now)) && lastDecodedTime < clockTime + 8.0 / fps);
    if ((wantSound || wantPictures) && !fileHasEnded(now)) {
        decode_next_frame();
        return true;
    }
    return false;
}

RingState ofxFlimVideoPlayer::ring_state_vlocked(bool decoderGoesOn) const {
    RingState state;
    state.slotTimes.reserve(ring.size());
    for (const auto& slot : ring) state.slotTimes.push_back(slot->time);
    state.newest = ringWrite;
    state.decoderGoesOn = decoderGoesOn;
    return state;
}

bool ofxFlimVideoPlayer::reach_without_seek(int64_t target) {
    // A read given up for this newer target left the input at its end and
    // the decoder drained, not where they stood: only a seek goes on from there.
    if (formatContext->pb && formatContext->pb->error == AVERROR_EXIT) return false;
    std::lock_guard<std::mutex> frameLock(*frameMutex);
    const PlaybackStage now = stage.get();
    const RingState state = ring_state_vlocked(!fileHasEnded(now) && now != PlaybackStage::Seeking);
    const PositionPlan plan = planPosition(state, seconds_of_target(target), 1.0 / fps, !playing);
    switch (plan.way) {
        case PositionWay::FromRing: show_from_ring_vlocked(target, ring[plan.slot]->time); return true;
        case PositionWay::DecodeOn: decode_on_vlocked(target); return true;
        case PositionWay::Seek: return false;
    }
    return false;
}

void ofxFlimVideoPlayer::decode_on_vlocked(int64_t target) {
    // Just past the newest picture: the decoder reads on to the target from
    // where it stands, holding the ring as a seek does, so the picture shown
    // stays until the target's is there.
    const double t = seconds_of_target(target);
    bool reached = false;
    double reachedTime = -1;
    {
        SeekPass pass(*this);
        reached = decode_until(t, reachedTime, target);
    }
    if (seek_abandoned(target)) return;  // a newer target wins
    // Nothing more to decode (the end of the file): the seek decides.
    if (!reached) {
        seek_vlocked(target);
        return;
    }
    show_from_ring_vlocked(target, reachedTime);
}

void ofxFlimVideoPlayer::show_from_ring_vlocked(int64_t target, double picture) {
    // The clock stands at the position asked for (a step asks for the picture's own time).
    const double t = target >= 0 ? seconds_of_target(target) : picture;
    // The decoder stands where it stood: an end of file it reached still
    // lies ahead of the new position.
    apply_stage(PlaybackEvent::ShownFromRing);
    {
        std::lock_guard<std::mutex> audioLock(audioMutex);
        if (clockKind() == ClockKind::Audio && !start_sound_at_alocked(t))
            apply_stage(PlaybackEvent::SoundLeftBehind);
        publish_landing(t, picture);
    }
    // Cleared only if no newer target arrived meanwhile; else the next pass takes it.
    int64_t expected = target;
    seekTarget.compare_exchange_strong(expected, -1);
}

void ofxFlimVideoPlayer::step_vlocked() {
    const int direction = stepsRequested > 0 ? 1 : -1;
    const auto stepMade = [&] { stepsRequested -= direction; };
    // From the picture the last position landed on, else the one on show.
    double base = landedTime;
    if (base < 0) base = shownTime;
    if (base < 0) base = clock.read().time;
    const RingState state = ring_state_vlocked(!fileHasEnded(stage.get()));
    const StepPlan plan = planStep(state, base, direction, stepTolerance);
    switch (plan.way) {
        case StepWay::FromRing:
            stepMade();
            stepSeekBase = -1;
            show_from_ring_vlocked(-1, ring[plan.slot]->time);
            return;
        case StepWay::Stay:
            stepMade();
            return;
        case StepWay::DecodeOn: {
            // The next picture, however long the one on show lasts: the
            // first one decoded that starts after it.
            const double halfFrame = 0.5 / fps;
            double reached = -1;
            bool decoded = false;
            {
                SeekPass pass(*this);
                decoded = decode_until(base + halfFrame + stepTolerance, reached, -1);
            }
            if (seek_abandoned(-1)) return;  // a new position wins
            stepMade();
            stepSeekBase = -1;
            if (decoded && reached > base + stepTolerance) show_from_ring_vlocked(-1, reached);
            return;
        }
        case StepWay::SeekToBase:
            if (stepSeekBase >= 0 && std::fabs(stepSeekBase - base) <= stepTolerance) {
                // The seek to the picture on show left nothing before it in
                // the ring: the picture a frame before stands in.
                stepMade();
                stepSeekBase = -1;
                seek_for_step_vlocked(std::max(0.0, base - 1.0 / fps));
                return;
            }
            // The step stays pending: the seek lands on the picture on show
            // with the pictures before it in the ring, and the next pass steps.
            stepSeekBase = base;
            seek_for_step_vlocked(base);
            return;
    }
}

void ofxFlimVideoPlayer::seek_for_step_vlocked(double seconds) {
    // As a position asked for: a newer one given meanwhile wins over it.
    const int64_t target = target_of_seconds(seconds);
    int64_t none = -1;
    if (!seekTarget.compare_exchange_strong(none, target)) return;
    seek_vlocked(target);
    // A step stands at its picture's own time.
    const double picture = landedTime;
    if (picture >= 0 && seekTarget < 0) publish_landing(picture, picture);
}

bool ofxFlimVideoPlayer::start_sound_at_alocked(double seconds) {
    // The queue is made to start at seconds, as a seek there leaves it: sound
    // queued before it is dropped, and so is sound before it still to be
    // decoded. Sound from before the first held or still to come was dropped
    // earlier (played, or passed over by a seek); only a seek reads it again.
    const double halfFrame = 0.5 / fps;
    const int rate = outSampleRate;
    const int channels = outChannels;
    const auto startOf = [&](const ofxFlimAudioData& block) {
        return block.time + static_cast<double>(block.readIndex / channels) / rate;
    };
    // Decoding goes on from the target of the last seek until a block has
    // been queued since, and from the end of the last block after that,
    // counted in the output rate (one changed since is taken up here).
    follow_output_format(outFormat, rate);
    double soundFrom = static_cast<double>(std::max<int64_t>(0, nextSamplePosition)) / rate;
    if (soundStartAfterSeek >= 0) soundFrom = soundStartAfterSeek;
    if (!audioQueue.empty()) soundFrom = startOf(*audioQueue.front());
    if (soundFrom > seconds + halfFrame) return false;
    while (!audioQueue.empty()) {
        ofxFlimAudioData* block = audioQueue.front().get();
        const int unread = (block->count - block->readIndex) / channels;
        const int skip =
            static_cast<int>(std::clamp<double>(std::round((seconds - startOf(*block)) * rate), 0.0, unread));
        block->readIndex += skip * channels;
        queuedFrames -= skip;
        if (block->readIndex < block->count) break;
        spentAudioBlocks.splice(spentAudioBlocks.end(), audioQueue, audioQueue.begin());
    }
    if (audioQueue.empty() && !soundHasEnded(stage.get())) {
        nextSamplePosition = -1;
        soundStartAfterSeek = std::max(0.0, seconds);
    }
    return true;
}

void ofxFlimVideoPlayer::restart_sound_alocked(double from) {
    // Sound is decoded along with the pictures, and what lies before the
    // target is dropped, so the first block starts at the target.
    clear_audio_queue_alocked();
    resampler.reset();
    nextSamplePosition = -1;
    soundStartAfterSeek = std::max(0.0, from);
}

void ofxFlimVideoPlayer::seek_vlocked(int64_t target) {
    if (audioStreamIndex < 0) videoLag = 100;  // until update has measured the real lag
    // Whatever way the seek ends, the sound callback takes over again; an end
    // of file or a rewind from before the seek is gone with it.
    apply_stage(PlaybackEvent::SeekStarted);
    struct SeekEnd {
        ofxFlimVideoPlayer& player;
        ~SeekEnd() {
            if (decoder_let_go()) return;
            player.seekUnderWay = -1;
            player.apply_stage(PlaybackEvent::SeekEnded);
        }
    } seekEnd{*this};
    seekUnderWay = target;
    // A read that an older target's newer one interrupted left its mark on
    // the input; this seek reads afresh.
    if (formatContext->pb) formatContext->pb->error = 0;
    flush_decoders();
    invalidate_ring_vlocked();

    if (videoStreamIndex < 0 && audioStreamIndex < 0) {
        playing = false;
        int64_t expected = target;
        seekTarget.compare_exchange_strong(expected, -1);
        return;
    }
    const double t = seconds_of_target(target);
    const double halfFrame = 0.5 / fps;
    {
        std::lock_guard<std::mutex> audioLock(audioMutex);
        restart_sound_alocked(t);
    }
    double reached = -1;
    KeySearchStart start;
    start.fromStart = true;
    if (target == 0) {
        seek_file_to(start);
        if (seek_abandoned(target)) return;
        reached = 0;
        wantFrames = true;
    } else if (pictures_counted()) {
        // Every key picture's place is counted: the seek lands on the right one.
        seek_counted(t + halfFrame);
        if (seek_abandoned(target)) return;
        decode_until(t, reached, target);
        if (seek_abandoned(target)) return;
        if (reached == -1) {
            flush_decoders();
            seek_file_to(start);
            decode_until(t, reached, target);
            if (seek_abandoned(target)) return;
        }
    } else {
        // From before the target, stepping back until the first picture
        // decoded lies at or before it, then on to the target.
        start = firstKeySearch(knownKeys, t, halfFrame);
        bool steppedBack = false;
        for (;;) {
            seek_file_to(start);
            if (seek_abandoned(target)) return;
            double firstPicture = -1;
            decode_until(t, reached, target, &firstPicture);
            if (seek_abandoned(target)) return;
            const KeySearchStep step = nextKeySearch(knownKeys, t, start, firstPicture, halfFrame);
            if (step.verdict == KeySearchVerdict::DecodeOn) break;
            ofLogPlain(OF_LOG_NOTICE, logModule) << messages::wentTooFar;
            steppedBack = true;
            flush_decoders();
            invalidate_ring_vlocked();
            {
                std::lock_guard<std::mutex> audioLock(audioMutex);
                restart_sound_alocked(t);
            }
            reached = -1;
            start = step.next;
        }
        if (steppedBack) ofLogPlain(OF_LOG_NOTICE, logModule) << messages::secondTry << t << ", got " << reached;
    }
    if (reached == -1) {
        seek_file_to(start);
        flush_decoders();
    }
    std::lock_guard<std::mutex> audioLock(audioMutex);
    if (reached == -1) {
        restart_sound_alocked(0);
        publish_landing(0, -1);
    } else {
        // At the start the first picture is decoded after the seek.
        publish_landing(t, target == 0 ? -1 : reached);
    }
    // Cleared only if no newer target arrived meanwhile; else the next pass seeks again.
    int64_t expected = target;
    seekTarget.compare_exchange_strong(expected, -1);
}

bool ofxFlimVideoPlayer::seek_abandoned(int64_t target) const {
    return stopDecoder || !loaded || seekTarget != target;
}

bool ofxFlimVideoPlayer::reading_given_up() const {
    const int64_t seeking = seekUnderWay;
    return stopDecoder || (seeking >= 0 && seekTarget != seeking);
}

int ofxFlimVideoPlayer::interrupt_reading(void* opaque) {
    auto* run = static_cast<DecoderRun*>(opaque);
    int step = DecoderRun::InRead;
    if (run->step.compare_exchange_strong(step, DecoderRun::Asking)) {
        // Inside a read: unload cannot let go of the thread while it asks.
        const bool givenUp = run->player->reading_given_up();
        run->step.store(DecoderRun::InRead);
        return givenUp ? 1 : 0;
    }
    if (step == DecoderRun::LetGo) return 1;
    // Outside a watched read (the load, on the main thread): the player is there.
    return run->player->reading_given_up() ? 1 : 0;
}

bool ofxFlimVideoPlayer::decoder_let_go() { return decoderLetGo; }

int ofxFlimVideoPlayer::decoderThreadsRunning() { return ::decoderThreadsRunning.load(); }

template <class Read>
int ofxFlimVideoPlayer::watched_read(Read read) {
    DecoderRun& run = *decoderRun;
    int step = DecoderRun::Running;
    run.step.compare_exchange_strong(step, DecoderRun::InRead);
    const int result = read();
    step = DecoderRun::InRead;
    if (!run.step.compare_exchange_strong(step, DecoderRun::Running)) {
        // Let go while in the read: the player may be gone or on another file.
        decoderLetGo = true;
        throw DecoderLetGo{};
    }
    return result;
}

int ofxFlimVideoPlayer::read_packet() {
    AVFormatContext* input = formatContext.get();
    AVPacket* into = packet.get();
    return watched_read([input, into] { return av_read_frame(input, into); });
}

int ofxFlimVideoPlayer::seek_input(int64_t timestamp, int flags) {
    AVFormatContext* input = formatContext.get();
    return watched_read([input, timestamp, flags] { return av_seek_frame(input, -1, timestamp, flags); });
}

bool ofxFlimVideoPlayer::seeks_land_anywhere() const {
    const int flags = formatContext->iformat->flags;
    return (flags & AVFMT_TS_DISCONT) && !(flags & AVFMT_NO_BYTE_SEEK);
}

bool ofxFlimVideoPlayer::seek_file_to(const KeySearchStart& start) {
    if (start.fromStart) return seek_file(-seekSearchLimit);
    if (!start.knownKey) return seek_file(start.from);
    if (start.bytePosition < 0 || !seeks_land_anywhere() || pictures_counted())
        // A hair past the key picture's own time, so rounding never finds the one before.
        return seek_file(start.from + 0.001);
    // Straight to the key picture's packet.
    av_packet_unref(packet.get());
    nextPictureNumber = -1;
    keyPictureAwaited = true;
    if (seek_input(start.bytePosition, AVSEEK_FLAG_BYTE) < 0) {
        ofLogPlain(OF_LOG_ERROR, logModule) << messages::seekFailed << filePath;
        return false;
    }
    return true;
}

bool ofxFlimVideoPlayer::seek_file(double seconds) {
    av_packet_unref(packet.get());
    if (pictures_counted()) return seek_counted(seconds);
    // Where the decoder stands is known again only from a timestamp.
    nextPictureNumber = -1;
    // MPEG-TS and -PS seek by bisecting timestamps and land on any packet:
    // the decoder starts at the next key picture, and their start is their
    // first byte, read as a load reads it.
    const bool bisected = seeks_land_anywhere();
    keyPictureAwaited = bisected && seconds > 0;
    // Never before the file's start: FLV refuses a negative time, and a time
    // before the first picture finds the same key picture as its own.
    const int64_t earliest = std::min<int64_t>(0, startTime);
    const int64_t timestamp = std::max(earliest, startTime + static_cast<int64_t>(seconds * AV_TIME_BASE));
    const int result = bisected && seconds <= 0
                           ? seek_input(0, AVSEEK_FLAG_BYTE)
                           : seek_input(timestamp, AVSEEK_FLAG_BACKWARD);
    if (result < 0) {
        ofLogPlain(OF_LOG_ERROR, logModule) << messages::seekFailed << filePath;
        return false;
    }
    return true;
}

bool ofxFlimVideoPlayer::key_picture_reached() {
    if (keyPictureAwaited && (packet->flags & AV_PKT_FLAG_KEY)) keyPictureAwaited = false;
    return !keyPictureAwaited;
}

bool ofxFlimVideoPlayer::pictures_counted() {
    if (pictureTimes != PictureTimes::Unknown) return pictureTimes == PictureTimes::Counted;
    pictureTimes = PictureTimes::Stamped;
    // A stream without a start (as FFmpeg finds no timestamp in a raw H.264
    // stream) whose reading can start again at any byte, and whose first
    // picture has no timestamp: the parser gives none to the rest either.
    const bool byteSeeks = !(formatContext->iformat->flags & AVFMT_NO_BYTE_SEEK) && formatContext->pb &&
                           (formatContext->pb->seekable & AVIO_SEEKABLE_NORMAL);
    if (videoStream->start_time != AV_NOPTS_VALUE || !byteSeeks) return false;
    if (seek_input(0, AVSEEK_FLAG_BYTE) < 0) return false;
    // A read fills the packet without letting go of what it held.
    av_packet_unref(packet.get());
    bool videoRead = false;
    while (!videoRead && read_packet() >= 0) {
        videoRead = packet->stream_index == videoStreamIndex;
        if (videoRead && packet->pts == AV_NOPTS_VALUE && packet->dts == AV_NOPTS_VALUE)
            pictureTimes = PictureTimes::Counted;
        av_packet_unref(packet.get());
    }
    // A reading given up for a newer target decides nothing: the next seek looks again.
    if (!videoRead && reading_given_up()) pictureTimes = PictureTimes::Unknown;
    return pictureTimes == PictureTimes::Counted;
}

bool ofxFlimVideoPlayer::seek_counted(double seconds) {
    const int64_t wanted = std::max<int64_t>(0, static_cast<int64_t>(std::floor(seconds * fps + 1e-6)));
    const int64_t target = seekTarget;
    // The key pictures are counted on from the last one known until the
    // first after the wanted picture (each only once: the next seek finds
    // them known); the packets are read, not decoded.
    if (!countedToEnd && picturesCounted <= wanted) {
        int64_t number = 0, from = 0;
        if (!keyPictureBytes.empty()) std::tie(number, from) = *keyPictureBytes.rbegin();
        if (seek_input(from, AVSEEK_FLAG_BYTE) < 0) {
            ofLogPlain(OF_LOG_ERROR, logModule) << messages::seekFailed << filePath;
            return false;
        }
        int result = 0;
        av_packet_unref(packet.get());
        while (!seek_abandoned(target) && (result = read_packet()) >= 0) {
            const bool video = packet->stream_index == videoStreamIndex;
            // Decoding starts at a key picture, or at the stream's first picture.
            const bool key = video && ((packet->flags & AV_PKT_FLAG_KEY) || number == 0);
            if (key && packet->pos >= 0) keyPictureBytes.emplace(number, packet->pos);
            av_packet_unref(packet.get());
            if (onSeekDecode) onSeekDecode();
            if (!video) continue;
            ++number;
            picturesCounted = std::max(picturesCounted, number);
            if (key && number - 1 > wanted) break;
        }
        if (result == AVERROR_EOF) countedToEnd = true;
    }
    auto key = keyPictureBytes.upper_bound(wanted);
    if (key == keyPictureBytes.begin()) return false;
    keyPictureAwaited = false;
    --key;
    // The count is in decoding order. In an open GOP, pictures decoded after
    // a key picture may show before it (and from it alone, not at all), so
    // its place among the shown pictures is found by decoding from the key
    // picture before it: the pictures shown before it that were read after
    // it are its leading ones (see countingAnchor).
    countingAnchor = {};
    if (key != keyPictureBytes.begin()) {
        countingAnchor.bytePosition = key->second;
        countingAnchor.decodingNumber = key->first;
        --key;
    }
    if (seek_input(key->second, AVSEEK_FLAG_BYTE) < 0) {
        ofLogPlain(OF_LOG_ERROR, logModule) << messages::seekFailed << filePath;
        countingAnchor = {};
        return false;
    }
    nextPictureNumber = key->first;
    return true;
}

void ofxFlimVideoPlayer::place_counted_picture_vlocked(int64_t bytePosition) {
    if (countingAnchor.bytePosition < 0 || bytePosition < 0) return;
    if (bytePosition > countingAnchor.bytePosition) {
        ++countingAnchor.leadingSeen;
        return;
    }
    if (bytePosition != countingAnchor.bytePosition) return;
    // The anchor: the pictures put into the ring since the seek were counted
    // from the key picture before it, whose own leading pictures were never
    // shown; they move on by what that count missed.
    const int64_t number = countingAnchor.decodingNumber + countingAnchor.leadingSeen;
    const int64_t missed = number - nextPictureNumber;
    countingAnchor = {};
    nextPictureNumber = number;
    if (missed == 0) return;
    const AVRational timeBase = videoStream->time_base;
    for (auto& slot : ring) {
        if (slot->time <= -1) continue;
        slot->time += static_cast<double>(missed) / fps;
        slot->pts = std::llround(slot->time / av_q2d(timeBase)) + originIn(timeBase);
    }
    lastDecodedTime = lastDecodedTime + static_cast<double>(missed) / fps;
}

void ofxFlimVideoPlayer::flush_decoders() {
    if (onDecodersFlushed) onDecodersFlushed();
    countingAnchor = {};
    keyDecodedFrom = -1;
    if (videoCodecContext) avcodec_flush_buffers(videoCodecContext.get());
    if (audioCodecContext) avcodec_flush_buffers(audioCodecContext.get());
    videoDraining = false;
}

bool ofxFlimVideoPlayer::decode_until(double t, double& reached, int64_t target, double* firstPicture) {
    const double halfFrame = 0.5 / fps;
    int attemptsLeft = 20;
    bool pictureQueued = false;
    if (firstPicture) *firstPicture = -1;
    // Goes on while the target lies more than half a picture after the last
    // picture and less than the search limit after it.
    const std::function<bool()> pictureReached = [&] {
        // Counted pictures have their place only once the anchor is decoded.
        if (!pictureQueued || countingAnchor.bytePosition >= 0) return false;
        if (firstPicture && *firstPicture < 0) *firstPicture = ring[ringWrite]->time;
        const double before = t - ring[ringWrite]->time;
        return before <= halfFrame || before >= seekSearchLimit;
    };
    const Receive seekReceive{true, &pictureQueued, &pictureReached};
    const AVRational timeBase = videoStream->time_base;

    while (!pictureReached()) {
        if (seek_abandoned(target)) return false;
        av_packet_unref(packet.get());
        const int result = read_packet();
        if (result < 0) {
            // Drain what the decoder still holds, then give up.
            const bool gotOne = drain_video_decoder(seekReceive);
            if (!gotOne && (result == AVERROR_EOF || --attemptsLeft <= 0)) break;
            continue;
        }
        if (packet->stream_index == audioStreamIndex && audioSetUp) {
            decode_audio_packet();
            continue;
        }
        if (packet->stream_index != videoStreamIndex) continue;
        if (!key_picture_reached()) {
            // No key picture came before the target from where the file seek
            // landed: the search steps back.
            const int64_t stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            if (firstPicture && stamp != AV_NOPTS_VALUE &&
                static_cast<double>(stamp - originIn(timeBase)) * av_q2d(timeBase) > t + halfFrame)
                break;
            continue;
        }
        note_video_packet();
        const int sent = avcodec_send_packet(videoCodecContext.get(), packet.get());
        if (sent < 0 && sent != AVERROR(EAGAIN)) {
            ofLogPlain(OF_LOG_ERROR, logModule, messages::decodeError, ofxFlimUtils::errorString(sent).c_str());
            continue;
        }
        receive_video_frames(seekReceive);
        if (onSeekDecode) onSeekDecode();
    }
    if (pictureQueued) reached = ring[ringWrite]->time;
    return pictureQueued;
}

void ofxFlimVideoPlayer::note_video_packet() {
    if (pictureTimes == PictureTimes::Counted || packet->pts == AV_NOPTS_VALUE) return;
    const AVRational timeBase = videoStream->time_base;
    const double time = static_cast<double>(packet->pts - originIn(timeBase)) * av_q2d(timeBase);
    if (packet->flags & AV_PKT_FLAG_KEY) {
        rememberKeyPicture(knownKeys, time, packet->pos);
        keyDecodedFrom = time;
    } else if (keyDecodedFrom >= 0) {
        rememberNoKeyUntil(knownKeys, keyDecodedFrom, time);
    }
}

bool ofxFlimVideoPlayer::ensure_frame() {
    if (frame) return true;
    frame.reset(av_frame_alloc());
    if (!frame) ofLogPlain(OF_LOG_ERROR, logModule) << messages::noFrame;
    return frame != nullptr;
}

// One picture from the video decoder into frame; false when it has none ready.
bool ofxFlimVideoPlayer::take_video_frame() {
    const int result = avcodec_receive_frame(videoCodecContext.get(), frame.get());
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return false;
    if (result < 0) {
        ofLogPlain(OF_LOG_ERROR, logModule, messages::decodeError, ofxFlimUtils::errorString(result).c_str());
        return false;
    }
    return true;
}

bool ofxFlimVideoPlayer::receive_video_frames(const Receive& how) {
    if (!ensure_frame()) return false;
    bool got = false;
    while (!(how.stopWhen && (*how.stopWhen)()) && take_video_frame()) {
        bool queued;
        if (how.ringLocked) {
            queued = queue_decoded_video_frame_vlocked();
        } else {
            std::lock_guard<std::mutex> lock(*frameMutex);
            queued = queue_decoded_video_frame_vlocked();
        }
        av_frame_unref(frame.get());
        if (queued) {
            got = true;
            if (how.pictureQueued) *how.pictureQueued = true;
        }
    }
    if (got) wantFrames = false;
    return got;
}

bool ofxFlimVideoPlayer::drain_video_decoder(const Receive& how) {
    if (!videoDraining) {
        avcodec_send_packet(videoCodecContext.get(), nullptr);
        videoDraining = true;
    }
    if (receive_video_frames(how)) return true;
    // Run dry at the end of the file (not stopped before it took all it
    // had): the newest picture is the last one.
    const double newest = lastDecodedTime;
    if (newest >= 0 && !(how.stopWhen && (*how.stopWhen)())) lastPictureTime = newest;
    return false;
}

bool ofxFlimVideoPlayer::decode_next_frame() {
    av_packet_unref(packet.get());
    const int result = read_packet();
    if (result < 0) {
        // End of file: drain the pictures the decoder still holds. Then no
        // more sound can come: the clock goes on silently to the end.
        if (drain_video_decoder(Receive{})) return true;
        apply_stage(PlaybackEvent::FileEnded);
        wantFrames = false;
        return false;
    }
    if (packet->stream_index == audioStreamIndex) {
        if (audioSetUp && !soundHasEnded(stage.get())) decode_audio_packet();
        return true;
    }
    if (packet->stream_index == videoStreamIndex && key_picture_reached()) {
        if (videoCodecId == AV_CODEC_ID_PRORES && skipRequest) {
            // Intra-only pictures can be skipped undecoded to catch up.
            skipRequest = false;
            return true;
        }
        note_video_packet();
        const int sent = avcodec_send_packet(videoCodecContext.get(), packet.get());
        if (sent < 0 && sent != AVERROR(EAGAIN)) {
            ofLogPlain(OF_LOG_ERROR, logModule, messages::decodeError, ofxFlimUtils::errorString(sent).c_str());
            return true;
        }
        receive_video_frames(Receive{});
    }
    return true;
}

bool ofxFlimVideoPlayer::decode_audio_packet() {
    // Without the audio lock: each block is only handed over under it.
    if (!ensure_frame()) return false;
    if (avcodec_send_packet(audioCodecContext.get(), packet.get()) < 0) return false;
    bool got = false;
    while (avcodec_receive_frame(audioCodecContext.get(), frame.get()) >= 0) {
        got = queue_decoded_audio_frame() || got;
        av_frame_unref(frame.get());
    }
    return got;
}

bool ofxFlimVideoPlayer::queue_decoded_video_frame_vlocked() {
    const AVPixelFormat format = static_cast<AVPixelFormat>(frame->format);
    if (frame->width != width || frame->height != height || format != ringFormat) {
        const char* oldName = av_get_pix_fmt_name(AV_PIX_FMT_RGB24);
        const char* newName = av_get_pix_fmt_name(format);
        ofLogPlain(OF_LOG_ERROR, logModule, messages::sizeChanged, width, height, oldName ? oldName : "none", frame->width,
              frame->height, newName ? newName : "none");
        return false;
    }
    if (ring.empty()) return false;
    const int64_t pts = timestampOf(frame.get());
    // A picture without a timestamp is the one counted from the start, else
    // the one after the picture before; with neither (after a seek by
    // timestamps, before a picture told where the decoder stands) it has no
    // place in the footage.
    double untimed = -1;
    if (pts == AV_NOPTS_VALUE) {
        place_counted_picture_vlocked(frame->pkt_pos);
        if (nextPictureNumber >= 0)
            untimed = static_cast<double>(nextPictureNumber) / fps;
        else if (lastDecodedTime >= 0)
            untimed = lastDecodedTime + 1.0 / fps;
        else
            return false;
    }
    ringWrite = (ringWrite + 1) % static_cast<int>(ring.size());
    ofxFlimVideoData* slot = ring[ringWrite].get();
    // The decoded picture moves into the slot; the one it held goes back to
    // the pool for the decoder to reuse.
    av_frame_unref(slot->picture.get());
    av_frame_move_ref(slot->picture.get(), frame.get());
    std::copy(slot->picture->data, slot->picture->data + 4, slot->data);
    std::copy(slot->picture->linesize, slot->picture->linesize + 4, slot->linesize);
    slot->pts = pts;
    slot->time = pts == AV_NOPTS_VALUE
                     ? untimed
                     : static_cast<double>(pts - originIn(videoStream->time_base)) * av_q2d(videoStream->time_base);
    // In the file's time, as the stamped pictures' (the shown picture is told by it).
    if (pts == AV_NOPTS_VALUE)
        slot->pts = std::llround(slot->time / av_q2d(videoStream->time_base)) + originIn(videoStream->time_base);
    if (nextPictureNumber >= 0) ++nextPictureNumber;
    lastDecodedTime = slot->time;
    return true;
}

void ofxFlimVideoPlayer::invalidate_ring_vlocked() {
    for (auto& slot : ring) {
        av_frame_unref(slot->picture.get());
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
        // On a tie the earlier picture, as a seek's search lands on it.
        if (distance < bestDistance || (distance == bestDistance && best >= 0 && ring[i]->time < ring[best]->time)) {
            bestDistance = distance;
            best = i;
        }
    }
    return best < 0 ? 0 : best;
}

void ofxFlimVideoPlayer::update() {
    if (!texture.isAllocated()) texture.allocate(1, 1, GL_RGB);
    if (!loaded) return;
    update_loaded();
    follow_end_reading();
    // The clock moved and pictures may be wanted: the decoder looks again.
    wake_decoder();
}

void ofxFlimVideoPlayer::follow_end_reading() {
    // Once the first picture shows, so the reading never delays it; footage
    // that shows none for a while gets its end read all the same.
    constexpr std::chrono::seconds firstPictureWait{1};
    if (endReading.state() == FootageEndReading::State::Idle && !endReadTaken && endReadAfterLoad(probe) &&
        (shownPts != -1 || std::chrono::steady_clock::now() - loadedAt > firstPictureWait))
        endReading.start(endStream, onEndReading);
    if (endReadTaken || endReading.state() != FootageEndReading::State::Finished) return;
    endReadTaken = true;
    const std::optional<double> end = endReading.takeEnd();
    // Unreadable to its end: the guess stays, and a render reads on past it.
    if (!end) return;
    probe.lastPictureEndRead = *end;
    timeline = footageTimeline(probe);
    const int64_t duration = std::llround(timeline.duration * 1000);
    if (duration > 0) durationMs = duration;
}

void ofxFlimVideoPlayer::update_loaded() {
    const double d = 1.0 / fps;
    const ClockKind kind = clockKind();

    const PlaybackClock::Reading now = clock.read();

    // The silent and frame clocks end (or loop) once they reach the last
    // picture; an end of file from before a pending seek doesn't count.
    if (stage.get() == PlaybackStage::AtEnd && kind != ClockKind::Audio && now.position > 0 && seekTarget < 0) {
        const bool silentAtEnd = kind == ClockKind::Silent &&
                                 now.position >= static_cast<int64_t>(outSampleRate) * durationMs / 1000;
        if (now.time >= lastDecodedTime || silentAtEnd) apply_stage(PlaybackEvent::ClockReachedEnd);
    }

    // The picture to show is taken by reference under the lock and converted
    // after it, so the decoder thread never waits for a conversion or upload.
    int64_t newPts = -1;
    double newTime = -1;
    {
        // A seek holds the ring while it decodes up to its target: the picture
        // shown stays until the target's is ready, and the frame goes on.
        std::unique_lock<std::mutex> lock(*frameMutex, std::defer_lock);
        while (!lock.try_lock()) {
            if (stage.get() == PlaybackStage::Seeking) return;
            std::this_thread::yield();
        }
        if (ring.empty()) return;
        // Read again under the lock: a seek that ended meanwhile has moved the clock.
        const PlaybackClock::Reading reading = clock.read();
        const double clockTime = reading.time;
        // The sound clock moves in blocks (11.6 ms at 512 frames and 44.1 kHz)
        // while the sound plays on evenly: the picture is the one nearest
        // where the sound has reached, or a window frame that reads the clock
        // just before a block could step past a picture it never showed.
        const double soundTime = playing ? reading.timeAt(PlaybackClock::now()) : clockTime;
        const ofxFlimVideoData* nearest = ring[nearest_slot_vlocked(soundTime)].get();
        if (nearest->pts != -1 && nearest->pts != shownPts &&
            av_frame_ref(pictureToShow.get(), nearest->picture.get()) >= 0) {
            newPts = nearest->pts;
            newTime = nearest->time;
        }

        const double ahead = clockTime + 8 * d;
        if (!playing && (newPts != -1 || shownPts != -1)) {
            if (ahead > lastDecodedTime) wantFrames = true;
        } else {
            const double t2 = ring[nearest_slot_vlocked(ahead)]->time;
            // Past the last picture nothing can lag.
            const bool lagging = !fileHasEnded(stage.get()) && (t2 == -1 || t2 < ahead - 0.5 * d);
            if (lagging) wantFrames = true;
            // Measured afresh on every frame while playing, so a lag left from
            // a seek made while paused doesn't hold the clock back once play resumes.
            if (silentClockRuns() && waitForVideo && playing)
                videoLag = lagging && ahead - t2 > 4 * d ? ahead - t2 - 2 * d : 0.0;
            if (clockTime - t2 > 2 * d && videoCodecId == AV_CODEC_ID_PRORES) skipRequest = true;
        }
    }
    if (newPts != -1) {
        if (texture.getWidth() != shownWidth || texture.getHeight() != shownHeight)
            texture.allocate(shownWidth, shownHeight, GL_RGB);
        copy_to_pixels(pixels, pictureToShow.get());
        av_frame_unref(pictureToShow.get());
        texture.loadData(pixels);
        shownPts = newPts;
        shownTime = newTime;
    }

    if (kind == ClockKind::Frame && playing) {
        // Moved on from one reading and published only over it: a seek that
        // lands in between keeps its target.
        const PlaybackClock::Reading from = clock.read();
        const double advanced = from.time + frameTime();
        clock.publishOver(from, clock_from_seconds(advanced, ClockKind::Frame), advanced);
    }
}

void ofxFlimVideoPlayer::copy_to_pixels(ofPixels& out, const AVFrame* picture) {
    if (!scaler.isReady()) {
        // Pixels that are not square are made square here, with the conversion.
        if (!scaler.setup(width, height, ringFormat, squareWidth, height, AV_PIX_FMT_RGB24)) return;
        const int* coefficients = swsCoefficientsFor(videoStream->codecpar->color_space);
        // The range the scaler reads from the pixel format itself, as it would by default.
        const bool fullRange = ringFormat == AV_PIX_FMT_YUVJ420P || ringFormat == AV_PIX_FMT_YUVJ422P ||
                               ringFormat == AV_PIX_FMT_YUVJ444P || ringFormat == AV_PIX_FMT_YUVJ440P ||
                               ringFormat == AV_PIX_FMT_YUVJ411P;
        scaler.setColorspace(coefficients, fullRange, coefficients, 1);
        // The scaler writes whole vectors, past the end of a row of a narrow
        // picture: it gets rows aligned as FFmpeg asks and room to spare, and
        // only the picture itself is copied on.
        scaledStride = FFALIGN(squareWidth * 3, scalerAlign);
        scaled.assign(static_cast<size_t>(scaledStride) * (height + 1) + scalerAlign * 5, 0);
    }
    if (out.getWidth() != static_cast<size_t>(shownWidth) || out.getHeight() != static_cast<size_t>(shownHeight) ||
        out.getNumChannels() != 3)
        out.allocate(shownWidth, shownHeight, 3);
    // Rows start on the alignment FFmpeg's own buffers have.
    const uintptr_t address = reinterpret_cast<uintptr_t>(scaled.data());
    uint8_t* base = scaled.data() + (scalerAlign - address % scalerAlign) % scalerAlign;
    uint8_t* destination[4] = {base, nullptr, nullptr, nullptr};
    const int destinationStride[4] = {scaledStride, 0, 0, 0};
    if (!scaler.scale(picture, destination, destinationStride)) return;
    const size_t row = static_cast<size_t>(squareWidth) * 3;
    if (displayRotation != 0) {
        // Turned upright here, once, so the texture and all drawn from it show it so.
        rotatePackedPicture(base, scaledStride, squareWidth, height, out.getData(),
                            static_cast<ptrdiff_t>(shownWidth) * 3, 3, displayRotation);
        return;
    }
    for (int y = 0; y < height; ++y) std::memcpy(out.getData() + row * y, base + static_cast<size_t>(scaledStride) * y, row);
}

void ofxFlimVideoPlayer::play() {
    playing = static_cast<bool>(loaded);
    if (playing) landedTime = -1;
    wake_decoder();
}
void ofxFlimVideoPlayer::stop() { playing = false; }
void ofxFlimVideoPlayer::setPaused(bool paused) {
    playing = loaded && !paused;
    // The clock runs from here: a later step goes from the picture then on show.
    if (playing) landedTime = -1;
    wake_decoder();
}
void ofxFlimVideoPlayer::setLoop(bool looping) { loop = looping; }
void ofxFlimVideoPlayer::setVolume(float gain) { volume = gain; }

double ofxFlimVideoPlayer::getFps() const { return loaded ? fps : 1.0; }

int ofxFlimVideoPlayer::getRingSize() const {
    std::lock_guard<std::mutex> lock(*frameMutex);
    return static_cast<int>(ring.size());
}

AVCodecID ofxFlimVideoPlayer::getVideoCodec() const { return loaded ? videoCodecId : AV_CODEC_ID_NONE; }

std::string ofxFlimVideoPlayer::getInfo() const { return loaded ? infoText : "no video loaded"; }

void ofxFlimVideoPlayer::setPositionMS(int64_t ms) {
    if (!loaded) return;
    ms = std::max<int64_t>(0, std::min<int64_t>(ms, durationMs));
    // In microseconds whatever the clock's unit: a sound time base as coarse
    // as an MP3 frame (24 ms) must not move the target off its picture.
    const int64_t target = ms * 1000;
    // Requests merge: only the last target before the decoder thread looks
    // counts, and it drops the steps not yet made.
    stepsRequested = 0;
    if (target != seekTarget) seekTarget = target;
    // An end of file reached before this seek must not end playback at its target.
    apply_stage(PlaybackEvent::PositionRequested);
    wake_decoder();
}

void ofxFlimVideoPlayer::stepPicture(int direction) {
    if (!loaded || direction == 0) return;
    playing = false;
    stepsRequested += direction > 0 ? 1 : -1;
    wake_decoder();
}

int64_t ofxFlimVideoPlayer::getLastPictureMs() const {
    if (!loaded) return 0;
    // Once the decoder has reached the end, its last picture tells; until
    // then one picture before the duration stands in (at the frame rate
    // given, which is the highest, no picture is shorter).
    const double last = lastPictureTime;
    if (last >= 0) return std::llround(last * 1000);
    return std::max<int64_t>(0, durationMs - static_cast<int64_t>(std::floor(1000.0 / fps)));
}

int64_t ofxFlimVideoPlayer::getPositionMS() const {
    if (!loaded) return 0;
    switch (clockKind()) {
        case ClockKind::Audio:
            // From the time, which is exact: the position is counted in the
            // sound's time base, which may be as coarse as 24 ms.
            return std::llround(clock.read().time * 1000);
        case ClockKind::Silent: {
            const int64_t shown = shownPts;
            if (shown < 0) return 0;
            const int64_t relative = shown - originIn(videoStream->time_base);
            return av_rescale(relative * 1000, videoStream->time_base.num, videoStream->time_base.den);
        }
        case ClockKind::Frame: return std::llround(clock.read().time * 1000);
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
    const bool formatChanged = channels != outChannels || sampleRate != outSampleRate;
    if (formatChanged) {
        outChannels = channels;
        outSampleRate = sampleRate;
        av_channel_layout_uninit(&outChannelLayout);
        av_channel_layout_default(&outChannelLayout, channels);
        ++outFormat;
    }
    const ClockKind after = clockKind();
    if (!loaded || (before == after && !formatChanged)) return true;
    // The clock keeps its time when its unit changes (the silent clock's
    // unit is the output rate's frames).
    const PlaybackClock::Reading reading = clock.read();
    clock.publish(clock_from_seconds(reading.time, after), reading.time);
    if (formatChanged && after == ClockKind::Audio) {
        // The queued sound is in the old format: it is made again in the new
        // one from where the sound handed out so far has reached, as a seek
        // there makes it (unless a seek is pending anyway). Until then the
        // sound callback finds nothing to play. The blocks are kept for reuse.
        spentAudioBlocks.splice(spentAudioBlocks.end(), audioQueue);
        queuedFrames = 0;
        const double reached = reading.time + reading.runsFor;
        int64_t none = -1;
        seekTarget.compare_exchange_strong(none, target_of_seconds(reached));
        apply_stage(PlaybackEvent::PositionRequested);
        wake_decoder();
    }
    return true;
}

bool ofxFlimVideoPlayer::queue_decoded_audio_frame() {
    // The output format and a block to fill are taken under the audio lock;
    // the resampling happens outside it.
    int channels = 0, rate = 0;
    uint32_t format = 0;
    AVRational timeBase{1, 1};
    {
        std::lock_guard<std::mutex> lock(audioMutex);
        format = outFormat;
        channels = outChannels;
        rate = outSampleRate;
        timeBase = audioTimeBase;
        if (format != resamplerFormat || !resampler) {
            ofxFlimUtils::releaseChannelLayout(resamplerLayout);
            av_channel_layout_copy(&resamplerLayout, &outChannelLayout);
        }
        // A block the sound callback has played is reused (its node and its
        // samples' memory); a new one is made only when none is spent.
        if (blockInHand.empty() && !spentAudioBlocks.empty())
            blockInHand.splice(blockInHand.end(), spentAudioBlocks, spentAudioBlocks.begin());
    }
    if (onSoundDecode) onSoundDecode();
    follow_output_format(format, rate);
    if (!resampler) {
        resampler = ofxFlimUtils::makeFloatResampler(frame.get(), audioCodecContext->ch_layout.nb_channels,
                                                     resamplerLayout, rate);
        if (!resampler) {
            ofLogPlain(OF_LOG_ERROR, logModule) << messages::noResampler;
            return false;
        }
        resamplerRate = rate;
    }
    const int room =
        std::min(maxBlockFloats / channels, std::max(1, swr_get_out_samples(resampler.get(), frame->nb_samples)));
    if (blockInHand.empty()) blockInHand.push_back(std::make_unique<ofxFlimAudioData>());
    ofxFlimAudioData* block = blockInHand.front().get();
    block->samples.resize(static_cast<size_t>(room) * channels);
    uint8_t* destination = reinterpret_cast<uint8_t*>(block->samples.data());
    int converted = swr_convert(resampler.get(), &destination, room,
                                const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    if (converted < 0) return false;
    block->count = converted * channels;
    block->readIndex = 0;

    const double secondsPerTick = av_q2d(timeBase);
    const int64_t pts = timestampOf(frame.get());
    if (pts != AV_NOPTS_VALUE) {
        int64_t relative = pts - originIn(timeBase);
        // The block's start in seconds, exact where the time base is coarse
        // (1 ms in Matroska, 24 ms for MP3 in AVI) and the start is cut.
        double startTime = static_cast<double>(relative) * secondsPerTick;
        if (soundStartAfterSeek >= 0) {
            // The first sound after a seek starts at the target, not before it.
            const double blockStart = static_cast<double>(relative) * secondsPerTick;
            const int skip = static_cast<int>(std::min<double>(
                converted, std::max(0.0, std::round((soundStartAfterSeek - blockStart) * rate))));
            if (skip >= converted) return true;
            if (skip > 0) {
                std::copy(block->samples.begin() + static_cast<long>(skip) * channels,
                          block->samples.begin() + static_cast<long>(converted) * channels, block->samples.begin());
                converted -= skip;
                block->count = converted * channels;
                relative += static_cast<int64_t>(std::llround(skip / static_cast<double>(rate) / secondsPerTick));
                startTime = blockStart + skip / static_cast<double>(rate);
                if (nextSamplePosition < 0)
                    nextSamplePosition = static_cast<int64_t>(std::llround(soundStartAfterSeek * rate));
            }
            soundStartAfterSeek = -1;
        }
        if (nextSamplePosition < 0)
            nextSamplePosition = static_cast<int64_t>(static_cast<double>(rate) * relative * secondsPerTick);
        block->pts = relative;
        block->time = startTime;
    } else {
        // No timestamp: continue from the block before.
        if (nextSamplePosition < 0) nextSamplePosition = 0;
        block->time = static_cast<double>(nextSamplePosition) / rate;
        block->pts = static_cast<int64_t>(block->time / secondsPerTick);
    }
    block->samplePosition = nextSamplePosition;
    nextSamplePosition += converted;

    std::lock_guard<std::mutex> lock(audioMutex);
    // Made in a format given up meanwhile: setupAudioOut has the sound made
    // again in the new one, and the block stays in hand for reuse.
    if (outFormat != format) return false;
    queuedFrames += converted;
    audioQueue.splice(audioQueue.end(), blockInHand, blockInHand.begin());
    return true;
}

void ofxFlimVideoPlayer::follow_output_format(uint32_t format, int rate) {
    if (format == resamplerFormat) return;
    // Sound made from here on counts in the new rate's frames from the same time.
    if (resampler && nextSamplePosition >= 0)
        nextSamplePosition = std::llround(static_cast<double>(nextSamplePosition) * rate / resamplerRate);
    resampler.reset();
    resamplerFormat = format;
}

void ofxFlimVideoPlayer::clear_audio_queue_alocked() {
    // Never on the sound thread: a seek, a load or an unload.
    spentAudioBlocks.splice(spentAudioBlocks.end(), audioQueue);
    if (onAudioBlockFreed)
        for (size_t i = 0; i < spentAudioBlocks.size(); ++i) onAudioBlockFreed();
    spentAudioBlocks.clear();
    queuedFrames = 0;
}

void ofxFlimVideoPlayer::apply_stage(PlaybackEvent event) {
    if (stage.apply(event, loop).stopPlaying) playing = false;
}

ofxFlimVideoPlayer::AudioClock ofxFlimVideoPlayer::silent_clock_alocked(float* out, int frames, int channels,
                                                                         double seconds, AudioClock result) {
    // Counts output frames, holding back while pictures lag, and stops at the
    // footage's duration.
    const int rate = outSampleRate;
    std::fill(out, out + static_cast<size_t>(frames) * channels, 0.0f);
    int64_t advance = frames;
    const double lag = videoLag;
    if (waitForVideo && lag > 0) {
        advance = static_cast<int64_t>(std::max(static_cast<double>(frames / 8), frames - lag * rate));
        videoLag = lag - static_cast<double>(advance) / rate;
    }
    const int64_t limit = static_cast<int64_t>(rate) * durationMs / 1000;
    const int64_t old = static_cast<int64_t>(std::llround(seconds * rate));
    const int64_t now = std::max(old, std::min(old + advance, limit));
    result.frames = static_cast<int>(now - old);
    result.samplePosition = now;
    result.time = static_cast<double>(now) / rate;
    const ClockKind kind = clockKind();
    clock.publish(kind == ClockKind::Silent ? now : clock_from_seconds(result.time, kind), result.time,
                  static_cast<double>(result.frames) / rate);
    return result;
}

ofxFlimVideoPlayer::AudioClock ofxFlimVideoPlayer::audioOut(float* out, int frames, int channels) {
    AudioClock result;
    const PlaybackClock::Reading stored = clock.read();
    result.time = stored.time;
    result.samplePosition = clockKind() == ClockKind::Silent ? stored.position
                                                               : static_cast<int64_t>(stored.time * outSampleRate);
    if (!loaded || !playing) return result;
    if (!audioSetUp) {
        ofLogPlain(OF_LOG_WARNING, logModule) << messages::audioNotSetUp;
        return result;
    }
    std::unique_lock<std::mutex> lock(audioMutex, std::try_to_lock);
    if (!lock.owns_lock()) {
        const double waitStart = PlaybackClock::now();
        lock.lock();
        const double waited = PlaybackClock::now() - waitStart;
        if (waited > longestAudioLockWait) longestAudioLockWait = waited;
    }
    // Unloaded meanwhile, or a seek is decoding: nothing to play yet.
    if (!loaded || stage.get() == PlaybackStage::Seeking) return result;
    const int rate = outSampleRate;

    if (audioStreamIndex < 0) {
        result = silent_clock_alocked(out, frames, channels, static_cast<double>(clock.read().position) / rate, result);
        return result;
    }
    // From the start (or a rewind) the sound waits for the first picture: a
    // decoder with many threads puts out its first picture well after the
    // first sound is ready, and the clock would otherwise run past pictures
    // that are still being decoded.
    const PlaybackStage now = stage.get();
    if (lastDecodedTime < 0 && !fileHasEnded(now)) return result;

    if (!audioQueue.empty()) {
        const ofxFlimAudioData* front = audioQueue.front().get();
        const int offset = front->readIndex / outChannels;
        result.samplePosition = front->samplePosition + offset;
        result.time = front->time + static_cast<double>(offset) / rate;
        clock.publish(static_cast<int64_t>(front->pts + offset / static_cast<double>(rate) / av_q2d(audioTimeBase)),
                      result.time, static_cast<double>(frames) / rate);
    } else if (soundHasEnded(now) && seekTarget < 0) {
        // The sound track has ended before the pictures: the clock goes on
        // silently to the footage's end.
        result = silent_clock_alocked(out, frames, channels, stored.time, result);
        if (result.frames == 0 && clock.read().position > 0) apply_stage(PlaybackEvent::ClockReachedEnd);
        return result;
    } else if (stored.position > 0 && seekTarget < 0) {
        apply_stage(PlaybackEvent::ClockReachedEnd);
    }
    if (queuedFrames < 2 * frames) skipRequest = true;
    if (audioQueue.empty()) return result;
    const float gain = volume;
    const int total = frames * channels;
    int written = 0;
    while (written < total && !audioQueue.empty()) {
        ofxFlimAudioData* block = audioQueue.front().get();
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
        // A played block goes to the spent list whole: the decoder thread
        // reuses it, a seek or unload frees it.
        if (block->readIndex >= block->count)
            spentAudioBlocks.splice(spentAudioBlocks.end(), audioQueue, audioQueue.begin());
    }
    result.frames = written / channels;
    return result;
}
