#include "FootageEndReading.h"

#include <pthread.h>

#include <string>

#include "ofLog.h"
#include "ofThreadStart.h"

void FootageEndReading::start(const FootagePictureStream& stream, const std::function<void()>& beforeReading) {
    if (thread.joinable() || finished) return;
    stopRequested = false;
    end.reset();
    std::string failure;
    const bool started = ofStartThread(thread, "footage end reading", [this, stream, beforeReading] {
        if (beforeReading) beforeReading();
        end = FootageProber::readLastPictureEnd(stream, [this] { return stopRequested.load(); });
        finished.store(true, std::memory_order_release);
    }, failure);
    if (!started) {
        // At the process limit: the guess stays, as for a file unreadable to
        // its end, and a render reads on past it.
        ofLogWarning("FootageEndReading") << failure;
        finished.store(true, std::memory_order_release);
        return;
    }
    // Named for profilers.
    pthread_setname_np(thread.native_handle(), "footage-end");
}

void FootageEndReading::cancel() {
    stopRequested = true;
    if (thread.joinable()) thread.join();
    stopRequested = false;
    finished = false;
    end.reset();
}

FootageEndReading::State FootageEndReading::state() const {
    if (finished.load(std::memory_order_acquire)) return State::Finished;
    return thread.joinable() ? State::Reading : State::Idle;
}

std::optional<double> FootageEndReading::takeEnd() {
    if (state() != State::Finished) return std::nullopt;
    std::optional<double> found;
    found.swap(end);
    return found;
}
