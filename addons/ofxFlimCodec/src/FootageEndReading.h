#pragma once
// Reads where the footage's pictures really end, from the file's start to
// its end, on a thread of its own: for footage whose end the load could not
// read in its bounded time (a raw stream larger than the load reads), so the
// window never waits for it. The owner starts it once the first picture
// shows, asks for the result each frame, and cancels it when the footage goes.
//
// Thread contract:
// - The owner's thread alone calls start, cancel, state and takeEnd.
// - The reading thread reads through an input of its own and touches
//   nothing of the owner's; it writes `end` once, then sets `finished`
//   (release); the owner reads `end` only after seeing `finished` (acquire).
// - A reading whose thread cannot be started is Finished at once, with no end.
// - cancel sets `stopRequested`, which the reading asks between packets, and
//   joins: it returns within one packet's read (milliseconds).
#include <atomic>
#include <functional>
#include <optional>
#include <thread>

#include "FootageProber.h"

class FootageEndReading {
public:
    enum class State { Idle, Reading, Finished };

    FootageEndReading() = default;
    ~FootageEndReading() { cancel(); }
    FootageEndReading(const FootageEndReading&) = delete;
    FootageEndReading& operator=(const FootageEndReading&) = delete;

    // Starts reading (from Idle only; a second start is ignored). Without a
    // thread to read on (the process limit), Finished at once with no end.
    // beforeReading, when set, runs first on the reading thread (a test
    // holds the reading back there).
    void start(const FootagePictureStream& stream, const std::function<void()>& beforeReading = nullptr);
    // Stops a reading and forgets its result: Idle again.
    void cancel();
    State state() const;
    // Once Finished: the end found, handed out once; none when the file
    // could not be read to its end.
    std::optional<double> takeEnd();

private:
    std::thread thread;
    // --- Set by the owner, read by the reading thread.
    std::atomic<bool> stopRequested{false};
    // --- Written by the reading thread before it sets finished; the owner's after.
    std::optional<double> end;
    std::atomic<bool> finished{false};
};
