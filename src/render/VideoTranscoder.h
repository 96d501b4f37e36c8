#pragma once
// Renders a footage file: each decoded frame inside the time window is drawn
// into a framebuffer through the owner's video callback, read back and
// encoded (or saved as a numbered image file); each audio block is converted
// to interleaved float, handed to the audio callback and encoded. The frame
// texture the callback gets holds its rows bottom-up, as the framebuffer
// does, and says so (ofTexture draws it upright).
//
// The owner calls nextPacket() once per application frame on the thread that
// holds the OpenGL context, so the frame loop paces the render; decoding,
// drawing, read-back and both callbacks happen there. Converting, encoding and
// writing a file's pictures and sound run on a worker thread meanwhile, in
// order; finishing or cancelling waits for it, so nothing handed over is lost.
// Failures never end the process: load() returns false, or the render stops,
// and getError() says why, whichever thread the failure happened on.
// Diagnostics go to ofLog.
//
// This class is the render's conductor: it owns the callbacks, the clock they
// are given and the one record of failures, and steps three parts that never
// call one another: the footage (TranscoderSource), the framebuffer and its
// read-back (FrameCapture), and the file or image folder written
// (TranscoderOutput).
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "FrameCapture.h"
#include "TranscoderFailures.h"
#include "TranscoderOutput.h"
#include "TranscoderSource.h"
#include "ofFbo.h"
#include "ofPixels.h"
#include "ofTexture.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

class VideoTranscoder {
public:
    struct Clock {
        int frame = 0;         // output frame number (video callback)
        int64_t samples = 0;   // sample frames handed to the audio callback before this block
        double time = 0;       // source time of the frame or block, in seconds
    };
    using VideoCallback = std::function<void(Clock clock, ofFbo& fbo, ofTexture& frame, VideoTranscoder& transcoder)>;
    using AudioCallback =
        std::function<void(Clock clock, float* samples, int frames, int channels, VideoTranscoder& transcoder)>;

    // Source time in s where output begins; -1 renders the whole footage.
    double startTime = -1;
    // Source time in s after which the render ends (with startTime >= 0).
    double endTime = -1;
    // The footage's length as the preview showed it (s from its first
    // picture; -1 unknown), and whether that is where its pictures really end
    // rather than a guess. A render goes no further however the file grew
    // since (a recording still being written); pictures that stop short of
    // an exact length are footage cut short.
    double shownDuration = -1;
    bool shownDurationExact = false;
    // Image-sequence file extension without the dot ("tiff").
    std::string imageExtension;
    // Framebuffer and read-back in RGBA instead of RGB.
    bool withAlpha = true;
    // The video callback multisamples only where it asks to, through
    // multisampledRegions(); the framebuffer it is handed is single-sampled.
    // Off, that whole framebuffer is multisampled.
    bool multisampleOnRequest = false;

    VideoTranscoder();
    // Closes a running render's output properly so what was written stays playable.
    ~VideoTranscoder();
    VideoTranscoder(const VideoTranscoder&) = delete;
    VideoTranscoder& operator=(const VideoTranscoder&) = delete;

    void setup(VideoCallback videoCallback, AudioCallback audioCallback);

    // Opens input and output. videoCodec AV_CODEC_ID_NONE writes numbered image
    // files into the folder output; audioCodec AV_CODEC_ID_NONE writes no sound.
    bool load(const std::string& input, const std::string& output, AVCodecID videoCodec, AVPixelFormat pixelFormat,
              int bitrateMbps, AVCodecID audioCodec);
    // One step: one frame or audio block inside the window, or up to ~200 ms of
    // skipping before it. The render is over when isLoaded() turns false.
    bool nextPacket();
    bool isLoaded() const { return loaded; }
    float getProgress() const { return source.progress(); }
    // Finishes the output written so far (a valid, playable file) and closes the input.
    void cancel();
    double getFrameRate() const;
    // 48000 when the footage has no sound, else its rate (when the encoder takes it).
    int getOutputSampleRate() const { return output.sampleRate(); }
    int getOutputChannels() const { return output.channels(); }
    // Closes the input side.
    void unload();

    // Why the last load or render failed (its first failure); empty when it did not.
    std::string getError() const;
    // For the video callback while multisampleOnRequest holds: a
    // multisampled buffer for parts of the framebuffer (unallocated when the
    // driver refused one; the framebuffer is then multisampled whole).
    MultisampledRegions& multisampledRegions() { return capture.multisampledRegions(); }

    // Frames written or saved by the current (or last) render.
    int getFrameCount() const { return frameCount; }

    // Where the current (or last) render spent its time, in seconds.
    struct StageTimes {
        double decode = 0;         // reading and decoding
        double uploadAndDraw = 0;  // texture upload and the video callback
        double readBack = 0;       // framebuffer to pixels
        double conversion = 0;     // picture and sound format conversion
        double encoding = 0;       // the encoders
        double muxing = 0;         // writing packets and images
        double encoderWait = 0;    // drawing thread waiting for the encoding thread
    };
    // Conversion, encoding and muxing of a file overlap the other stages.
    StageTimes getStageTimes() const;

private:
    enum class Step { Delivered, Skipped, Failed };

    Step deliverPicture(const DecodedPicture& picture);
    Step deliverSound(const SoundBlock& sound);
    bool readBackPendingPicture();
    bool emitSilence(int64_t frames, double time, int frameNumber);
    bool emitAudio(float* samples, int frames, double time, int frameNumber);
    bool finishOutput(bool complete);
    bool failRender(const std::string& message);

    VideoCallback videoCallback;
    AudioCallback audioCallback;
    // Read by the audio thread (a running render silences the preview).
    std::atomic<bool> loaded{false};
    // Before the parts, which report into it.
    TranscoderFailures failures;
    TranscoderSource source;
    FrameCapture capture;
    TranscoderOutput output;
    // The render's clock as the callbacks get it: frames written or saved,
    // and sample frames handed to the audio callback.
    int frameCount = 0;
    int64_t totalSamples = 0;
};
