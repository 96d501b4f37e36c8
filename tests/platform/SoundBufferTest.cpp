/*
 * Covers how `ofSoundBuffer` keeps interleaved samples. `copyFrom` and `append` set sizes and
 * channel counts; an append with a different channel count is refused; `clear` keeps the format;
 * `addTo` mixes a span of frames onto an output. That span may map channels, stop at the end or
 * loop back to the start.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ofSoundBuffer.h"

namespace {
// Frame f of a test buffer holds 1 + f in channel 0 and 10 + f in channel 1.
ofSoundBuffer rampBuffer(size_t frames, size_t channels) {
    // Samples are interleaved frame by frame. The value 1 + f + 9c gives channel 1 the 10 + f
    // stated above.
    std::vector<float> samples;
    for (size_t f = 0; f < frames; ++f) {
        for (size_t c = 0; c < channels; ++c) samples.push_back(float(1 + f + 9 * c));
    }
    ofSoundBuffer buffer;
    buffer.copyFrom(samples.data(), frames, channels, 48000);
    return buffer;
}
}  // namespace

TEST(SoundBuffer, CopyAppendAndSizes) {
    ofSoundBuffer buffer;
    buffer.clear();
    buffer.setSampleRate(48000);
    buffer.setNumChannels(2);
    EXPECT_EQ(buffer.size(), 0u);
    EXPECT_EQ(buffer.getNumFrames(), 0u);

    const float chunk[] = {1, 2, 3, 4, 5, 6};
    ofSoundBuffer part;
    part.copyFrom(chunk, 3, 2, 48000);
    EXPECT_EQ(part.size(), 6u);
    EXPECT_EQ(part.getNumFrames(), 3u);
    EXPECT_EQ(part.getNumChannels(), 2u);
    EXPECT_EQ(part.getSampleRate(), 48000);

    buffer.append(part);
    buffer.append(part);
    EXPECT_EQ(buffer.size(), 12u);
    EXPECT_EQ(buffer.getNumFrames(), 6u);
    // The second copy starts at index 6, so it reads the chunk's first sample, 1.
    EXPECT_EQ(buffer[6], 1.f);
    EXPECT_EQ(buffer[11], 6.f);
    // Six frames at 48000 Hz last 0.125 ms.
    EXPECT_DOUBLE_EQ(buffer.getDurationMS(), 6 * 1000.0 / 48000);

    // A mono chunk would corrupt the interleaving of a stereo buffer: refused.
    ofSoundBuffer mono;
    mono.copyFrom(chunk, 6, 1, 48000);
    buffer.append(mono);
    EXPECT_EQ(buffer.size(), 12u);

    // An empty buffer takes the channel count of what is appended.
    ofSoundBuffer empty;
    empty.append(part);
    EXPECT_EQ(empty.getNumChannels(), 2u);
    EXPECT_EQ(empty.getNumFrames(), 3u);

    // Clearing drops the samples but keeps the channel count and sample rate.
    buffer.clear();
    EXPECT_EQ(buffer.size(), 0u);
    EXPECT_EQ(buffer.getNumChannels(), 2u);
    EXPECT_EQ(buffer.getSampleRate(), 48000);
}

TEST(SoundBuffer, AddToMapsChannelsAndRespectsTheEnd) {
    struct Case {
        const char* what;
        size_t frames, channels;    // source buffer
        size_t outFrames, outChannels;
        size_t fromFrame;
        bool loop;
        std::vector<float> expected;  // output after adding onto 0.5 everywhere
    };
    // Worked traces. Stereo to mono, frame 0 is (1 + 10) / 2 + 0.5 = 6. Looping from frame 3 of 4
    // reads frame 3 (4, 13), then frames 0 and 1. Frame 9 with looping wraps to 9 mod 4 = 1,
    // giving 2 + 0.5 and 11 + 0.5.
    const Case cases[] = {
        {"stereo to stereo", 4, 2, 2, 2, 1, false, {2.5f, 11.5f, 3.5f, 12.5f}},
        {"stereo to mono averages", 4, 2, 2, 1, 0, false, {6.f, 7.f}},
        {"mono to stereo duplicates", 4, 1, 2, 2, 2, false, {3.5f, 3.5f, 4.5f, 4.5f}},
        {"stereo to four channels fills the first two", 2, 2, 1, 4, 0, false, {1.5f, 10.5f, 0.5f, 0.5f}},
        {"near the end stops there", 4, 2, 3, 2, 3, false, {4.5f, 13.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
        {"near the end loops to the start", 4, 2, 3, 2, 3, true, {4.5f, 13.5f, 1.5f, 10.5f, 2.5f, 11.5f}},
        {"past the end adds nothing", 4, 2, 2, 2, 9, false, {0.5f, 0.5f, 0.5f, 0.5f}},
        {"past the end with loop wraps", 4, 2, 1, 2, 9, true, {2.5f, 11.5f}},
        {"empty buffer adds nothing", 0, 2, 2, 2, 0, true, {0.5f, 0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ofSoundBuffer buffer = rampBuffer(c.frames, c.channels);
        // The output starts at 0.5 rather than zero, so samples that are added can be told apart
        // from overwritten ones, and untouched slots stay visible.
        std::vector<float> out(c.outFrames * c.outChannels, 0.5f);
        buffer.addTo(out.data(), c.outFrames, c.outChannels, c.fromFrame, c.loop);
        EXPECT_EQ(out, c.expected);
    }
}
