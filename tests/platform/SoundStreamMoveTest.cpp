// A stream that moves between its device and the null output standing in for
// it, with a scripted device that plays on a thread of its own at real time
// and, like the client of a sound server that has just come up, asks for four
// blocks at once as it starts and then for none for 2 s. Everything clocked
// by the blocks (the footage's pictures) stops while none come: across each
// move the listener must go on being asked for blocks without a pause longer
// than a few of them, and by one thread at a time. A loaded machine (and the
// thread checker) may stall every thread of the process for a while: a pause
// counts only as far as a clock the test runs beside it went on ticking.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "MachineClock.h"
#include "RecordingSoundBackend.h"
#include "WaitUntil.h"
#include "ofSoundStreamFailover.h"

using testing_support::MachineClock;
using testing_support::makeSoundDevice;
using testing_support::ScopedRecordingSound;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRate = 48000;
constexpr int kBlock = 480;  // 10 ms
// What the client of a sound server that just came up asked for at once as
// it started, and how long it then asked for nothing (a second or more).
constexpr int kBlocksAtStart = 4;
constexpr auto kPauseAfterStart = std::chrono::milliseconds(2000);
// The longest pause between two blocks the listener may see at a move, less
// what the machine stalled the test's own clock meanwhile. A move makes none
// longer than a block or two, but a loaded machine (the sanitizers, beside
// other work) has been seen to hold one thread of the process, the one that
// starts the null output or the one it starts, for 0.6 s while the test's
// clock ticked on: the bound lies between that and the device's pause after
// its start, which a move that does not wait for the device to settle shows.
constexpr double kLongestPauseAllowed = 1.0;

// Every call's time and thread, and whether two threads were ever inside at once.
class CallLog {
public:
    CallLog() : calls(20000) {}

    void onBlock() {
        if (inside.fetch_add(1) != 0) overlaps.fetch_add(1);
        const size_t i = count.load(std::memory_order_relaxed);
        if (i < calls.size()) {
            calls[i] = {Clock::now(), std::this_thread::get_id()};
            count.store(i + 1, std::memory_order_release);
        }
        inside.fetch_sub(1);
    }

    size_t size() const { return count.load(std::memory_order_acquire); }
    size_t callsFrom(std::thread::id thread) const {
        const size_t n = size();
        return size_t(std::count_if(calls.begin(), calls.begin() + long(n),
                                    [&](const Call& c) { return c.thread == thread; }));
    }

    struct Pause {
        double seconds = 0;
        double machineStall = 0;  // how long the machine stalled the test's clock meanwhile
        size_t after = 0;         // the call the pause followed
        double streamsPart() const { return seconds - machineStall; }
    };
    // The pause between two calls from the call `from` on with the longest
    // part of its own, beyond what the machine stalled the test's clock.
    Pause longestPause(size_t from, const MachineClock& machine) const {
        const size_t n = size();
        Pause longest;
        for (size_t i = std::max<size_t>(from, 1); i < n; ++i) {
            const double s = std::chrono::duration<double>(calls[i].at - calls[i - 1].at).count();
            // Only a pause that may beat the longest so far is worth the clock's look.
            if (s <= longest.streamsPart()) continue;
            const Pause pause{s, machine.longestStallWithin(calls[i - 1].at, calls[i].at), i - 1};
            if (pause.streamsPart() > longest.streamsPart()) longest = pause;
        }
        return longest;
    }
    // The calls after the first from `thread` that came from another thread.
    size_t othersAfterFirstFrom(std::thread::id thread, size_t from) const {
        const size_t n = size();
        size_t first = n;
        for (size_t i = from; i < n && first == n; ++i)
            if (calls[i].thread == thread) first = i;
        size_t others = 0;
        for (size_t i = first; i < n; ++i)
            if (calls[i].thread != thread) ++others;
        return others;
    }
    std::string describe(std::thread::id device, size_t from, const MachineClock& machine) const {
        const size_t n = size();
        std::ostringstream out;
        out << n - from << " calls, " << callsFrom(device) << " from the device in all";
        const Pause p = longestPause(from, machine);
        if (p.after + 1 < n) {
            out << "; the longest pause, " << p.seconds << " s, of which the machine stalled the test's clock "
                << p.machineStall << " s, from a call of the "
                << (calls[p.after].thread == device ? "device" : "null output") << " to one of the "
                << (calls[p.after + 1].thread == device ? "device" : "null output");
        }
        return out.str();
    }

    std::atomic<int> overlaps{0};

private:
    struct Call {
        Clock::time_point at;
        std::thread::id thread;
    };
    std::vector<Call> calls;
    std::atomic<size_t> count{0};
    std::atomic<int> inside{0};
};

// Plays the scripted system's running stream on a thread of its own: after
// each start four blocks at once and none for 2 s, then a block every
// 10 ms; while `runaway` is set, blocks as fast as they can be made, as a lost
// server's client asks.
class PacedDevice {
public:
    explicit PacedDevice(ScopedRecordingSound& s) : sound(s), thread([this] { run(); }) {}
    ~PacedDevice() { stop(); }

    // Renders nothing after it returns.
    void stop() {
        stopping = true;
        if (thread.joinable()) thread.join();
    }
    std::thread::id id() const { return thread.get_id(); }

    std::atomic<bool> runaway{false};

private:
    void run() {
        const auto period = std::chrono::microseconds(1000000LL * kBlock / kRate);
        int startsSeen = 0;
        Clock::time_point next;
        while (!stopping) {
            bool running = false;
            int starts = 0;
            {
                std::lock_guard<std::mutex> lock(sound->mutex);
                running = bool(sound->render);
                starts = sound->starts;
            }
            if (!running) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            if (starts != startsSeen) {
                startsSeen = starts;
                for (int i = 0; i < kBlocksAtStart; ++i) sound->renderBlock(kBlock);
                next = Clock::now() + kPauseAfterStart;
            }
            if (!runaway) {
                if (Clock::now() < next) {
                    std::this_thread::sleep_for(std::min<Clock::duration>(next - Clock::now(), period));
                    continue;
                }
                next += period;
            }
            sound->renderBlock(kBlock);
        }
    }

    ScopedRecordingSound& sound;
    std::atomic<bool> stopping{false};
    std::thread thread;
};

void setDevices(ScopedRecordingSound& sound, std::vector<ofSoundDevice> devices) {
    std::lock_guard<std::mutex> lock(sound->mutex);
    sound->devices = std::move(devices);
}

ofSoundStreamSettings streamSettings(const ofSoundDevice* device) {
    return testing_support::makeStreamSettings(kRate, kBlock, device);
}

// Waits until the device has handed the listener `blocks` blocks more.
bool deviceFeeds(const CallLog& log, const PacedDevice& device, size_t blocks) {
    const size_t before = log.callsFrom(device.id());
    return waitUntil([&] { return log.callsFrom(device.id()) >= before + blocks; }, std::chrono::seconds(15));
}

// A test's failover on the scripted system, trying an away device every 50 ms.
class SoundStreamMoveThreads : public ::testing::Test {
protected:
    SoundStreamMoveThreads()
        : failover([this](float*, float*, size_t) { log.onBlock(); }, std::chrono::milliseconds(50)) {
        sound->watchedForFailure = true;
    }
    ~SoundStreamMoveThreads() override {
        // The device's thread first: it may be inside a block of the failover.
        device.stop();
        failover.close();
    }

    // No pause between the listener's calls from the call `from` on longer
    // than allowed, beyond what the machine stalled the test's own clock.
    void expectNoLongPause(const char* move, size_t from) {
        const CallLog::Pause pause = log.longestPause(from, machine);
        std::printf("%s: the pause between blocks longest beyond the machine's stalls %.3f s, of which the "
                    "machine stalled %.3f s\n",
                    move, pause.seconds, pause.machineStall);
        EXPECT_LT(pause.streamsPart(), kLongestPauseAllowed) << describe(from);
    }
    std::string describe(size_t from) const { return log.describe(device.id(), from, machine); }

    // The device listed at the call `from` feeds the listener without a long
    // pause, and alone from its first call on.
    void expectTheDeviceTakesOverInTime(size_t from) {
        ASSERT_TRUE(deviceFeeds(log, device, 50)) << describe(from);
        expectNoLongPause("null output -> device", from);
        EXPECT_EQ(log.othersAfterFirstFrom(device.id(), from), 0u) << describe(from);
        EXPECT_EQ(log.overlaps.load(), 0) << "two threads inside the listener at once";
    }

    MachineClock machine{std::chrono::duration<double>(double(kBlock) / kRate)};
    ScopedRecordingSound sound;
    const ofSoundDevice speakers = makeSoundDevice(0, "Speakers", 2, 0, true);
    CallLog log;
    ofSoundStreamFailover failover;
    PacedDevice device{sound};
};

}  // namespace

// No device at start: the null output plays; the device, once listed, is
// slow to settle. The null output plays on until it does.
TEST_F(SoundStreamMoveThreads, TheNullOutputPlaysOnUntilTheLateDeviceSettles) {
    ofSoundStreamFormat opened;
    ASSERT_TRUE(failover.standInFor(streamSettings(nullptr), opened));
    ASSERT_TRUE(waitUntil([&] { return log.size() >= 20; }, std::chrono::seconds(10)));

    const size_t atListing = log.size();
    setDevices(sound, {speakers});
    expectTheDeviceTakesOverInTime(atListing);
}

// On the device; it is lost (its blocks run away) and the null output takes
// over; it comes back, slow to settle, and takes over again.
TEST_F(SoundStreamMoveThreads, BlocksKeepComingAcrossALossAndAReturn) {
    setDevices(sound, {speakers});
    ofSoundStreamFormat opened;
    ASSERT_TRUE(failover.open(std::make_unique<testing_support::RecordingSoundBackend>(sound.system),
                              streamSettings(&speakers), opened));
    ASSERT_TRUE(deviceFeeds(log, device, 20));

    const size_t atLoss = log.size();
    setDevices(sound, {});
    device.runaway = true;
    ASSERT_TRUE(waitUntil([&] { return failover.isStandingIn(); }, std::chrono::seconds(5)));
    device.runaway = false;
    const size_t standingIn = log.size();
    ASSERT_TRUE(waitUntil([&] { return log.size() >= standingIn + 20; }, std::chrono::seconds(10)));
    expectNoLongPause("device -> null output", atLoss);

    const size_t atReturn = log.size();
    setDevices(sound, {speakers});
    expectTheDeviceTakesOverInTime(atReturn);
    EXPECT_FALSE(failover.isStandingIn());
}
