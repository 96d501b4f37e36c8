#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "SoundCallbackThread.h"
#include "VideoPlayerSupport.h"
#include "WaitUntil.h"

using media_support::SoundCallbackThread;
using player_support::shownPicture;

namespace {

using namespace std::chrono_literals;

// Pulls 512-frame blocks like the audio thread; checks that the clock only
// moves forward while no seek, load or unload was asked for.
class SoundPuller {
public:
    SoundPuller(ofxFlimVideoPlayer& player, std::atomic<int>& epoch) : player(player), epoch(epoch) {
        thread = std::thread([this] { run(); });
    }
    ~SoundPuller() { finish(); }
    void finish() {
        stop = true;
        if (thread.joinable()) thread.join();
    }
    int backwardSteps() const { return backwards; }
    int pulls() const { return count; }

private:
    void run() {
        std::vector<float> out(512 * 2);
        int lastEpoch = -1;
        int landings = 0;
        double lastTime = 0;
        while (!stop) {
            const int before = epoch;
            const auto clock = player.audioOut(out.data(), 512, 2);
            const int after = epoch;
            // Each request may land once, later, as one step back.
            if (lastEpoch >= 0 && before != lastEpoch) landings += before - lastEpoch;
            if (before == after && clock.time + 1e-9 < lastTime) {
                if (landings > 0)
                    --landings;
                else
                    ++backwards;
            }
            lastEpoch = after;
            lastTime = clock.time;
            ++count;
            std::this_thread::sleep_for(2ms);
        }
    }
    ofxFlimVideoPlayer& player;
    std::atomic<int>& epoch;
    std::atomic<bool> stop{false};
    std::atomic<int> backwards{0};
    std::atomic<int> count{0};
    std::thread thread;
};

// Random seeks, play, pause, unload and load against a sound thread: no
// deadlock, no crash, and the clock is monotonic between seeks.
TEST(VideoPlayerThreads, RandomControlsAgainstTheSoundThread) {
    player_support::glWindow();
    const std::vector<std::string> files = {footage_fixtures::withSound(25, 2), footage_fixtures::silent(25, 2)};
    ofxFlimVideoPlayer player;
    player.frameTime = [] { return 1.0 / 30; };
    player.setupAudioOut(2, 48000);
    std::atomic<int> epoch{0};
    ASSERT_TRUE(player.load(files[0]));
    SoundPuller puller(player, epoch);

    std::mt19937 random(1234);
    for (int step = 0; step < 300; ++step) {
        switch (random() % 10) {
            case 0:
            case 1:
            case 2:
                ++epoch;
                player.setPositionMS(static_cast<int64_t>(random() % 2200));
                break;
            case 3: player.setPaused(true); break;
            case 4:
            case 5: player.play(); break;
            case 6:
                if (random() % 4 == 0) {
                    ++epoch;
                    player.unload();
                    ++epoch;
                    ASSERT_TRUE(player.load(files[random() % 2]));
                }
                break;
            default: break;
        }
        player.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 4));
    }
    ++epoch;
    player.unload();
    puller.finish();
    EXPECT_GT(puller.pulls(), 50);
    EXPECT_EQ(puller.backwardSteps(), 0);
}

// However the requests interleave with a running seek, the last one is shown.
TEST(VideoPlayerThreads, TheLastSeekRequestIsNeverLost) {
    player_support::glWindow();
    ofxFlimVideoPlayer player;
    player.frameTime = [] { return 0.0; };
    ASSERT_TRUE(player.load(footage_fixtures::silent(25, 3)));
    player.setPaused(true);
    std::mt19937 random(99);
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < 30; ++i) {
            player.setPositionMS(static_cast<int64_t>(random() % 3000));
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        }
        const int64_t last = 40 * static_cast<int64_t>(random() % 70);
        player.setPositionMS(last);
        const int expected = static_cast<int>(last / 40);
        int shown = -1;
        // The picture alone may already be the one an earlier request showed.
        waitUntil([&] { return shown == expected && player.getPositionMS() == last; }, 5s, [&] {
            player.update();
            shown = shownPicture(player).index;
        });
        EXPECT_EQ(shown, expected) << "round " << round;
        EXPECT_EQ(player.getPositionMS(), last);
    }
}

// The sound and the pictures reach the end together, with or without loop.
TEST(VideoPlayerThreads, AudioClockPlaysThroughAndLoops) {
    player_support::glWindow();
    ofxFlimVideoPlayer player;
    player.setupAudioOut(2, 48000);
    ASSERT_TRUE(player.load(footage_fixtures::withSound(25, 1)));
    player.setLoop(true);
    std::atomic<int> epoch{0};
    std::vector<float> out(4800 * 2);
    double lastTime = 0;
    int wraps = 0;
    // Pulled faster than real time: 0.1 s of sound per pull.
    const auto pull = [&] {
        const auto clock = player.audioOut(out.data(), 4800, 2);
        if (clock.time + 0.5 < lastTime) ++wraps;
        lastTime = clock.time;
        player.update();
    };
    waitUntil([&] { return wraps >= 2; }, 10s, pull);
    EXPECT_EQ(wraps, 2);
    EXPECT_TRUE(player.getIsPlaying());

    player.setLoop(false);
    waitUntil([&] { return !player.getIsPlaying(); }, 10s, pull);
    EXPECT_FALSE(player.getIsPlaying());
    EXPECT_GE(player.getClockTime(), 0.9 - 1e-6);
}

// A seek decodes from the key picture up to the target while the sound thread
// keeps calling: no call waits for that decoding (each returns within one
// block's time), and the seek still lands on the exact picture.
TEST(VideoPlayerThreads, SeekNeverHoldsUpTheSoundCallback) {
    player_support::glWindow();
    ofxFlimVideoPlayer player;
    player.setupAudioOut(2, 48000);
    // Footage as slow to decode as large pictures are: the search takes
    // several blocks' time whatever the machine.
    std::atomic<int> seekPackets{0};
    player.onSeekDecode = [&] {
        if (seekPackets++ % 20 == 0) std::this_thread::sleep_for(50ms);
    };
    ASSERT_TRUE(player.load(footage_fixtures::sparseKeys()));
    SoundCallbackThread sound(player, 4096, 48000);
    ASSERT_TRUE(waitUntil([&] { return player.getClockTime() > 0.2; }, 10s, [&] { player.update(); }));

    // The only key picture is at 0: the seek decodes 120 pictures. Until the
    // decoding thread takes the request up, the sound of the old position
    // (before 1 s) may still play; the first sound from near the target on
    // must be the target's own.
    sound.holdAfterNextSound(3.8);
    player.setPositionMS(4800);
    ASSERT_TRUE(waitUntil([&] { return sound.held() && sound.calls().back().clock.time > 4; }, 20s,
                        [&] { player.update(); }));
    sound.finish();
    const auto calls = sound.calls();
    EXPECT_NEAR(calls.back().clock.time, 4.8, 1e-6) << "the first sound after the seek starts at the target";
    // The sound handed out from the target plays on for its block while the
    // callback is held: the picture is the target's or one within that block,
    // never the key picture before it.
    player.update();
    EXPECT_GE(player.getShownTime(), 4.8 - 1e-6) << "the picture at the target, not the key picture before it";
    EXPECT_LE(player.getShownTime(), 4.8 + sound.blockSeconds() + 0.5 / 25) << "no further than the sound reached";
    EXPECT_GT(seekPackets, 100);
    EXPECT_LT(sound.longestCall(), sound.blockSeconds()) << "over " << calls.size() << " calls";
}

// Sound is decoded and resampled without the audio lock: the sound callback
// waits at most for a block to be handed over, never for the decoding. Each
// sound frame's decoding is made to take 250 ms here, far longer than the
// callback's block (10.7 ms); the longest call, timed from outside, stays
// below half of it however loaded the machine (a thread put aside for a
// while by a busy scheduler included).
TEST(VideoPlayerThreads, SoundDecodingNeverHoldsUpTheSoundCallback) {
    player_support::glWindow();
    ofxFlimVideoPlayer player;
    player.setupAudioOut(2, 48000);
    constexpr std::chrono::duration<double> slowDecode = 250ms;
    std::atomic<int> slowDecodes{0};
    player.onSoundDecode = [&] {
        std::this_thread::sleep_for(slowDecode);
        ++slowDecodes;
    };
    ASSERT_TRUE(player.load(footage_fixtures::withSound(25, 2)));
    SoundCallbackThread sound(player, 512, 48000);
    ASSERT_TRUE(waitUntil([&] { return slowDecodes >= 6; }, 30s, [&] { player.update(); }))
        << slowDecodes << " slow decodes";
    sound.finish();
    const auto calls = sound.calls();
    // The callback called all along, during the slow decodes too.
    ASSERT_GE(calls.size(), 12u);
    EXPECT_LT(sound.longestCall(), slowDecode.count() / 2) << "over " << calls.size() << " calls";
    EXPECT_LE(player.getLongestAudioLockWait(), sound.longestCall());
}

// Whether a thread of this process sleeps (blocked, as on a lock it waits for).
bool threadSleeps(pid_t tid) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t name = text.rfind(')');
    return name != std::string::npos && name + 2 < text.size() && text[name + 2] == 'S';
}

// The sound callback that finds the audio lock taken waits for it: it never
// reads the sound queue while another thread holds the lock. A seek frees
// the played blocks under the lock; there the test, standing in for the
// decoder thread, holds it until the sound callback, called from its own
// thread meanwhile, has either come back (it went on without the lock) or
// blocked (on the lock: nothing else in it sleeps).
TEST(VideoPlayerThreads, SoundCallbackFindingTheAudioLockTakenWaitsForIt) {
    player_support::ManualPlayer m;
    m.player.setupAudioOut(2, 48000);
    ASSERT_TRUE(m.load(footage_fixtures::withSound(25, 2)));
    m.step();

    std::atomic<pid_t> soundThread{0};
    std::atomic<bool> warmedUp{false}, go{false}, calling{false}, returned{false};
    std::thread sound([&] {
        soundThread = static_cast<pid_t>(syscall(SYS_gettid));
        std::vector<float> out(512 * 2);
        // A block played: the seek has one to free.
        m.player.audioOut(out.data(), 512, 2);
        warmedUp = true;
        while (!go) std::this_thread::yield();
        calling = true;
        m.player.audioOut(out.data(), 512, 2);
        returned = true;
    });
    ASSERT_TRUE(waitUntil([&] { return warmedUp.load(); }, 10s));

    bool held = false, returnedWhileHeld = false, blocked = false;
    m.player.onAudioBlockFreed = [&] {
        if (held) return;
        held = true;
        go = true;
        waitUntil([&] { return returned || (calling && threadSleeps(soundThread)); }, 10s);
        returnedWhileHeld = returned;
        blocked = !returned && threadSleeps(soundThread);
    };
    m.player.setPositionMS(1000);
    m.player.run_decoder_pass();
    go = true;
    sound.join();
    m.player.onAudioBlockFreed = nullptr;
    ASSERT_TRUE(held) << "the seek freed no block";
    EXPECT_FALSE(returnedWhileHeld) << "the sound callback went on while the audio lock was held";
    EXPECT_TRUE(blocked) << "the sound callback never waited for the lock";
    EXPECT_GT(m.player.getLongestAudioLockWait(), 0);
}

// Footage whose sound ends after one of its three seconds plays every picture
// in order at real time, its sound heard for that first second, and ends only
// at its last picture.
TEST(VideoPlayerThreads, PicturesPlayOnAfterTheSoundEnds) {
    player_support::glWindow();
    ofxFlimVideoPlayer player;
    player.setupAudioOut(2, 48000);
    ASSERT_TRUE(player.load(footage_fixtures::shortSound()));
    const auto start = std::chrono::steady_clock::now();
    SoundCallbackThread sound(player, 512, 48000);

    double lastShown = -1;
    int aheadOfClock = 0, backwards = 0, pictures = 0;
    waitUntil([&] { return !player.getIsPlaying(); }, 15s, [&] {
        // The clock first: a picture is never ahead of the clock read before it.
        const double clock = player.getClockTime();
        player.update();
        const double shown = player.getShownTime();
        if (shown < 0) return;
        if (shown > clock + 1.5 / 25) ++aheadOfClock;
        if (shown < lastShown) ++backwards;
        if (shown > lastShown) ++pictures;
        lastShown = shown;
    });
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sound.finish();

    EXPECT_FALSE(player.getIsPlaying());
    EXPECT_EQ(backwards, 0);
    EXPECT_EQ(aheadOfClock, 0);
    EXPECT_NEAR(lastShown, 2.96, 1e-6);
    EXPECT_EQ(shownPicture(player).index, 74);
    // Most pictures are seen one by one (a slow machine may skip a few).
    EXPECT_GE(pictures, 60);
    // Real time: neither stopped at the sound's end nor hurried.
    EXPECT_GT(wall, 2.8);
    EXPECT_LT(wall, 6.0);

    int heard = 0;
    for (const auto& call : sound.calls())
        if (call.clock.time < 1.0 && call.firstLeft == 0.5f) heard += call.clock.frames;
    EXPECT_GE(heard, 46000) << "the first second sounds";
}

// The clock is read whole: its position (output frames, on the silent clock)
// always belongs with its time, while the sound thread runs the clock and
// seeks set it, read from two other threads.
TEST(VideoPlayerThreads, ClockIsReadAsOneSnapshot) {
    player_support::glWindow();
    ofxFlimVideoPlayer player;
    player.setupAudioOut(2, 48000);
    ASSERT_TRUE(player.load(footage_fixtures::silent(25, 3)));
    // The clock runs through the footage again and again.
    player.setLoop(true);
    std::atomic<bool> stop{false};
    std::thread sound([&] {
        // Small blocks: many writes of the clock.
        std::vector<float> out(32 * 2);
        while (!stop) player.audioOut(out.data(), 32, 2);
    });
    std::atomic<int> mismatched{0}, readings{0}, moves{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 2; ++r)
        readers.emplace_back([&] {
            int64_t last = -1;
            while (!stop) {
                const auto clock = player.getClock();
                if (clock.position != std::llround(clock.time * 48000)) ++mismatched;
                if (clock.position != last) ++moves;
                last = clock.position;
                ++readings;
            }
        });
    std::mt19937 random(7);
    // At least 800 ms of seeks and updates, and on until the clock has moved
    // often enough to tell; a loaded machine takes longer for the same moves.
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + 60s;
    int steps = 0;
    for (; std::chrono::steady_clock::now() < deadline; ++steps) {
        if (moves > 20 && std::chrono::steady_clock::now() > start + 800ms) break;
        if (steps % 50 == 0) player.setPositionMS(static_cast<int64_t>(random() % 3000));
        player.play();
        player.update();
        std::this_thread::sleep_for(2ms);
    }
    stop = true;
    sound.join();
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(mismatched, 0) << "of " << readings << " readings";
    EXPECT_GT(moves, 20) << "after " << steps << " updates and " << readings << " readings";
}

// The sound thread frees nothing: the blocks it has played are freed by a
// seek or an unload, on their own threads, after it played through them.
TEST(VideoPlayerThreads, SoundBlocksAreNeverFreedOnTheSoundThread) {
    player_support::glWindow();
    ofxFlimVideoPlayer player;
    player.setupAudioOut(2, 48000);
    std::atomic<std::thread::id> soundThread{};
    std::atomic<int> freedOnSoundThread{0}, freed{0};
    player.onAudioBlockFreed = [&] {
        ++freed;
        if (std::this_thread::get_id() == soundThread.load()) ++freedOnSoundThread;
    };
    ASSERT_TRUE(player.load(footage_fixtures::withSound(25, 2)));
    std::atomic<int> played{0};
    std::atomic<bool> stop{false};
    std::thread sound([&] {
        soundThread = std::this_thread::get_id();
        std::vector<float> out(1024 * 2);
        while (!stop) {
            played += player.audioOut(out.data(), 1024, 2).frames;
            std::this_thread::sleep_for(1ms);
        }
    });
    ASSERT_TRUE(waitUntil([&] { return played > 48000; }, 10s, [&] { player.update(); }));
    const int beforeSeek = freed;
    player.setPositionMS(300);
    ASSERT_TRUE(waitUntil([&] { return freed > beforeSeek && played > 60000; }, 10s, [&] { player.update(); }));
    player.unload();
    stop = true;
    sound.join();
    EXPECT_EQ(freedOnSoundThread, 0) << "of " << freed << " blocks freed";
    EXPECT_GT(freed, 0);
}

// A sound card that asks for large blocks (4096 frames, 85 ms, two pictures
// and more at 25 fps) moves the published clock in steps; between them the
// sound plays on and so do the pictures. A frame drawn 60 ms after a block
// was handed out shows the picture nearest where the sound has reached, not
// the one nearest the block's start. The sleep only bounds the time from
// below and the block from above, so a loaded machine changes nothing.
TEST(VideoPlayerSound, PicturesFollowTheSoundBetweenLargeBlocks) {
    player_support::glWindow();
    ofxFlimVideoPlayer player;
    player.setupAudioOut(2, 48000);
    ASSERT_TRUE(player.load(footage_fixtures::withSound(25, 3)));
    constexpr int blockFrames = 4096;
    constexpr double block = blockFrames / 48000.0, picture = 1.0 / 25;
    std::vector<float> out(blockFrames * 2);
    // Played at the card's pace, so the decoder stays as far ahead as it
    // keeps itself; taken faster, a loaded machine would find the queue empty.
    ASSERT_TRUE(waitUntil([&] { return player.getClockTime() > 0.5; }, 20s, [&] {
        player.audioOut(out.data(), blockFrames, 2);
        player.update();
        std::this_thread::sleep_for(std::chrono::duration<double>(block));
    }));
    for (int round = 0; round < 5; ++round) {
        ASSERT_EQ(player.audioOut(out.data(), blockFrames, 2).frames, blockFrames);
        const double handedOutAt = player.getClockTime();
        std::this_thread::sleep_for(60ms);
        player.update();
        // The sound has reached between 60 ms and one block past the block's
        // start; its nearest picture lies within half a picture of that.
        EXPECT_GE(player.getShownTime(), handedOutAt + 0.06 - picture / 2 - 1e-6) << "round " << round;
        EXPECT_LE(player.getShownTime(), handedOutAt + block + picture / 2 + 1e-6) << "round " << round;
    }
}

// Where the sound has reached: the published time moved on by the time since
// its publication, up to the end of the block then handed out.
TEST(PlaybackClock, TimeAtMovesOnWithinTheBlockOnly) {
    struct Case {
        double runsFor, elapsed, expected;
    } cases[] = {
        {0.0, 0.5, 2.0},      // a clock that stands (a seek's, a pause's)
        {0.085, -0.01, 2.0},  // a moment before the publication
        {0.085, 0.04, 2.04},  // within the block
        {0.085, 0.2, 2.085},  // the block has played out and no other came
    };
    for (const Case& c : cases) {
        PlaybackClock clock;
        clock.publish(96000, 2.0, c.runsFor);
        const PlaybackClock::Reading reading = clock.read();
        EXPECT_EQ(reading.position, 96000);
        EXPECT_NEAR(reading.timeAt(reading.publishedAt + c.elapsed), c.expected, 1e-9)
            << "block " << c.runsFor << " s, " << c.elapsed << " s after";
    }
}

// The snapshot itself, at the rate only a test can write it: two writers, two
// readers, every reading a pair one writer published.
// A clock moved on from a reading is published only if nothing else was
// published since that reading.
TEST(PlaybackClock, PublishOverAnOlderReadingIsDropped) {
    PlaybackClock clock;
    clock.publish(100, 1.0);
    const PlaybackClock::Reading first = clock.read();
    EXPECT_TRUE(clock.publishOver(first, 140, 1.4));
    EXPECT_EQ(clock.read().position, 140);

    // Read again, then overtaken by another publication: the move is dropped.
    const PlaybackClock::Reading stale = clock.read();
    clock.publish(0, 0.0);
    EXPECT_FALSE(clock.publishOver(stale, 180, 1.8));
    EXPECT_EQ(clock.read().position, 0);
    EXPECT_EQ(clock.read().time, 0.0);
    // Nor can the first reading be used twice.
    EXPECT_FALSE(clock.publishOver(first, 220, 2.2));
    EXPECT_EQ(clock.read().position, 0);
}

TEST(PlaybackClockThreads, ReadersNeverPairAPositionWithAnotherTime) {
    PlaybackClock clock;
    std::atomic<bool> stop{false};
    std::atomic<int> mismatched{0}, readings{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < 2; ++w)
        threads.emplace_back([&, w] {
            for (int64_t i = w; !stop; i += 2) clock.publish(i, static_cast<double>(i) * 0.5);
        });
    for (int r = 0; r < 2; ++r)
        threads.emplace_back([&] {
            while (!stop) {
                const auto reading = clock.read();
                if (reading.time != static_cast<double>(reading.position) * 0.5) ++mismatched;
                ++readings;
            }
        });
    // Enough readings to meet many publications, however slowly a checked
    // build or a loaded machine runs the four threads.
    const bool enoughReadings = waitUntil([&] { return readings > 20000; }, 30s);
    stop = true;
    for (auto& thread : threads) thread.join();
    EXPECT_TRUE(enoughReadings) << readings << " readings";
    EXPECT_EQ(mismatched, 0) << "of " << readings << " readings";
}

// Paused, a seek 6.52 s past the only key picture shows nothing but the old
// picture until it shows the target's, then stays there: no picture between
// them runs by, and it settles well within the deadline. The frames go on
// meanwhile: no update waits for the seek's decoding.
TEST(VideoPlayerThreads, PausedSeekFarFromTheKeyPictureShowsOnlyItsTarget) {
    player_support::glWindow();
    ofxFlimVideoPlayer player;
    player.setupAudioOut(2, 48000);
    // Footage as slow to decode as large pictures are: the search takes at
    // least 0.4 s whatever the machine.
    std::atomic<int> seekPackets{0};
    player.onSeekDecode = [&] {
        if (++seekPackets % 20 == 0) std::this_thread::sleep_for(50ms);
    };
    ASSERT_TRUE(player.load(footage_fixtures::sparseKeys(7)));
    SoundCallbackThread sound(player, 512, 48000);
    player.setPaused(true);
    ASSERT_TRUE(waitUntil([&] { return shownPicture(player).index == 0; }, 10s, [&] { player.update(); }));

    player.setPositionMS(6520);
    const int target = 163;  // 6.52 s at 25 fps
    std::vector<int> shown{0};
    double longestUpdate = 0;
    const auto record = [&] {
        const auto start = std::chrono::steady_clock::now();
        player.update();
        longestUpdate =
            std::max(longestUpdate, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        const int index = shownPicture(player).index;
        if (index != shown.back()) shown.push_back(index);
    };
    EXPECT_TRUE(waitUntil([&] { return shown.back() == target; }, 20s, record));
    // Settled: further frames show the target alone.
    for (int i = 0; i < 20; ++i) {
        record();
        std::this_thread::sleep_for(5ms);
    }
    std::string sequence;
    for (int index : shown) sequence += std::to_string(index) + " ";
    EXPECT_EQ(shown, (std::vector<int>{0, target})) << "pictures shown: " << sequence;
    EXPECT_NEAR(player.getShownTime(), 6.52, 1e-6);
    EXPECT_NEAR(player.getClockTime(), 6.52, 1e-6);
    EXPECT_GT(seekPackets, 160);
    EXPECT_LT(longestUpdate, 0.2);
}

}  // namespace

namespace {

// Paused 5 s past the only key picture, with the decoder thread and the sound
// thread running: steps forward and back (by positions, and as the arrow
// keys make them) each show exactly their picture without a seek; playing then, the first sound heard starts at the picture
// shown.
TEST(VideoPlayerThreads, PausedStepsShowEachPictureWithoutASeek) {
    player_support::glWindow();
    ofxFlimVideoPlayer player;
    std::atomic<int> flushes{0};
    player.onDecodersFlushed = [&] { ++flushes; };
    player.setupAudioOut(2, 48000);
    ASSERT_TRUE(player.load(footage_fixtures::sparseKeys(7)));
    SoundCallbackThread sound(player, 512, 48000);
    player.setPaused(true);
    const auto update = [&] { player.update(); };
    ASSERT_TRUE(waitUntil([&] { return shownPicture(player).index == 0; }, 10s, update));
    player.setPositionMS(5000);
    ASSERT_TRUE(waitUntil([&] { return shownPicture(player).index == 125; }, 20s, update));

    const int flushesBefore = flushes;
    int expected = 125;
    for (const int direction : {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, -1, -1, -1}) {
        expected += direction;
        player.setPositionMS(player.getPositionMS() + direction * 40);
        EXPECT_TRUE(waitUntil([&] { return shownPicture(player).index == expected; }, 10s, update))
            << "wanted " << expected << ", shown " << shownPicture(player).index;
    }
    // The arrow keys' steps, three pressed faster than the frames come, then
    // three back one by one: each is made in turn by the decoder thread.
    for (int i = 0; i < 3; ++i) player.stepPicture(1);
    EXPECT_TRUE(waitUntil([&] { return shownPicture(player).index == expected + 3; }, 10s, update))
        << "wanted " << expected + 3 << ", shown " << shownPicture(player).index;
    for (int i = 2; i >= 0; --i) {
        player.stepPicture(-1);
        EXPECT_TRUE(waitUntil([&] { return shownPicture(player).index == expected + i; }, 10s, update))
            << "wanted " << expected + i << ", shown " << shownPicture(player).index;
    }
    EXPECT_EQ(flushes, flushesBefore);

    const size_t callsBefore = sound.calls().size();
    player.setPaused(false);
    ofxFlimVideoPlayer::AudioClock first;
    EXPECT_TRUE(waitUntil(
        [&] {
            const auto calls = sound.calls();
            for (size_t i = callsBefore; i < calls.size(); ++i)
                if (calls[i].clock.frames > 0) {
                    first = calls[i].clock;
                    return true;
                }
            return false;
        },
        20s, update));
    EXPECT_NEAR(first.time, 5.28, 0.001);
}

}  // namespace
