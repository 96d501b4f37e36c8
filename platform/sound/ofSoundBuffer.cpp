/*
 * Holds interleaved float samples with a channel count and a rate. It copies, allocates and
 * appends blocks, and mixes them into other interleaved blocks. The channel count never drops
 * below 1, so getNumFrames never divides by zero.
 */
#include "ofSoundBuffer.h"

#include <algorithm>

#include "ofLog.h"

ofSoundBuffer::ofSoundBuffer(const float* data, size_t numFrames, size_t numChannels, int rate) {
    copyFrom(data, numFrames, numChannels, rate);
}

void ofSoundBuffer::clear() { samples.clear(); }

void ofSoundBuffer::setNumChannels(size_t numChannels) {
    // Clamped to 1. Trailing samples of a partial frame are cut: 7 samples set to 2 channels keep
    // 6, that is 3 frames.
    channels = std::max<size_t>(1, numChannels);
    // Keep whole frames only.
    samples.resize(samples.size() - samples.size() % channels);
}

void ofSoundBuffer::setSampleRate(int rate) { sampleRate = rate; }

void ofSoundBuffer::allocate(size_t numFrames, size_t numChannels) {
    channels = std::max<size_t>(1, numChannels);
    samples.assign(numFrames * channels, 0.f);
}

void ofSoundBuffer::copyFrom(const float* data, size_t numFrames, size_t numChannels, int rate) {
    sampleRate = rate;
    // On bad input the samples are emptied but the previous channel count stays, while the rate
    // has already been taken.
    if (numChannels == 0 || (!data && numFrames > 0)) {
        ofLogError("ofSoundBuffer") << "copyFrom: no samples or no channels given";
        samples.clear();
        return;
    }
    channels = numChannels;
    samples.assign(data, data + numFrames * numChannels);
}

void ofSoundBuffer::append(const ofSoundBuffer& other) {
    if (other.samples.empty()) return;
    // An empty buffer, cleared ones included, adopts the other's layout, so appending into it
    // works with any channel count.
    if (samples.empty()) {
        channels = other.channels;
    } else if (other.channels != channels) {
        ofLogError("ofSoundBuffer") << "append: " << other.channels << " channels onto " << channels
                                    << ", nothing appended";
        return;
    }
    samples.insert(samples.end(), other.samples.begin(), other.samples.end());
}

double ofSoundBuffer::getDurationMS() const {
    // For example, 22050 frames at 44100 Hz give 500 ms; a rate of 0 or less gives 0.
    return sampleRate > 0 ? double(getNumFrames()) * 1000.0 / double(sampleRate) : 0.0;
}

void ofSoundBuffer::addTo(float* out, size_t numFrames, size_t outChannels, size_t fromFrame, bool loop) const {
    const size_t total = getNumFrames();
    if (!out || total == 0 || outChannels == 0) return;
    if (fromFrame >= total) {
        if (!loop) return;
        // With loop, a start past the end wraps: a 20-frame buffer read from frame 23 starts at
        // frame 3.
        fromFrame %= total;
    }
    const size_t inChannels = channels;
    size_t source = fromFrame;
    for (size_t i = 0; i < numFrames; ++i, ++source) {
        if (source >= total) {
            if (!loop) return;
            source = 0;
        }
        const float* in = &samples[source * inChannels];
        float* o = out + i * outChannels;
        if (inChannels == outChannels) {
            for (size_t c = 0; c < outChannels; ++c) o[c] += in[c];
        } else if (outChannels == 1) {
            float sum = 0.f;
            for (size_t c = 0; c < inChannels; ++c) sum += in[c];
            // Averaged rather than summed, so a stereo frame of 0.5 and 0.5 adds 0.5 to mono, not
            // 1.0.
            o[0] += sum / float(inChannels);
        } else if (inChannels == 1) {
            for (size_t c = 0; c < outChannels; ++c) o[c] += in[0];
        } else {
            // Extra source channels are dropped and extra output channels get nothing: stereo into
            // 6 channels fills only channels 0 and 1.
            const size_t shared = std::min(inChannels, outChannels);
            for (size_t c = 0; c < shared; ++c) o[c] += in[c];
        }
    }
}
