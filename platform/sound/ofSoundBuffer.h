#pragma once
// Interleaved 32-bit float samples with their channel count and rate.
#include <cstddef>
#include <vector>

class ofSoundBuffer {
public:
    ofSoundBuffer() = default;
    ofSoundBuffer(const float* samples, size_t numFrames, size_t numChannels, int sampleRate);

    // Drops the samples; channel count and rate stay.
    void clear();
    void setNumChannels(size_t numChannels);
    void setSampleRate(int sampleRate);
    // numFrames frames of silence.
    void allocate(size_t numFrames, size_t numChannels);

    void copyFrom(const float* samples, size_t numFrames, size_t numChannels, int sampleRate);
    // Adds the other buffer's frames at the end. An empty buffer takes the
    // other's channel count; a buffer with another channel count is refused.
    void append(const ofSoundBuffer& other);

    // Number of samples (frames x channels).
    size_t size() const { return samples.size(); }
    size_t getNumFrames() const { return samples.size() / channels; }
    size_t getNumChannels() const { return channels; }
    int getSampleRate() const { return sampleRate; }
    // Duration in milliseconds.
    double getDurationMS() const;

    std::vector<float>& getBuffer() { return samples; }
    const std::vector<float>& getBuffer() const { return samples; }
    float& operator[](size_t index) { return samples[index]; }
    const float& operator[](size_t index) const { return samples[index]; }

    // Adds numFrames frames, from frame fromFrame on, onto out (numFrames x
    // outChannels interleaved). Without loop it stops at the buffer's end;
    // with loop it wraps to the first frame. Channels map as: equal counts one
    // to one; to mono the average; from mono into every channel; otherwise the
    // first channels pairwise (stereo into the first two of more). Allocates nothing.
    void addTo(float* out, size_t numFrames, size_t outChannels, size_t fromFrame, bool loop = false) const;

private:
    std::vector<float> samples;
    size_t channels = 1;
    int sampleRate = 44100;
};
