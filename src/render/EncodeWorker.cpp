/*
 * A producer and consumer share one mutex and one condition variable: the caller takes picture
 * buffers from a free list, fills and queues them, or queues copies of sound blocks, and run()
 * pops items in order and writes them with the lock released. Written buffers go back to the free
 * list and sound vectors to a spare list for reuse. The writing flag lets drain see an item that
 * has been popped but not yet written. Each blocking wait of the caller goes through waitFor,
 * which adds the time blocked to waitTime.
 */
#include "EncodeWorker.h"

#include <algorithm>
#include <chrono>

#include "ofThreadStart.h"

namespace {

// Sound blocks are small and come a few per picture; this only stops a file
// that holds long stretches of sound alone from queueing without end.
constexpr size_t kMaxQueuedItems = 64;

}  // namespace

// stop() drains first, so whatever is queued is still written before the thread ends.
EncodeWorker::~EncodeWorker() { stop(); }

bool EncodeWorker::start(int pictureBuffers, PictureWriter pictureWriter, SoundWriter soundWriter,
                         std::string& failure) {
    // A running thread is drained and joined before the writers and buffers it uses are replaced.
    stop();
    writePicture = std::move(pictureWriter);
    writeSound = std::move(soundWriter);
    // At least one buffer, e.g. 0 asked gives 1, so takePictureBuffer has something to wait for;
    // resize keeps buffers from an earlier start and only new slots are created below.
    pictures.resize(size_t(std::max(pictureBuffers, 1)));
    freePictures.clear();
    for (auto& picture : pictures) {
        if (!picture) picture = std::make_unique<ofPixels>();
        freePictures.push_back(picture.get());
    }
    queue.clear();
    writing = stopping = failed = false;
    waitTime = 0;
    return ofStartThread(thread, "encoder", [this] { run(); }, failure);
}

void EncodeWorker::waitFor(std::unique_lock<std::mutex>& lock, const std::function<bool()>& ready) {
    // Returning at once when ready means waitTime counts only time actually blocked.
    if (ready()) return;
    const auto started = std::chrono::steady_clock::now();
    changed.wait(lock, ready);
    waitTime += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

ofPixels* EncodeWorker::takePictureBuffer() {
    std::unique_lock<std::mutex> lock(mutex);
    // Without a thread nothing would ever free a buffer, so this returns null instead of waiting.
    if (!thread.joinable()) return nullptr;
    waitFor(lock, [this] { return failed || !freePictures.empty(); });
    if (failed) return nullptr;
    ofPixels* buffer = freePictures.back();
    freePictures.pop_back();
    return buffer;
}

void EncodeWorker::returnPictureBuffer(ofPixels* buffer) {
    std::lock_guard<std::mutex> lock(mutex);
    if (buffer) freePictures.push_back(buffer);
}

bool EncodeWorker::pushPicture(ofPixels* buffer, int64_t pts, int64_t duration) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (failed || !thread.joinable()) {
            // The buffer goes back to the free list even when refused, so the set of buffers never
            // shrinks.
            if (buffer) freePictures.push_back(buffer);
            return false;
        }
        Item item;
        item.picture = buffer;
        item.pts = pts;
        item.duration = duration;
        queue.push_back(std::move(item));
    }
    changed.notify_all();
    return true;
}

bool EncodeWorker::pushSound(const float* samples, int64_t count) {
    // An empty block queues nothing and only reports whether a writer has failed.
    if (count <= 0) return !hasFailed();
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (!thread.joinable()) return false;
        // Sound is bounded by queue length, pictures by the number of buffers.
        waitFor(lock, [this] { return failed || queue.size() < kMaxQueuedItems; });
        if (failed) return false;
        Item item;
        // A spare vector's capacity is reused, so assign usually copies without allocating.
        if (!spareSound.empty()) {
            item.sound = std::move(spareSound.back());
            spareSound.pop_back();
        }
        item.sound.assign(samples, samples + count);
        queue.push_back(std::move(item));
    }
    changed.notify_all();
    return true;
}

bool EncodeWorker::drain() {
    std::unique_lock<std::mutex> lock(mutex);
    if (!thread.joinable()) return !failed;
    // The queue alone is not enough: the item just popped leaves it empty while its write is still
    // running.
    waitFor(lock, [this] { return queue.empty() && !writing; });
    return !failed;
}

bool EncodeWorker::stop() {
    if (!thread.joinable()) return !failed;
    const bool ok = drain();
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Set only after draining, so run() ends on an empty queue.
        stopping = true;
    }
    changed.notify_all();
    thread.join();
    return ok;
}

bool EncodeWorker::hasFailed() const {
    std::lock_guard<std::mutex> lock(mutex);
    return failed;
}

void EncodeWorker::run() {
    std::unique_lock<std::mutex> lock(mutex);
    while (true) {
        changed.wait(lock, [this] { return stopping || !queue.empty(); });
        // With stopping set but items still queued, the loop keeps writing them; it ends only when
        // the queue is empty.
        if (queue.empty()) return;
        Item item = std::move(queue.front());
        queue.pop_front();
        // After a failure the rest is dropped: the output is beyond repair.
        const bool skip = failed;
        writing = true;
        // Unlocked so the caller can take buffers and queue items while this item is written.
        lock.unlock();
        bool ok = true;
        if (!skip) {
            ok = item.picture ? writePicture(*item.picture, item.pts, item.duration)
                              : writeSound(item.sound.data(), int64_t(item.sound.size()));
        }
        lock.lock();
        writing = false;
        if (!ok) failed = true;
        // Returning the buffer and notifying wakes takePictureBuffer, pushSound and drain,
        // whichever is waiting.
        if (item.picture) freePictures.push_back(item.picture);
        else spareSound.push_back(std::move(item.sound));
        changed.notify_all();
    }
}
