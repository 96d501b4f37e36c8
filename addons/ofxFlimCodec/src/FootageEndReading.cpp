#include "FootageEndReading.h"

#include <pthread.h>

#include <string>
#include <thread>

#include "ofLog.h"
#include "ofThreadStart.h"

namespace {

std::atomic<int> runningThreads{0};

}  // namespace

void FootageEndReading::start(const FootagePictureStream& stream, const std::function<void()>& beforeReading) {
    if (reading) return;
    reading = std::make_shared<Reading>();
    std::shared_ptr<Reading> record = reading;
    std::string failure;
    std::thread thread;
    ++runningThreads;
    const bool started = ofStartThread(thread, "footage end reading", [record, stream, beforeReading] {
        if (beforeReading) beforeReading();
        record->end = FootageProber::readLastPictureEnd(stream, [&record] { return record->stopRequested.load(); });
        record->finished.store(true, std::memory_order_release);
        --runningThreads;
    }, failure);
    if (!started) {
        --runningThreads;
        // At the process limit: the guess stays, as for a file unreadable to
        // its end, and a render reads on past it.
        ofLogWarning("FootageEndReading") << failure;
        reading->finished.store(true, std::memory_order_release);
        return;
    }
    // Named for profilers.
    pthread_setname_np(thread.native_handle(), "footage-end");
    // Nobody waits for it: a read the disk holds must hold no one else.
    thread.detach();
}

void FootageEndReading::cancel() {
    if (reading) reading->stopRequested = true;
    reading.reset();
}

FootageEndReading::State FootageEndReading::state() const {
    if (!reading) return State::Idle;
    return reading->finished.load(std::memory_order_acquire) ? State::Finished : State::Reading;
}

std::optional<double> FootageEndReading::takeEnd() {
    if (state() != State::Finished) return std::nullopt;
    std::optional<double> found;
    found.swap(reading->end);
    return found;
}

int FootageEndReading::threadsRunning() { return runningThreads.load(); }
