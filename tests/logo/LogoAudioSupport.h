#pragma once
// Helpers for the audio-logo tests: hand-made logo buffers installed into a
// renderer, and the stand-in logos decoded by the ffmpeg command line.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Helpers.h"
#include "TestWindow.h"
#include "VelmarLogoRenderer.h"
#include "ofSoundBuffer.h"

namespace logo_audio {

// A stereo logo whose frame k holds (left(k), right(k)).
template <class Left, class Right>
std::shared_ptr<ofSoundBuffer> makeLogo(size_t frames, int rate, Left left, Right right) {
    std::vector<float> samples(frames * 2);
    for (size_t k = 0; k < frames; ++k) {
        samples[2 * k] = left(k);
        samples[2 * k + 1] = right(k);
    }
    return std::make_shared<ofSoundBuffer>(samples.data(), frames, 2, rate);
}

inline void install(VelmarLogoRenderer& renderer, std::shared_ptr<ofSoundBuffer> logo) {
    std::atomic_store(&renderer.audioLogo, std::move(logo));
}

inline std::shared_ptr<ofSoundBuffer> current(VelmarLogoRenderer& renderer) {
    return std::atomic_load(&renderer.audioLogo);
}

// The resource file of a type's audio logo as the program finds it.
inline std::string logoPath(VelmarLogoRenderer::Type type) {
    return kui::Helpers::kuiPath(VelmarLogoRenderer::config(type).audioLogoFile);
}

// The file decoded by ffmpeg to interleaved stereo floats at `rate`.
inline std::vector<float> ffmpegStereo(const std::string& file, int rate) {
    testing_support::TempDir dir;
    const std::string raw = dir.file("decoded.f32");
    std::string output;
    const int status = testing_support::runCommand({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", file, "-ac", "2",
                                                    "-ar", std::to_string(rate), "-f", "f32le", "-c:a", "pcm_f32le",
                                                    raw},
                                                   &output);
    EXPECT_EQ(status, 0) << output;
    std::ifstream in(raw, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples(bytes.size() / sizeof(float));
    if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

}  // namespace logo_audio
