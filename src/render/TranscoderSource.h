#pragma once
// The footage side of a render: opens the file, decodes its pictures and
// sound, places each in the time window (and so moves the progress), keeps
// source times rising where the file's timestamps start again, and converts
// each picture inside the window to BGRA bottom row first and each sound
// block to interleaved float in the output's format. It draws, encodes and
// calls back nothing: next() hands what it decoded to the caller.
//
// Runs on the drawing thread only. Failures go to the shared record.
#include <cstdint>
#include <string>
#include <vector>

#include "FootageTimeline.h"
#include "PictureScaler.h"
#include "TranscoderExchange.h"
#include "ofxFlimHandles.h"

class TranscoderFailures;

class TranscoderSource {
public:
    // What one call of next() came to.
    enum class Event {
        Picture,  // a picture inside the window
        Sound,    // a sound block inside the window
        Ignored,  // a picture of another size: reported and passed over; the step is spent
        Skipped,  // nothing inside the window this time (before it, or a decoder wants more)
        Fed,      // a packet went to its decoder, or the end of the file began draining them
        Lost,     // a decoding error: this step is lost, the next goes on
        Failed,   // an unrecoverable failure, reported
        Ended,    // the end of the file, every decoder drained
    };

    explicit TranscoderSource(TranscoderFailures& failures);
    ~TranscoderSource() { close(); }
    TranscoderSource(const TranscoderSource&) = delete;
    TranscoderSource& operator=(const TranscoderSource&) = delete;

    // The window is [startTime, endTime] in footage seconds (0 = the first
    // picture); startTime -1 is the whole footage. A shownDuration above 0
    // (the footage's length as the preview showed it) that is exact
    // (shownExact: the pictures really end there) ends the window before the
    // first picture that starts there, however long the file is now; one
    // that is a guess ends nothing: the render reads on to the file's end
    // (see ShownFootageWindow.h). wantsSound opens
    // the footage's sound as well. Every time handed out is footage time.
    bool open(const std::string& path, bool wantsSound, double startTime, double endTime,
              double shownDuration = -1, bool shownExact = false);
    void close();
    bool isOpen() const { return input != nullptr; }
    SourceInfo info() const;
    // What sound blocks are converted to; set before the first next().
    void setSoundFormat(const SoundFormat& format);

    // Reads and decodes until there is something to report. A picture or a
    // block stays valid until the next call.
    // The end of the file ends the footage; a read that fails (an I/O error,
    // even one the demuxer passed on as the end) is Failed, with FFmpeg's reason.
    Event next(DecodedPicture& picture, SoundBlock& sound);
    // After Ended or windowPassed(): why the render is no finished one: no
    // picture at all, or the footage's pictures and sound ended short of the
    // end asked for (the window's, or the footage's own where it is exact),
    // e.g. a file cut short while it was read; empty when they reached it.
    // Where the footage's end is only a guess, pictures that stop short of
    // it count only when the file shrank while it was read.
    std::string shortfall() const;
    // Both streams have passed the window's end.
    bool windowPassed() const { return (audioDecoder == nullptr || audioState == 1) && videoState == 1; }

    bool hasSound() const { return audioDecoder != nullptr; }
    AVRational frameRate() const;
    AVRational videoTimeBase() const;
    float progress() const { return progressValue; }
    // A render that ran to its end shows a full bar, however its streams ended.
    void completeProgress() { progressValue = 1; }
    // The last picture handed out inside the window: its time and end; -1 before one.
    double lastPictureTime() const { return lastFrameTime; }
    double lastPictureEnd() const { return lastFrameEnd; }

    // Seconds spent reading and decoding, and converting pictures and sound.
    double decodeSeconds() const { return decodeTime; }
    double conversionSeconds() const { return conversionTime; }
    void resetTimes() { decodeTime = conversionTime = 0; }

private:
    enum class Pending { None, Video, Audio };

    bool openInput(const std::string& path);
    // The file holds fewer bytes than when it was opened.
    bool shrankSinceOpened() const;
    // A file timestamp as footage time: the one place file time is left.
    double footageSeconds(int64_t timestamp, AVRational timeBase) const;
    void notePacketEnd();
    // Sends the packet read to the decoder of which.
    Event feed(Pending which);
    Event receiveFrom(Pending which, DecodedPicture& picture, SoundBlock& sound);
    Event process_video_frame(DecodedPicture& picture);
    Event processAudioFrame(SoundBlock& sound);
    void checkTimeConstraintsForDecodedFrame(double time, double blockEnd, double windowEnd, float& streamProgress,
                                             int& state);
    double continuousVideoTime(double time);
    double continuousAudioTime(double time);
    int64_t soundLimit() const;

    TranscoderFailures& failures;
    double startTime = -1, endTime = -1;
    double decodeTime = 0, conversionTime = 0;

    // The file and its decoders
    std::string inputPath;  // resolved, for messages
    ofxFlimInputPtr input;
    ofxFlimCodecContextPtr videoDecoder;
    ofxFlimCodecContextPtr audioDecoder;
    int videoStreamIndex = -1;
    int audioStreamIndex = -1;
    ofxFlimPacketPtr packet;
    ofxFlimFramePtr frame;
    Pending pending = Pending::None;
    bool draining = false;

    // Pictures
    int width = 0, height = 0;  // as stored and decoded
    // The stored width in square pixels (its sample aspect), the clockwise
    // quarter turn the display matrix asks for, and the size with square
    // pixels turned upright: the render is made at that size, with square
    // pixels and no turn of its own.
    int squareWidth = 0;
    int displayRotation = 0;
    int shownWidth = 0, shownHeight = 0;
    AVPixelFormat sourceFormat = AV_PIX_FMT_NONE;
    AVColorSpace colorSpace = AVCOL_SPC_UNSPECIFIED;
    ofxFlimFramePtr picture;  // BGRA, rows padded for the scaler, the bottom row first, upright
    ofxFlimFramePtr storedPicture;  // BGRA with square pixels, not yet turned, for footage that is turned
    PictureScaler inputScaler;

    // Sound
    SoundFormat soundFormat;
    AVChannelLayout soundLayout{};  // soundFormat's layout, owned here
    ofxFlimResamplerPtr resampler;
    std::vector<float> block;  // interleaved float at the output rate

    // The footage's timeline, the window, the progress and timestamp continuity
    FootageTimeline timeline;
    double origin = 0;      // footage time that becomes 0 in the output
    double durationMs = 0;
    // The end of the part asked for: the window's, else the footage's (as
    // shown, else as opened), in s.
    double askedEnd = 0;
    // The window end the progress counts towards (endTime, or the end shown
    // for a window that reads on to the file's end).
    double progressEnd = -1;
    // Where the footage's pictures really end (as shown, else as opened; s,
    // -1 not exactly known), the file's size when opened (-1 unknown), and
    // how far its packets and decoded pictures and sound reached.
    double footageEnd = -1;
    int64_t bytesAtOpen = -1;
    double reachedEnd = -1;
    int videoState = -1, audioState = -1;
    float videoProgress = 0, audioProgress = 0, progressValue = 0;
    double firstWindowFrameTime = -1;
    double lastFrameTime = -1;
    double lastFrameEnd = -1;  // lastFrameTime plus that picture's duration
    double lastDecodedTime = -1, lastDecodedEnd = -1;  // the same for every decoded picture
    bool audioStarted = false;
    double nextAudioTime = 0;
    // Added to source times so they keep rising where the footage's
    // timestamps start again (files joined end to end).
    double videoTimeOffset = 0, audioTimeOffset = 0;
    double lastAudioTime = -1;
};
