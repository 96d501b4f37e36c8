#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

#include "LogoAudioSupport.h"
#include "WaitUntil.h"

namespace {

using Type = VelmarLogoRenderer::Type;

constexpr int kFrames = 256;
// One second into the clip: the fade's level there tells the rates apart.
constexpr int64_t kPosition = 48000;

// A block of footage at full level, mixed by the renderer.
void mixOnes(VelmarLogoRenderer& renderer, std::vector<float>& block) {
    std::fill(block.begin(), block.end(), 1.f);
    renderer.audioOut(block.data(), kFrames, 2, kPosition);
}

}  // namespace

// The preview's road: the audio thread mixes blocks while the main thread
// changes the type and the stream rate. Every block must come out exactly as
// one whole buffer mixes it, with the fade at that buffer's own rate.
TEST(LogoAudioThreads, AudioThreadMixesWhileTheMainThreadSwapsTheLogo) {
    std::vector<std::vector<float>> possible;
    for (int rate : {44100, 48000}) {
        VelmarLogoRenderer reference;
        reference.setType(VelmarLogoRenderer::EndingUS);
        reference.setupAudioOut(rate);
        possible.emplace_back(size_t(kFrames) * 2);
        mixOnes(reference, possible.back());
    }
    possible.emplace_back(size_t(kFrames) * 2, 1.f);  // no logo: untouched
    ASSERT_NE(possible[0], possible[1]);

    VelmarLogoRenderer renderer;
    renderer.setType(VelmarLogoRenderer::EndingUS);
    renderer.setupAudioOut(44100);

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::atomic<int> mismatched{0};
    std::thread audio([&] {
        std::vector<float> block(size_t(kFrames) * 2);
        while (!stop.load()) {
            mixOnes(renderer, block);
            if (std::find(possible.begin(), possible.end(), block) == possible.end()) mismatched.fetch_add(1);
            blocks.fetch_add(1);
        }
    });

    // Ending U.S. and Dealership U.S. share one file; the Opener has none.
    const Type types[] = {VelmarLogoRenderer::EndingUS, VelmarLogoRenderer::DealershipUS, VelmarLogoRenderer::Opener};
    const int rates[] = {44100, 48000, 0};
    std::mt19937 random(20261214);
    for (int round = 0; round < 24; ++round) {
        if (random() % 2) {
            renderer.setType(types[random() % 3]);
        } else {
            renderer.setupAudioOut(rates[random() % 3]);
        }
        // Let the audio thread mix with the new buffer before the next swap.
        const int seen = blocks.load();
        waitUntil([&] { return blocks.load() >= seen + 2; }, std::chrono::seconds(10));
    }
    stop = true;
    audio.join();
    EXPECT_GT(blocks.load(), 48);
    EXPECT_EQ(mismatched.load(), 0);
}
