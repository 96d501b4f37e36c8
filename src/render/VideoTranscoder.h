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
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "EncodeWorker.h"
#include "MultisampledRegions.h"
#include "PictureScaler.h"
#include "TranscoderHandles.h"
#include "YuvPlaneConverter.h"
#include "ofFbo.h"
#include "ofPixels.h"
#include "ofTexture.h"
#include "ofxFlimHandles.h"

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
    float getProgress() const { return progress; }
    // Finishes the output written so far (a valid, playable file) and closes the input.
    void cancel();
    double getFrameRate() const;
    // 48000 when the footage has no sound, else its rate (when the encoder takes it).
    int getOutputSampleRate() const { return outSampleRate; }
    int getOutputChannels() const { return outChannels; }
    // Closes the input side.
    void unload();

    // Why the last load or render failed (its first failure); empty when it did not.
    std::string getError() const;
    // For the video callback while multisampleOnRequest holds: a
    // multisampled buffer for parts of the framebuffer (unallocated when the
    // driver refused one; the framebuffer is then multisampled whole).
    MultisampledRegions& multisampledRegions() { return regions; }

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
    enum class Pending { None, Video, Audio };

    // input side (VideoTranscoder.cpp)
    bool openInput(const std::string& path);
    bool allocateFramebuffer();
    Step receiveFrom(Pending which);
    Step handleVideoFrame();
    Step handleAudioFrame();
    void uploadPicture();
    bool draw(const Clock& clock);
    bool readBackPendingPicture();
    bool readBackRows(ofPixels& target);
    void updateWindow(double time, double blockEnd, double windowEnd, float& streamProgress, int& state);
    double continuousVideoTime(double time);
    double continuousAudioTime(double time);
    bool failRender(const std::string& message);
    AVRational frameRate() const;
    AVRational inputVideoTimeBase() const;

    // output side (VideoTranscoderOutput.cpp)
    bool openImageFolder(const std::string& folder);
    bool openOutputFile(const std::string& path, AVCodecID videoCodec, AVPixelFormat pixelFormat, AVCodecID audioCodec);
    bool addVideoStream(AVCodecID codecId, AVPixelFormat pixelFormat);
    bool addAudioStream(AVCodecID codecId);
    bool writeFrame(double time, double duration);
    bool writeVideoFrame(const ofPixels& picture, int64_t pts, int64_t duration);
    AVFrame* writablePicture();
    bool scaleReadBack(const ofPixels& picture, AVFrame* encodePicture);
    void copyPlanes(const ofPixels& planes, AVFrame* encodePicture) const;
    void copyRgbRows(const ofPixels& rows, AVFrame* encodePicture) const;
    bool saveImageFrame(const ofPixels& picture);
    void startWorker();
    bool stopWorker();
    bool emitSilence(int64_t frames, double time, int frameNumber);
    bool emitAudio(float* samples, int frames, double time, int frameNumber);
    bool addAudio(const float* samples, int64_t count, bool flush);
    bool encodeAudioFrame(int frames);
    bool writePackets(AVCodecContext* encoder, AVStream* stream);
    int64_t audioLimit() const;
    bool finishOutput(bool complete);
    void closeOutput();
    // The one place a failure is recorded, on the drawing or the encoding
    // thread: logged as an error, and the first of a load or render is what
    // getError() says. Returns false for the caller to pass on.
    bool reportFailure(const std::string& message);
    void clearFailure();

    VideoCallback videoCallback;
    AudioCallback audioCallback;
    // Read by the audio thread (a running render silences the preview).
    std::atomic<bool> loaded{false};
    StageTimes stageTimes;  // the drawing thread's stages
    // The output side's stages, in ns (written by the worker while it runs).
    struct OutputTimes {
        std::atomic<int64_t> conversion{0}, encoding{0}, muxing{0};
    };
    OutputTimes outputTimes;

    // Guarded by errorMutex (both threads report failures).
    mutable std::mutex errorMutex;
    std::string lastError;

    // input
    ofxFlimInputPtr input;
    ofxFlimCodecContextPtr videoDecoder;
    ofxFlimCodecContextPtr audioDecoder;
    int videoStreamIndex = -1;
    int audioStreamIndex = -1;
    ofxFlimPacketPtr packet;
    ofxFlimFramePtr frame;
    Pending pending = Pending::None;
    bool draining = false;
    bool videoDrained = false;
    bool audioDrained = false;
    int width = 0, height = 0;
    AVPixelFormat sourceFormat = AV_PIX_FMT_NONE;
    ofxFlimFramePtr picture;       // BGRA, rows padded for the scaler, the bottom row first
    PictureScaler inputScaler;
    ofxFlimResamplerPtr resampler;
    std::vector<float> block;      // interleaved float at the output rate
    std::vector<float> silence;
    AVColorSpace colorSpace = AVCOL_SPC_UNSPECIFIED;
    ofTexture texture;
    ofFbo fbo;
    MultisampledRegions regions;
    ofPixels pixels;
    // A render to YUV 4:2:0 of a size the converter takes has its pictures
    // converted to planes as they are read back, on the drawing thread, which
    // else waits for the encoder; a render to RGB of
    // the encoder's own size reads back RGB rows the encoder takes as they
    // are; other renders read back BGRA for the encoding thread's scaler.
    // Decided before the encoding thread starts, which reads them.
    YuvPlaneConverter yuvPlanes;
    bool yuvReadBack = false;
    bool rgbReadBack = false;
    double inputStart = 0;         // the container's start time in s
    double origin = 0;             // source time that becomes 0 in the output
    double durationMs = 0;
    int64_t totalSamples = 0;
    int frameCount = 0;
    int videoState = -1, audioState = -1;
    float videoProgress = 0, audioProgress = 0, progress = 0;
    double firstWindowFrameTime = -1;
    double lastFrameTime = -1;
    double lastFrameEnd = -1;      // lastFrameTime plus that picture's duration
    double lastDecodedTime = -1, lastDecodedEnd = -1;  // the same for every decoded picture
    bool audioStarted = false;
    double nextAudioTime = 0;
    // Added to source times so they keep rising where the footage's
    // timestamps start again (files joined end to end).
    double videoTimeOffset = 0, audioTimeOffset = 0;
    double lastAudioTime = -1;

    // output
    bool imageSequence = false;
    std::string imageFolder, baseName;
    int64_t bitrate = 0;
    TranscoderOutputPtr output;
    ofxFlimCodecContextPtr videoEncoder;
    ofxFlimCodecContextPtr audioEncoder;
    AVStream* outVideoStream = nullptr;
    AVStream* outAudioStream = nullptr;
    bool headerWritten = false;
    // Encoders may keep a reference to the last picture: a few are rotated.
    std::vector<ofxFlimFramePtr> encodePictures;
    ofxFlimFramePtr audioFrame;
    ofxFlimPacketPtr outPacket;
    PictureScaler outputScaler;
    ofxFlimFramePtr padded;        // the read-back picture, top-down, grown to the encoder's even size
    int outSampleRate = 48000;
    int outChannels = 2;
    AVChannelLayout outLayout{};
    // The encoder took the footage's channels in order, not by their names.
    bool soundByChannelOrder = false;
    std::vector<float> audioFrameBuffer;  // interleaved, one encoder frame
    int64_t audioFill = 0;                // floats in audioFrameBuffer
    int64_t samplesEncoded = 0;
    int64_t lastVideoPts = INT64_MIN;
    // A file's last drawn picture, not yet read back.
    bool hasPendingPicture = false;
    int64_t pendingPicturePts = 0;
    int64_t pendingPictureDuration = 0;
    // Each written picture's duration by its time, for its packet (encoding thread).
    std::map<int64_t, int64_t> pictureDurations;
    EncodeWorker worker;
};
