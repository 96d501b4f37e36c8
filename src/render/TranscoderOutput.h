#pragma once
// The writing side of a render: a container file with its video and sound
// encoders, or a folder of numbered image files. A file's pictures and sound
// are converted, encoded and written on the encode worker's thread, in the
// order they were handed over, while the caller draws the next frame; the
// picture last drawn waits here, placed at its time, until the caller reads
// it back into one of the worker's buffers. Finishing drains the worker and
// both encoders and writes the trailer, so what was handed over is never lost.
//
// Every call runs on the drawing thread; the writers (write_video_frame,
// addAudio) run on the worker's thread while it runs. Failures go to the
// shared record, from either thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "EncodeWorker.h"
#include "PictureScaler.h"
#include "TranscoderExchange.h"
#include "TranscoderHandles.h"
#include "ofPixels.h"
#include "ofxFlimHandles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

class TranscoderFailures;

class TranscoderOutput {
public:
    explicit TranscoderOutput(TranscoderFailures& failures);
    // Closes an open output (see close()).
    ~TranscoderOutput();
    TranscoderOutput(const TranscoderOutput&) = delete;
    TranscoderOutput& operator=(const TranscoderOutput&) = delete;

    // A new render: bitrate in b/s, and whether it writes image files; the
    // sound format and the stage times start again.
    void startRender(int64_t bitrate, bool imageSequence);
    bool writesImages() const { return imageSequence; }
    // Creates the folder for the image files (relative to the data path when
    // relative); extension is the files' own, without the dot.
    bool openImageFolder(const std::string& folder, const std::string& extension);
    // Opens the file with a video stream for the footage and, unless
    // audioCodec is AV_CODEC_ID_NONE, a sound stream, and writes its header.
    bool openFile(const std::string& path, AVCodecID videoCodec, AVPixelFormat pixelFormat, AVCodecID audioCodec,
                  const SourceInfo& source);
    // A file is open with its header written (until finish()).
    bool isWritingFile() const { return !imageSequence && output && headerWritten; }
    // What the sound stream takes; present is false without one.
    SoundFormat soundFormat() const;
    bool hasSoundStream() const { return outAudioStream != nullptr; }
    int sampleRate() const { return outSampleRate; }
    int channels() const { return outChannels; }
    // The read-back layout the video encoder takes without conversion, where one does.
    ReadBackLayout preferredReadBack() const;
    // Starts the encode worker for a file, whose pictures arrive in layout;
    // false, reported, when its thread cannot start.
    bool startWorker(ReadBackLayout layout);
    // The encode worker failed (and reported why).
    bool hasFailed() const { return worker.isRunning() && worker.hasFailed(); }

    // Saves an image file's picture as the folder's file number frameNumber.
    bool saveImageFrame(const ofPixels& picture, int frameNumber);
    // Places the picture just drawn at its source time; it is read back
    // later, by writePendingPicture.
    void placePicture(double time, double duration);
    // Reads the placed picture, if any, into a buffer of the worker through
    // readBack and queues it for encoding.
    bool writePendingPicture(const std::function<bool(ofPixels& target)>& readBack);
    // The sample position of a source time, counted from the origin.
    int64_t samplePosition(double time) const;
    // A zeroed block of frames sample frames, valid until the next call.
    float* silentBlock(int frames);
    // Queues count interleaved floats for the sound encoder.
    bool writeSound(const float* samples, int64_t count);
    // Writes everything queued, drains both encoders, writes the trailer and
    // closes the file; false when any of it failed (reported).
    bool finish();
    // Stops the worker and closes the file without a trailer.
    void close();
    // Closes a render that never started, and removes the file it had begun
    // (a header alone, which no player plays). An image folder stays.
    void abandon();

    // Seconds the worker's stages took (read while it runs), and the caller waited for it.
    double conversionSeconds() const;
    double encodingSeconds() const;
    double muxingSeconds() const;
    double encoderWaitSeconds() const { return worker.getWaitTime(); }

private:
    // The writers, on the worker's thread while it runs.
    bool write_video_frame(const ofPixels& picture, int64_t pts, int64_t duration);
    bool addAudio(const float* samples, int64_t count, bool flush);
    bool add_video_stream(AVCodecID codecId, AVPixelFormat pixelFormat, const SourceInfo& source);
    bool open_video(const AVCodec* codec, AVPixelFormat pixelFormat);
    bool add_audio_stream(AVCodecID codecId, const SourceInfo& source);
    int open_audio(const AVCodec* codec, AVCodecID codecId, int rate, const AVChannelLayout& layout);
    AVFrame* writablePicture();
    bool scaleReadBack(const ofPixels& picture, AVFrame* encodePicture);
    void copyPlanes(const ofPixels& planes, AVFrame* encodePicture) const;
    void copyRgbRows(const ofPixels& rows, AVFrame* encodePicture) const;
    bool stopWorker();
    bool encodeAudioFrame(int frames);
    bool writePackets(AVCodecContext* encoder, AVStream* stream);

    TranscoderFailures& failures;
    // The worker's stages, in ns: the worker adds to them while the drawing thread reads them.
    struct Times {
        std::atomic<int64_t> conversion{0}, encoding{0}, muxing{0};
    };
    Times times;

    // Drawing thread only.
    bool imageSequence = false;
    std::string imageFolder, baseName, imageExtension;
    std::string outputPath;  // the file's, resolved
    int64_t bitrate = 0;
    AVRational timeBase{1, 25};  // the footage's video time base, the video encoder's too
    double origin = 0;           // source time that becomes 0 in the output
    std::vector<float> silence;
    int64_t lastVideoPts = INT64_MIN;
    // The last drawn picture, placed but not yet read back.
    bool hasPendingPicture = false;
    int64_t pendingPicturePts = 0;
    int64_t pendingPictureDuration = 0;

    // Set up by the drawing thread before the worker starts; while it runs
    // the worker alone uses the encoders, the drawing thread only reads the
    // settings (sizes, sound format, layout).
    int width = 0, height = 0;  // the footage's picture
    TranscoderOutputPtr output;
    ofxFlimCodecContextPtr videoEncoder;
    ofxFlimCodecContextPtr audioEncoder;
    AVStream* outVideoStream = nullptr;
    AVStream* outAudioStream = nullptr;
    bool headerWritten = false;
    ReadBackLayout readBackLayout = ReadBackLayout::Bgra;
    int outSampleRate = 48000;
    int outChannels = 2;
    AVChannelLayout outLayout{};
    // The encoder took the footage's channels in order, not by their names.
    bool soundByChannelOrder = false;

    // The worker's while it runs (the drawing thread's before and after).
    // Encoders may keep a reference to the last picture: a few are rotated.
    std::vector<ofxFlimFramePtr> encodePictures;
    ofxFlimFramePtr audioFrame;
    ofxFlimPacketPtr outPacket;
    PictureScaler outputScaler;
    ofxFlimFramePtr padded;  // the read-back picture, top-down, grown to the encoder's even size
    std::vector<float> audioFrameBuffer;  // interleaved, one encoder frame
    int64_t audioFill = 0;                // floats in audioFrameBuffer
    int64_t samplesEncoded = 0;
    // Each written picture's duration by its time, for its packet.
    std::map<int64_t, int64_t> pictureDurations;

    EncodeWorker worker;
};
