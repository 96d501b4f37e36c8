#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "MediaFixtures.h"
#include "ofxFlimAudioPlayer.h"

namespace {

// The render-done sound's road: the audio thread pulls blocks while the main
// thread rewinds and plays again. A play() must never be swallowed by the end
// of the file that the audio thread reaches at the same moment.
TEST(AudioPlayerThreads, PlayRacingTheEndOfTheFileIsNeverLost) {
    // A short file, so nearly every block meets its end.
    const std::string path = media_fixtures::wav("short.wav", "0.5|0.5", 48000, "0.01");
    auto player = std::make_unique<ofxFlimAudioPlayer>();
    player->setupAudioOut(2, 48000);
    ASSERT_TRUE(player->load(path));

    std::atomic<bool> stop{false};
    std::atomic<uint64_t> delivered{0};
    std::thread audio([&] {
        std::vector<float> block(256 * 2);
        while (!stop.load()) {
            const int got = player->audioOut(block.data(), 256, 2);
            delivered.fetch_add(uint64_t(got));
            if (got == 0) std::this_thread::yield();
        }
    });

    std::mt19937 random(20261214);
    int lost = 0;
    for (int round = 0; round < 1000; ++round) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (player->isPlaying() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        ASSERT_FALSE(player->isPlaying()) << "the file never ended";
        // Vary the moment of the request against the audio thread's blocks.
        for (unsigned spin = random() % 2000; spin > 0; --spin) std::atomic_signal_fence(std::memory_order_seq_cst);
        const uint64_t before = delivered.load();
        player->setPosition(0);
        player->play();
        while (player->isPlaying() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        if (delivered.load() == before) ++lost;
    }
    stop = true;
    audio.join();
    EXPECT_EQ(lost, 0);
}

}  // namespace
