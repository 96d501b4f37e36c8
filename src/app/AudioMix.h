#pragma once
// One block of the preview's sound, in this order: the render-done sound;
// while a render runs nothing more (footage and logo are silent, the render
// moves the timeline); else the footage's sound at volume 1 or 0 by the sound
// toggle, the timeline's duration, playhead and playing flag from the
// footage, and, while the footage plays past the logo clip's start with the
// sound on, the footage faded and the audio logo added from
// clock sample position − trunc(clip start × rate).
//
// Runs on the audio thread: each source is read once per block, nothing is
// allocated and nothing waits. The sources say where each value comes from;
// the application's come from its members, a test's from fakes.
#include <cstdint>

#include "ofxFlimVideoPlayer.h"

// Seconds of a frame number at a frame rate; 0 when the rate is 0, negative
// or not finite.
double secondsAtFrame(int frame, double fps);

class AudioMixSources {
public:
    virtual ~AudioMixSources() = default;

    virtual void renderDoneSoundOut(float* buffer, int frames, int channels) = 0;
    virtual bool renderRunning() = 0;
    virtual bool soundOn() = 0;
    virtual double footageDuration() = 0;  // seconds
    virtual void setFootageVolume(float volume) = 0;
    virtual ofxFlimVideoPlayer::AudioClock footageOut(float* buffer, int frames, int channels) = 0;
    virtual int footageFrame() = 0;
    virtual double footageFps() = 0;
    virtual bool footagePlaying() = 0;
    // The playhead in seconds: the current frame at the frame rate, unless
    // the sources know the time of the picture on show.
    virtual double footagePosition() { return secondsAtFrame(footageFrame(), footageFps()); }
    virtual double clipStart() = 0;  // seconds
    // Fades the footage and adds the logo; position in frames from the clip start.
    virtual void logoOut(float* buffer, int frames, int channels, int64_t position) = 0;
    virtual void setTimeline(double duration, double position, bool playing) = 0;
};

void mixAudioBlock(AudioMixSources& sources, float* buffer, int frames, int channels, int sampleRate);
