#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "KuiConfig.h"
#include "LogCapture.h"
#include "LogoAudioSupport.h"
#include "ofFileUtils.h"
#include "ofLog.h"

using logo_audio::current;
using logo_audio::install;
using logo_audio::makeLogo;
using Type = VelmarLogoRenderer::Type;

namespace {

float zero(size_t) { return 0.f; }

// A stereo block whose every frame holds (left, right).
std::vector<float> footage(int frames, float left, float right) {
    std::vector<float> block(size_t(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        block[2 * i] = left;
        block[2 * i + 1] = right;
    }
    return block;
}

}  // namespace

// The footage fades over two seconds of the logo buffer's own rate, whatever
// the renderer's stored rate says, and stays silent afterwards.
TEST(LogoAudio, FootageFadesOverTwoSecondsFromTheClipStart) {
    struct Row {
        int rate;
        int64_t position;
        std::vector<float> gains;  // per frame of a 4-frame block
    };
    const Row rows[] = {
        {48000, 0, {1.f, float(1 - 1 / 96000.0), float(1 - 2 / 96000.0), float(1 - 3 / 96000.0)}},
        {48000, 48000, {0.5f, float(1 - 48001 / 96000.0), float(1 - 48002 / 96000.0), float(1 - 48003 / 96000.0)}},
        {48000, 95998, {float(2 / 96000.0), float(1 / 96000.0), 0.f, 0.f}},
        {48000, 96000, {0.f, 0.f, 0.f, 0.f}},
        {48000, 500000, {0.f, 0.f, 0.f, 0.f}},  // past the logo's end too
        {44100, 44100, {0.5f, float(1 - 44101 / 88200.0), float(1 - 44102 / 88200.0), float(1 - 44103 / 88200.0)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("rate " + std::to_string(row.rate) + " position " + std::to_string(row.position));
        VelmarLogoRenderer renderer;
        renderer.sampleRate = 96000;  // not what the buffer was made at
        install(renderer, makeLogo(200000, row.rate, zero, zero));
        std::vector<float> block = footage(4, 0.8f, -0.4f);
        renderer.audioOut(block.data(), 4, 2, row.position);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(block[2 * i], 0.8f * row.gains[i]) << "frame " << i;
            EXPECT_FLOAT_EQ(block[2 * i + 1], -0.4f * row.gains[i]) << "frame " << i;
        }
    }
}

// The logo sounds from its frame `position` on, left into left, and only up
// to its last frame; the fade covers the whole block.
TEST(LogoAudio, BlockStraddlingTheLogosEnd) {
    const size_t length = 1000;
    VelmarLogoRenderer renderer;
    install(renderer, makeLogo(length, 48000, [](size_t k) { return float(k) / 1000.f; },
                               [](size_t k) { return -float(k) / 4000.f; }));
    const int frames = 512;
    const int64_t position = 700;
    std::vector<float> block = footage(frames, 0.25f, 0.5f);
    renderer.audioOut(block.data(), frames, 2, position);
    for (int i = 0; i < frames; ++i) {
        SCOPED_TRACE(i);
        const float g = float(1 - double(position + i) / 96000.0);
        const size_t k = size_t(position + i);
        const float left = 0.25f * g + (k < length ? float(k) / 1000.f : 0.f);
        const float right = 0.5f * g + (k < length ? -float(k) / 4000.f : 0.f);
        ASSERT_FLOAT_EQ(block[2 * i], left);
        ASSERT_FLOAT_EQ(block[2 * i + 1], right);
    }

    // A block that begins at the logo's very end gets the fade only.
    std::vector<float> after = footage(4, 1.f, 1.f);
    renderer.audioOut(after.data(), 4, 2, int64_t(length));
    EXPECT_FLOAT_EQ(after[0], float(1 - 1000 / 96000.0));
    EXPECT_FLOAT_EQ(after[7], float(1 - 1003 / 96000.0));
}

// A mono output block: the logo's two channels arrive averaged.
TEST(LogoAudio, OneChannelBlock) {
    VelmarLogoRenderer renderer;
    install(renderer, makeLogo(10, 48000, [](size_t) { return 0.2f; }, [](size_t) { return 0.6f; }));
    std::vector<float> block(16, 0.5f);
    renderer.audioOut(block.data(), 16, 1, 4);
    for (int i = 0; i < 16; ++i) {
        const float g = float(1 - double(4 + i) / 96000.0);
        EXPECT_FLOAT_EQ(block[i], 0.5f * g + (4 + i < 10 ? 0.4f : 0.f)) << "frame " << i;
    }
}

// A block that begins before the clip start keeps its footage up to the
// start; the logo's first frame lands on the clip start.
TEST(LogoAudio, BlockBeginningBeforeTheClipStart) {
    VelmarLogoRenderer renderer;
    install(renderer, makeLogo(100, 48000, [](size_t k) { return 0.01f * float(k + 1); }, zero));
    std::vector<float> block = footage(8, 1.f, 1.f);
    renderer.audioOut(block.data(), 8, 2, -3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(block[2 * i], 1.f) << "frame " << i;
    for (int i = 3; i < 8; ++i) {
        const float g = float(1 - double(i - 3) / 96000.0);
        EXPECT_FLOAT_EQ(block[2 * i], g + 0.01f * float(i - 3 + 1)) << "frame " << i;
        EXPECT_FLOAT_EQ(block[2 * i + 1], g) << "frame " << i;
    }
}

// No logo to play: the footage sound goes on unchanged past the clip start.
TEST(LogoAudio, WithoutALogoTheBlockStaysAsItIs) {
    VelmarLogoRenderer never;  // no setupAudioOut yet: no buffer at all
    VelmarLogoRenderer opener;
    opener.setupAudioOut(48000);
    VelmarLogoRenderer silentDevice;
    silentDevice.setType(VelmarLogoRenderer::Ending);
    silentDevice.setupAudioOut(0);
    for (VelmarLogoRenderer* r : {&never, &opener, &silentDevice}) {
        std::vector<float> block = footage(64, 0.3f, -0.7f);
        block[5] = 123.f;
        const std::vector<float> before = block;
        r->audioOut(block.data(), 64, 2, 48000);
        EXPECT_EQ(block, before);
    }
}

// A rate of 0 or less (no sound device) gives an empty stereo buffer and
// touches no file; a missing file gives the player's message and an empty one.
TEST(LogoAudio, NoRateOrNoFileGivesAnEmptyBuffer) {
    testing_support::TempDir empty;
    const std::string previousRoot = ofGetDataPathRoot();
    const std::string previousKui = kui::KuiConfig::dataPath;
    ofSetDataPathRoot(empty.path());
    kui::KuiConfig::dataPath = empty.path();

    VelmarLogoRenderer renderer;
    renderer.setType(VelmarLogoRenderer::Dealership);
    for (int rate : {0, -44100, 48000}) {
        SCOPED_TRACE(rate);
        std::vector<std::string> errors;
        {
            testing_support::LogCapture log;
            renderer.setupAudioOut(rate);
            errors = log.messagesAtLeast(OF_LOG_WARNING);
        }
        EXPECT_EQ(renderer.sampleRate, rate);
        auto logo = current(renderer);
        ASSERT_TRUE(logo);
        EXPECT_EQ(logo->size(), 0u);
        EXPECT_EQ(logo->getNumChannels(), 2u);
        if (rate > 0) {
            EXPECT_NE(std::find(errors.begin(), errors.end(), "Could not open file"), errors.end());
        } else {
            EXPECT_TRUE(errors.empty());
        }
    }

    ofSetDataPathRoot(previousRoot);
    kui::KuiConfig::dataPath = previousKui;
}

// Changing the type decodes again at the stored rate, even for a type with
// the same file; setting the current type keeps the buffer.
TEST(LogoAudio, SetTypeDecodesOnlyOnAChange) {
    VelmarLogoRenderer renderer;
    renderer.setType(VelmarLogoRenderer::EndingUS);
    // No rate is known yet: an empty buffer, nothing decoded.
    ASSERT_TRUE(current(renderer));
    EXPECT_EQ(current(renderer)->size(), 0u);
    renderer.setupAudioOut(44100);
    const auto first = current(renderer);
    ASSERT_TRUE(first);
    EXPECT_GT(first->getNumFrames(), 44100u);
    EXPECT_EQ(first->getSampleRate(), 44100);

    renderer.setType(VelmarLogoRenderer::EndingUS);
    EXPECT_EQ(current(renderer), first);

    renderer.setType(VelmarLogoRenderer::DealershipUS);  // same file
    const auto second = current(renderer);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->getSampleRate(), 44100);
    EXPECT_EQ(second->getBuffer(), first->getBuffer());

    renderer.setType(VelmarLogoRenderer::ShortClip);
    const auto none = current(renderer);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->size(), 0u);
    EXPECT_EQ(none->getNumChannels(), 2u);
}

// Each stand-in logo decodes whole at both common rates, with the same
// samples ffmpeg gives and each channel on its own side (the stand-ins carry
// different notes left and right; the mono one is the same on both).
TEST(LogoAudio, StandInLogosDecodeAtTheStreamRate) {
    for (Type type : {VelmarLogoRenderer::Ending, VelmarLogoRenderer::Dealership, VelmarLogoRenderer::EndingUS}) {
        for (int rate : {44100, 48000}) {
            SCOPED_TRACE(VelmarLogoRenderer::config(type).name + " at " + std::to_string(rate));
            VelmarLogoRenderer renderer;
            renderer.setType(type);
            renderer.setupAudioOut(rate);
            const auto logo = current(renderer);
            ASSERT_TRUE(logo);
            EXPECT_EQ(logo->getNumChannels(), 2u);
            EXPECT_EQ(logo->getSampleRate(), rate);

            const std::vector<float> expected = logo_audio::ffmpegStereo(logo_audio::logoPath(type), rate);
            const size_t expectedFrames = expected.size() / 2;
            ASSERT_GT(expectedFrames, size_t(rate) * 2);
            const size_t frames = logo->getNumFrames();
            // Within the resampler's delay of ffmpeg's own count.
            EXPECT_LE(std::max(frames, expectedFrames) - std::min(frames, expectedFrames), 64u);

            const size_t shared = std::min(frames, expectedFrames);
            double same = 0, crossed = 0, level = 0, sides = 0;
            for (size_t k = 0; k < shared; ++k) {
                const float l = (*logo)[2 * k], r = (*logo)[2 * k + 1];
                const float el = expected[2 * k], er = expected[2 * k + 1];
                same = std::max(same, double(std::max(std::fabs(l - el), std::fabs(r - er))));
                crossed = std::max(crossed, double(std::max(std::fabs(l - er), std::fabs(r - el))));
                level = std::max(level, double(std::fabs(el)));
                sides = std::max(sides, double(std::fabs(el - er)));
            }
            EXPECT_GT(level, 0.3) << "the logo sounds";
            EXPECT_LT(same, 1e-5);
            if (type == VelmarLogoRenderer::EndingUS) {
                EXPECT_LT(sides, 1e-6) << "the mono logo is the same on both sides";
            } else {
                EXPECT_GT(crossed, 0.3) << "left and right differ enough to tell a swap";
            }
            // It sounds from its first frame.
            EXPECT_GT(std::fabs((*logo)[0]) + std::fabs((*logo)[1]), 0.1f);
        }
    }
}

// A logo in a container that also holds pictures decodes whole: the player
// returns nothing for its first pulls while it skips the picture packets, and
// only the end of the file ends the decode.
TEST(LogoAudio, LogoInAContainerWithPicturesDecodesWhole) {
    testing_support::TempDir data;
    const std::string file = VelmarLogoRenderer::config(VelmarLogoRenderer::Ending).audioLogoFile;
    const std::string path = data.file(file);
    testing_support::runCommand({"mkdir", "-p", ofFilePath::getEnclosingDirectory(path)});
    std::string output;
    // The file keeps its .wav name; the player goes by the content.
    ASSERT_EQ(testing_support::runCommand({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                           "testsrc=size=64x48:rate=25:duration=2", "-f", "lavfi", "-i",
                                           "aevalsrc=exprs=0.5|-0.25:s=48000:d=2", "-c:v", "libx264", "-preset",
                                           "ultrafast", "-c:a", "aac", "-f", "mp4", "-shortest", path},
                                          &output),
              0)
        << output;
    const std::string previousRoot = ofGetDataPathRoot();
    const std::string previousKui = kui::KuiConfig::dataPath;
    ofSetDataPathRoot(data.path());
    kui::KuiConfig::dataPath = data.path();

    VelmarLogoRenderer renderer;
    renderer.setType(VelmarLogoRenderer::Ending);
    renderer.setupAudioOut(48000);
    const auto logo = current(renderer);

    ofSetDataPathRoot(previousRoot);
    kui::KuiConfig::dataPath = previousKui;
    ASSERT_TRUE(logo);
    // Two seconds, give or take one AAC frame of priming or padding.
    EXPECT_NEAR(double(logo->getNumFrames()) / 48000.0, 2.0, 1024.0 / 48000.0);
    // It is the file's sound, not silence.
    ASSERT_GT(logo->getNumFrames(), 48000u);
    EXPECT_NEAR((*logo)[2 * 24000], 0.5f, 0.02f);
    EXPECT_NEAR((*logo)[2 * 24000 + 1], -0.25f, 0.02f);
}
