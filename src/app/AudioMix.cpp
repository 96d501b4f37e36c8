/*
 * Mixes one audio block from an AudioMixSources. Each source is called at most once, in the order
 * the header describes, and the function returns early while a render runs.
 */
#include "AudioMix.h"

#include <cmath>

double secondsAtFrame(int frame, double fps) {
    if (!std::isfinite(fps) || fps <= 0) return 0;
    return double(frame) / fps;
}

void mixAudioBlock(AudioMixSources& sources, float* buffer, int frames, int channels, int sampleRate) {
    sources.renderDoneSoundOut(buffer, frames, channels);
    if (sources.renderRunning()) return;

    const bool soundOn = sources.soundOn();
    const double duration = sources.footageDuration();
    sources.setFootageVolume(soundOn ? 1.f : 0.f);
    const ofxFlimVideoPlayer::AudioClock clock = sources.footageOut(buffer, frames, channels);
    const bool playing = sources.footagePlaying();
    sources.setTimeline(duration, sources.footagePosition(), playing);

    const double start = sources.clipStart();
    // The negated comparison also returns when the start or the clock time is NaN.
    if (!playing || !soundOn || !(start < clock.time)) return;
    // For example, a clip start of 2.5 s at 48000 Hz gives 120000. A clock sample position of
    // 130000 then sends position 10000 to logoOut.
    const double startFrames = std::trunc(start * double(sampleRate));
    if (!std::isfinite(startFrames)) return;
    sources.logoOut(buffer, frames, channels, clock.samplePosition - int64_t(startFrames));
}
