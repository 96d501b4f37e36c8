#pragma once
// Plays a sound file by pulling: each audioOut call decodes as much as it
// needs and writes interleaved 32-bit float samples at the output format set
// with setupAudioOut. No thread of its own.
//
// audioOut may run on the audio thread while play, setPaused, setPosition,
// setVolume and setLoop run on another; load, unload and setupAudioOut only
// while nobody calls audioOut.
#include <atomic>
#include <cstdint>
#include <string>

#include "ofxFlimHandles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
}

class ofxFlimAudioPlayer {
public:
    // When true, load takes the output rate and channel layout from the file.
    bool forceNativeAudioFormat = false;

    ofxFlimAudioPlayer();
    ~ofxFlimAudioPlayer();
    ofxFlimAudioPlayer(const ofxFlimAudioPlayer&) = delete;
    ofxFlimAudioPlayer& operator=(const ofxFlimAudioPlayer&) = delete;

    // Opens the file (relative names resolve in the data folder); the flag is unused.
    bool load(std::string path, bool stream = false);
    void unload();

    bool setupAudioOut(int channels, int sampleRate);
    // Writes up to frames interleaved frames of channels floats (channels must
    // match the output) and returns the frames accounted for.
    int audioOut(float* out, int frames, int channels);

    void setPosition(float fraction);
    void play();
    void setPaused(bool paused);
    void setLoop(bool loop);
    void setVolume(float volume);

    bool isLoaded() const { return loaded; }
    bool isPlaying() const { return (playState.load() & 1) != 0; }
    bool getLoop() const { return loop.load(); }
    float getVolume() const { return volume.load(); }
    int64_t getDurationMs() const { return durationMs; }
    int getOutSampleRate() const { return outSampleRate; }
    int getOutChannels() const { return outChannels; }

private:
    static constexpr int decodedCapacity = 192000;

    bool open_decoder(const AVStream* stream);
    bool decode_next_frame();
    bool convert_frame();
    bool flush_resampler();
    bool ensure_resampler();
    void rewind_to(int64_t timestamp, bool dropResampled);
    void set_playing(bool playing);
    void stop_at_end();

    int64_t durationMs = 0;
    std::atomic<float> volume{1};
    bool loaded = false;
    // Bit 0: playing. The rest counts play/pause requests, so the end of the
    // file can't cancel a play() that arrived while a block was being decoded.
    std::atomic<uint64_t> playState{0};
    std::atomic<bool> loop{false};
    ofxFlimPacketPtr packet;
    int audioStreamIndex = -1;
    AVRational timeBase{0, 1};
    ofxFlimFramePtr frame;
    bool haveFrame = false;
    ofxFlimCodecContextPtr codecContext;
    ofxFlimInputPtr formatContext;
    ofxFlimResamplerPtr resampler;
    // The input format the resampler was built for.
    int resamplerInRate = 0;
    int resamplerInFormat = -1;
    AVChannelLayout resamplerInLayout{};
    int outSampleRate = 44100;
    AVChannelLayout outChannelLayout = AV_CHANNEL_LAYOUT_STEREO;  // as outChannels
    int outChannels = 2;
    std::atomic<int64_t> pendingSeek{-1};
    int readIndex = 0;
    int decodedCount = 0;
    float decoded[decodedCapacity];
    bool resamplerChanged = false;
    // One rewind per audioOut call, so a looping file without audio can't spin.
    bool rewoundThisCall = false;
    // The play state seen when this call began; the end of the file only stops
    // playback if no request changed it since.
    uint64_t callPlayState = 0;
};
