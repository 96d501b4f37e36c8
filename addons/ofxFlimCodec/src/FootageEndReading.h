#pragma once
// Reads where the footage's pictures really end, from the file's start to
// its end, on a thread of its own: for footage whose end the load could not
// read in its bounded time (a raw stream larger than the load reads), so the
// window never waits for it. The owner starts it once the first picture
// shows, asks for the result each frame, and cancels it when the footage goes.
//
// Thread contract:
// - The owner's thread alone calls start, cancel, state and takeEnd.
// - Each reading runs on a detached thread with a record of its own (the
//   stop request, the end, the finished flag), shared with the owner until
//   the owner cancels it or takes its end. The thread reads through an input
//   of its own and touches nothing else of the owner's; it writes `end`
//   once, then sets `finished` (release); the owner reads `end` only after
//   seeing `finished` (acquire).
// - A reading whose thread cannot be started is Finished at once, with no end.
// - cancel never waits: it asks the reading to stop (between packets and in
//   every read of the file, through the input's interrupt) and lets go of
//   its record. A reading sitting in a read the disk does not answer ends
//   when that read returns; its end is never seen, and the next reading
//   has a record of its own.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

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
    // Stops a reading and forgets its result: Idle again, at once.
    void cancel();
    State state() const;
    // Once Finished: the end found, handed out once; none when the file
    // could not be read to its end.
    std::optional<double> takeEnd();

    // Reading threads of every owner that have not ended yet, cancelled ones
    // included (a test waits for a cancelled reading to end).
    static int threadsRunning();

private:
    struct Reading {
        std::atomic<bool> stopRequested{false};
        // Written by the reading thread before it sets finished; the owner's after.
        std::optional<double> end;
        std::atomic<bool> finished{false};
    };
    std::shared_ptr<Reading> reading;  // none while Idle
};
