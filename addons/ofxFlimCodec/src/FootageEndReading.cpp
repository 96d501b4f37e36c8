#include "FootageEndReading.h"

#include <pthread.h>

void FootageEndReading::start(const FootagePictureStream& stream, const std::function<void()>& beforeReading) {
    if (thread.joinable()) return;
    stopRequested = false;
    finished = false;
    end.reset();
    thread = std::thread([this, stream, beforeReading] {
        if (beforeReading) beforeReading();
        end = FootageProber::readLastPictureEnd(stream, [this] { return stopRequested.load(); });
        finished.store(true, std::memory_order_release);
    });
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
    if (!thread.joinable()) return State::Idle;
    return finished.load(std::memory_order_acquire) ? State::Finished : State::Reading;
}

std::optional<double> FootageEndReading::takeEnd() {
    if (state() != State::Finished) return std::nullopt;
    std::optional<double> found;
    found.swap(end);
    return found;
}
