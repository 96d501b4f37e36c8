/*
 * Parses the audio logos and the render-done chime as RIFF WAVE files and checks their stored
 * format, length and sample content. readWav walks the chunks and keeps the fmt fields and the raw
 * data bytes. Wav::at turns one interleaved sample into a signed fraction of full scale, and the
 * tests use it for loudness, fade-out and channel checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ResourceFiles.h"

namespace {

// The parts of a PCM WAV file the checks need, read from its RIFF chunks.
struct Wav {
    bool ok = false;
    int format = 0, channels = 0, rate = 0, bits = 0, blockAlign = 0;
    std::vector<unsigned char> samples;

    // A frame is one sample for every channel, blockAlign bytes long; a zero blockAlign gives 0
    // frames rather than a division by zero.
    size_t frames() const { return blockAlign ? samples.size() / size_t(blockAlign) : 0; }
    double seconds() const { return rate ? double(frames()) / rate : 0; }

    // Sample of one channel as a fraction of full scale.
    double at(size_t frame, int channel) const {
        // Samples are little-endian, and a channel's sample starts at channel times the sample
        // width within its frame.
        int bytes = bits / 8;
        size_t at = frame * size_t(blockAlign) + size_t(channel * bytes);
        int32_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= int32_t(samples[at + size_t(i)]) << (8 * i);
        // Moving the sample's top bit to bit 31 and shifting back arithmetically sign-extends it.
        // For example, 24-bit bytes 00 00 80 give 0x800000, then 0x80000000, then -8388608, which
        // divided by 8388608 is -1.0.
        v <<= 32 - bits;  // sign-extend
        return double(v >> (32 - bits)) / double(1 << (bits - 1));
    }
};

uint32_t little32(const std::vector<unsigned char>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t little16(const std::vector<unsigned char>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

Wav readWav(const std::string& file) {
    Wav wav;
    auto b = resources::readBytes(file);
    // Anything shorter than the 12-byte RIFF header, or without RIFF at 0 and WAVE at 8, is
    // returned with ok false.
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE")
        return wav;
    bool haveFormat = false;
    // Each chunk has an 8-byte header, a 4-byte id and a 32-bit little-endian body size, and a
    // chunk whose body runs past the end stops the read with ok false.
    for (size_t at = 12; at + 8 <= b.size();) {
        std::string id(b.begin() + long(at), b.begin() + long(at) + 4);
        size_t size = little32(b, at + 4);
        size_t body = at + 8;
        if (body + size > b.size()) return wav;
        // The fmt body gives the format code at 0, channels at 2, rate at 4, block alignment at 12
        // and bits per sample at 14.
        if (id == "fmt " && size >= 16) {
            wav.format = little16(b, body);
            wav.channels = little16(b, body + 2);
            wav.rate = int(little32(b, body + 4));
            wav.blockAlign = little16(b, body + 12);
            wav.bits = little16(b, body + 14);
            haveFormat = true;
        } else if (id == "data" && haveFormat) {
            wav.samples.assign(b.begin() + long(body), b.begin() + long(body + size));
            wav.ok = true;
            return wav;
        }
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    return wav;
}

struct AudioCase {
    const char* name;
    int rate, channels, bits;
    double seconds;
};

const AudioCase audioLogos[] = {
    {"audio/Velmar_Pulsetone_TVC_Ending_Master.wav", 48000, 2, 16, 4.5},
    {"audio/Velmar_Pulsetone_Dealer_Master.wav", 44100, 2, 24, 3.5},
    {"audio/Velmar_Pulsetone_Solo_Master.wav", 48000, 1, 16, 2.8},
};

TEST(AudioResources, AudioLogosHaveTheStatedFormatAndLength) {
    for (const auto& c : audioLogos) {
        SCOPED_TRACE(c.name);
        Wav wav = readWav(resources::path(c.name));
        ASSERT_TRUE(wav.ok);
        EXPECT_EQ(wav.format, 1) << "integer PCM";
        EXPECT_EQ(wav.rate, c.rate);
        EXPECT_EQ(wav.channels, c.channels);
        EXPECT_EQ(wav.bits, c.bits);
        // For example, 2 channels of 24 bits need a 6-byte block.
        EXPECT_EQ(wav.blockAlign, c.channels * c.bits / 8);
        // A tolerance of 0.01 s is 480 frames at 48000 Hz.
        EXPECT_NEAR(wav.seconds(), c.seconds, 0.01);
    }
}

TEST(AudioResources, AudioLogosSoundFromTheFirstSampleWithoutClipping) {
    for (const auto& c : audioLogos) {
        SCOPED_TRACE(c.name);
        Wav wav = readWav(resources::path(c.name));
        ASSERT_TRUE(wav.ok);
        EXPECT_GT(std::fabs(wav.at(0, 0)), 0.05) << "the logo starts at sample 0";
        double peak = 0;
        for (size_t f = 0; f < wav.frames(); ++f)
            for (int ch = 0; ch < wav.channels; ++ch) peak = std::max(peak, std::fabs(wav.at(f, ch)));
        EXPECT_GT(peak, 0.5);
        EXPECT_LT(peak, 0.95);
        // It fades out to silence by the last sample.
        EXPECT_LT(std::fabs(wav.at(wav.frames() - 1, 0)), 0.01);
    }
}

TEST(AudioResources, StereoLogosDifferBetweenLeftAndRight) {
    for (const auto& c : audioLogos) {
        if (c.channels != 2) continue;
        SCOPED_TRACE(c.name);
        Wav wav = readWav(resources::path(c.name));
        ASSERT_TRUE(wav.ok);
        double difference = 0;
        for (size_t f = 0; f < wav.frames(); ++f) difference += std::fabs(wav.at(f, 0) - wav.at(f, 1));
        // This is the mean absolute difference between left and right per frame, as a fraction of
        // full scale.
        EXPECT_GT(difference / double(wav.frames()), 0.05) << "a swapped or collapsed channel must show";
    }
}

TEST(AudioResources, RenderDoneChimeIsAShortPcmSound) {
    Wav wav = readWav(resources::path("audio/render-done.wav"));
    ASSERT_TRUE(wav.ok);
    EXPECT_EQ(wav.format, 1);
    EXPECT_GE(wav.channels, 1);
    EXPECT_GT(wav.seconds(), 0.3);
    EXPECT_LT(wav.seconds(), 3.0);
}

}  // namespace
