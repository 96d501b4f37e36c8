#pragma once
// Writes a render's pictures and sound blocks on a thread of its own, in the
// order they were handed over, while the caller draws and reads back the next
// frame. A fixed set of picture buffers bounds the queue: when the encoder
// falls behind, the caller waits for a buffer instead of piling up frames.
//
// Every call except the writers runs on the caller's thread. After a writer
// fails, the rest of the queue is dropped and every call reports the failure.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ofPixels.h"

class EncodeWorker {
public:
    using PictureWriter = std::function<bool(const ofPixels& picture, int64_t pts, int64_t duration)>;
    using SoundWriter = std::function<bool(const float* samples, int64_t count)>;

    EncodeWorker() = default;
    // Writes what is queued, then ends the thread.
    ~EncodeWorker();
    EncodeWorker(const EncodeWorker&) = delete;
    EncodeWorker& operator=(const EncodeWorker&) = delete;

    // False, with `failure` saying why, when the thread cannot start; nothing
    // is then taken or queued.
    bool start(int pictureBuffers, PictureWriter writePicture, SoundWriter writeSound, std::string& failure);
    bool isRunning() const { return thread.joinable(); }

    // A buffer to read the next picture into; waits while every buffer is
    // queued. Null after a failure. Give it back with pushPicture.
    ofPixels* takePictureBuffer();
    // Gives a buffer from takePictureBuffer back unused.
    void returnPictureBuffer(ofPixels* buffer);
    // Queues a buffer from takePictureBuffer with its time and duration (the
    // writer's units); false after a failure.
    bool pushPicture(ofPixels* buffer, int64_t pts, int64_t duration = 0);
    // Queues a copy of count floats; false after a failure.
    bool pushSound(const float* samples, int64_t count);
    // Waits until everything queued is written; false after a failure.
    bool drain();
    // Drains and ends the thread; returns what drain returned.
    bool stop();
    bool hasFailed() const;
    // Seconds the caller spent waiting for a free buffer or room in the queue.
    double getWaitTime() const { return waitTime; }

private:
    struct Item {
        ofPixels* picture = nullptr;
        int64_t pts = 0;
        int64_t duration = 0;
        std::vector<float> sound;
    };
    void run();
    void waitFor(std::unique_lock<std::mutex>& lock, const std::function<bool()>& ready);

    PictureWriter writePicture;
    SoundWriter writeSound;
    std::vector<std::unique_ptr<ofPixels>> pictures;
    std::vector<ofPixels*> freePictures;
    std::vector<std::vector<float>> spareSound;
    std::deque<Item> queue;
    bool writing = false;
    bool stopping = false;
    bool failed = false;
    double waitTime = 0;
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::thread thread;
};
