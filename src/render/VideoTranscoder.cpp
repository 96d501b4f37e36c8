// The render's conductor: load and unload, one step of the render, the
// callbacks with their clock, finishing and failing.
#include "VideoTranscoder.h"

#include <algorithm>

#include "SoundPlacement.h"
#include "TranscoderMessages.h"
#include "ofLog.h"
#include "ofTime.h"

namespace messages = transcoder::messages;

namespace {

// Skipping before the window gives the frame loop back after this long.
constexpr uint64_t kSkipBudgetMs = 201;
constexpr int kSilenceChunkFrames = 4096;
// A sound block this close (s) to where the sound written ends follows on
// (see placeSoundBlock): timestamps rounded to the millisecond stay whole.
constexpr double kSoundFollowOn = 0.002;

}  // namespace

VideoTranscoder::VideoTranscoder() : source(failures), capture(failures), output(failures) {}

VideoTranscoder::~VideoTranscoder() {
    if (loaded) finishOutput(true);
    output.close();
    unload();
}

void VideoTranscoder::setup(VideoCallback video, AudioCallback audio) {
    videoCallback = std::move(video);
    audioCallback = std::move(audio);
}

double VideoTranscoder::getFrameRate() const { return av_q2d(source.frameRate()); }

bool VideoTranscoder::load(const std::string& inputPath, const std::string& outputPath, AVCodecID videoCodec,
                           AVPixelFormat pixelFormat, int bitrateMbps, AVCodecID audioCodec) {
    if (loaded) finishOutput(true);
    output.close();
    unload();
    failures.clear();
    source.resetTimes();
    capture.resetTimes();
    output.startRender(int64_t(bitrateMbps) * 1000000, videoCodec == AV_CODEC_ID_NONE);
    const bool imageSequence = output.writesImages();

    if (!source.open(inputPath, !imageSequence && audioCodec != AV_CODEC_ID_NONE, startTime, endTime, shownDuration,
                     shownDurationExact))
        return false;
    const SourceInfo footage = source.info();
    const bool outputOpen = imageSequence
                                ? output.openImageFolder(outputPath, imageExtension)
                                : output.openFile(outputPath, videoCodec, pixelFormat, audioCodec, footage);
    FrameCapture::Settings settings;
    settings.width = footage.width;
    settings.height = footage.height;
    settings.withAlpha = withAlpha;
    settings.multisampleOnRequest = multisampleOnRequest;
    settings.readsImages = imageSequence;
    settings.wanted = output.preferredReadBack();
    settings.colorSpace = footage.colorSpace;
    if (!outputOpen || !capture.allocate(settings)) {
        output.abandon();
        unload();
        return false;
    }
    source.setSoundFormat(output.soundFormat());
    if (!output.startWorker(capture.layout())) {
        output.abandon();
        unload();
        return false;
    }
    loaded = true;
    return true;
}

VideoTranscoder::StageTimes VideoTranscoder::getStageTimes() const {
    StageTimes times;
    times.decode = source.decodeSeconds();
    times.uploadAndDraw = capture.drawSeconds();
    times.readBack = capture.readBackSeconds();
    times.conversion = source.conversionSeconds() + capture.conversionSeconds() + output.conversionSeconds();
    times.encoding = output.encodingSeconds();
    times.muxing = output.muxingSeconds();
    times.encoderWait = output.encoderWaitSeconds();
    return times;
}

void VideoTranscoder::unload() {
    loaded = false;
    capture.clear();
    source.close();
    totalSamples = 0;
    frameCount = 0;
}

void VideoTranscoder::cancel() {
    if (loaded) finishOutput(true);
    unload();
}

std::string VideoTranscoder::getError() const { return failures.first(); }

// Ends the render after a failure; an empty message means it was reported already.
bool VideoTranscoder::failRender(const std::string& message) {
    if (!message.empty()) failures.report(message);
    finishOutput(false);
    unload();
    return false;
}

bool VideoTranscoder::nextPacket() {
    if (!loaded) return false;
    // The encoding thread reported its failure when it happened.
    if (output.hasFailed()) return failRender("");
    const uint64_t started = ofGetSystemTime();
    while (true) {
        if (source.windowPassed()) {
            // A window without its pictures is no finished render either.
            const std::string shortfall = source.shortfall();
            if (!shortfall.empty()) return failRender(shortfall);
            finishOutput(true);
            return false;
        }
        DecodedPicture picture;
        SoundBlock sound;
        Step step = Step::Skipped;
        switch (source.next(picture, sound)) {
            case TranscoderSource::Event::Picture: step = deliverPicture(picture); break;
            case TranscoderSource::Event::Sound: step = deliverSound(sound); break;
            case TranscoderSource::Event::Ignored: return true;
            case TranscoderSource::Event::Skipped: break;
            case TranscoderSource::Event::Fed: continue;
            // A bad packet or frame loses this step only; the render goes on.
            case TranscoderSource::Event::Lost: return false;
            case TranscoderSource::Event::Failed: return failRender("");
            case TranscoderSource::Event::Ended: {
                // Footage that ended before the part asked for (it shrank
                // under the render) leaves a short file: no finished render.
                const std::string shortfall = source.shortfall();
                if (!shortfall.empty()) return failRender(shortfall);
                ofLogPlain(OF_LOG_NOTICE, messages::logModule) << messages::kDone;
                finishOutput(true);
                return true;
            }
        }
        if (step == Step::Delivered) return true;
        if (step == Step::Failed || !loaded) return false;
        if (ofGetSystemTime() - started >= kSkipBudgetMs) return true;
    }
}

VideoTranscoder::Step VideoTranscoder::deliverPicture(const DecodedPicture& picture) {
    Clock clock;
    clock.frame = frameCount;
    clock.samples = totalSamples;
    clock.time = picture.time;
    // The renderer has drawn the last picture meanwhile: it is read back before
    // the frame buffer takes the next.
    if (!readBackPendingPicture()) {
        failRender("");
        return Step::Failed;
    }
    capture.upload(picture);
    const bool drawn = capture.draw([this, &clock](ofFbo& fbo, ofTexture& frame) {
        if (videoCallback) videoCallback(clock, fbo, frame, *this);
    });
    if (!drawn) {
        failRender(messages::kNoReadBack);
        return Step::Failed;
    }
    if (output.writesImages()) {
        const int number = frameCount;
        frameCount += 1;
        if (!output.saveImageFrame(capture.imagePixels(), number)) {
            failRender("");
            return Step::Failed;
        }
    } else {
        // Read back on the next step (see readBackPendingPicture), once the renderer has had time to finish it.
        output.placePicture(picture.time, picture.duration);
        frameCount += 1;
    }
    // Footage without sound gets the silence that belongs to this picture, up
    // to its end, so the sound track spans the pictures' time.
    if (!source.hasSound() && output.hasSoundStream()) {
        const int64_t due = output.samplePosition(picture.time + picture.duration);
        if (due > totalSamples && !emitSilence(due - totalSamples, picture.time, frameCount - 1)) {
            failRender("");
            return Step::Failed;
        }
    }
    return Step::Delivered;
}

VideoTranscoder::Step VideoTranscoder::deliverSound(const SoundBlock& sound) {
    const int rate = output.sampleRate();
    const SoundPlacement placed =
        placeSoundBlock(sound.position, sound.frames, totalSamples, sound.limit, std::llround(kSoundFollowOn * rate));
    if (placed.silence > 0) {
        const double silenceTime = sound.time - double(sound.position - totalSamples) / rate;
        if (!emitSilence(placed.silence, silenceTime, frameCount)) {
            failRender("");
            return Step::Failed;
        }
    }
    if (placed.write <= 0) return placed.silence > 0 ? Step::Delivered : Step::Skipped;
    const size_t skipped = size_t(placed.drop) * size_t(output.channels());
    if (!emitAudio(sound.samples + skipped, placed.write, sound.time + double(placed.drop) / rate, frameCount)) {
        failRender("");
        return Step::Failed;
    }
    return Step::Delivered;
}

bool VideoTranscoder::readBackPendingPicture() {
    return output.writePendingPicture([this](ofPixels& target) { return capture.readBack(target); });
}

bool VideoTranscoder::emitSilence(int64_t frames, double time, int frameNumber) {
    while (frames > 0) {
        const int chunk = int(std::min<int64_t>(frames, kSilenceChunkFrames));
        if (!emitAudio(output.silentBlock(chunk), chunk, time, frameNumber)) return false;
        time += double(chunk) / output.sampleRate();
        frames -= chunk;
    }
    return true;
}

bool VideoTranscoder::emitAudio(float* samples, int frames, double time, int frameNumber) {
    Clock clock;
    clock.frame = frameNumber;
    clock.samples = totalSamples;
    clock.time = time;
    if (audioCallback) audioCallback(clock, samples, frames, output.channels(), *this);
    totalSamples += frames;
    return output.writeSound(samples, int64_t(frames) * output.channels());
}

bool VideoTranscoder::finishOutput(bool complete) {
    bool ok = true;
    if (output.isWritingFile()) {
        if (!readBackPendingPicture()) ok = false;
        const double pictureEnd = source.lastPictureEnd();
        if (complete && output.hasSoundStream() && source.hasSound() && pictureEnd >= 0) {
            // Sound that ends before the pictures is followed by silence.
            const int64_t due = output.samplePosition(pictureEnd);
            if (due > totalSamples) ok = emitSilence(due - totalSamples, source.lastPictureTime(), frameCount - 1);
        }
        if (!output.finish()) ok = false;
    }
    output.close();
    // A render that ran to its end shows a full bar, however its streams ended.
    if (complete && ok && loaded) source.completeProgress();
    loaded = false;
    return ok;
}
