// The encoding thread of a render: order, bounded buffers, failures, draining.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "EncodeWorker.h"

namespace {

// What the worker wrote, as "p<pts>:<first byte>" and "s<count>:<first sample>".
struct Written {
    // Pictures and sounds in the order the worker wrote them, interleaved.
    std::vector<std::string> items;
};

// Starts the worker with the given number of picture buffers. Writing the picture whose pts equals
// failAtPicture fails; the default of −1 never matches, because every pts here is 0 or more. The
// ASSERT ends only this helper, not the calling test.
void startRecording(EncodeWorker& worker, Written& written, int buffers, int failAtPicture = -1) {
    std::string failure;
    const bool started = worker.start(
        buffers,
        [&written, failAtPicture](const ofPixels& picture, int64_t pts, int64_t) {
            // A slow encoder, so the drawing side runs into the buffer limit.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (pts == failAtPicture) return false;
            written.items.push_back("p" + std::to_string(pts) + ":" + std::to_string(int(picture.getData()[0])));
            return true;
        },
        [&written](const float* samples, int64_t count) {
            written.items.push_back("s" + std::to_string(count) + ":" + std::to_string(int(samples[0])));
            return true;
        },
        failure);
    ASSERT_TRUE(started) << failure;
}

// A 4×2 picture with three channels per pixel; the first byte tags which picture it is.
ofPixels* fill(ofPixels* picture, int value) {
    picture->allocate(4, 2, 3);
    picture->getData()[0] = static_cast<unsigned char>(value);
    return picture;
}

}  // namespace

// Twenty pictures, each followed by a sound, through only two buffers, so the slow encoder forces
// the caller to wait.
TEST(EncodeWorkerThreads, WritesPicturesAndSoundInTheOrderGivenAndDrainsOnStop) {
    EncodeWorker worker;
    Written written;
    startRecording(worker, written, 2);
    std::vector<std::string> expected;
    std::vector<float> sound(6);
    for (int i = 0; i < 20; ++i) {
        ofPixels* picture = worker.takePictureBuffer();
        ASSERT_NE(picture, nullptr);
        ASSERT_TRUE(worker.pushPicture(fill(picture, i), i));
        expected.push_back("p" + std::to_string(i) + ":" + std::to_string(i));
        // The caller reuses its sound buffer at once: the worker has its own copy.
        sound.assign(6, float(100 + i));
        ASSERT_TRUE(worker.pushSound(sound.data(), 6));
        sound.assign(6, -1.0f);
        expected.push_back("s6:" + std::to_string(100 + i));
    }
    // stop() writes everything still queued before it returns, and returns true because every
    // write succeeded.
    EXPECT_TRUE(worker.stop());
    EXPECT_FALSE(worker.isRunning());
    EXPECT_EQ(written.items, expected);
    // Two buffers for a slow encoder: the caller had to wait.
    EXPECT_GT(worker.getWaitTime(), 0.0);
}

// Picture 5 fails to write, so only pictures 0 to 4 are written. Pushing stops being accepted soon
// after, and the loop's cap of 50 bounds the wait.
TEST(EncodeWorkerThreads, AFailureDropsTheRestAndIsReportedToTheCaller) {
    EncodeWorker worker;
    Written written;
    startRecording(worker, written, 3, 5);
    bool refused = false;
    for (int i = 0; i < 50 && !refused; ++i) {
        ofPixels* picture = worker.takePictureBuffer();
        if (!picture || !worker.pushPicture(fill(picture, i), i)) refused = true;
    }
    EXPECT_TRUE(refused);
    EXPECT_TRUE(worker.hasFailed());
    // After a failure, no buffer is handed out, sound is refused, and stop() reports the failure.
    EXPECT_EQ(worker.takePictureBuffer(), nullptr);
    float sample = 1;
    EXPECT_FALSE(worker.pushSound(&sample, 1));
    EXPECT_FALSE(worker.stop());
    ASSERT_EQ(written.items.size(), 5u);
    EXPECT_EQ(written.items.back(), "p4:4");

    // A new start forgets the failure.
    Written again;
    startRecording(worker, again, 1);
    ofPixels* picture = worker.takePictureBuffer();
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(worker.pushPicture(fill(picture, 7), 0));
    // drain() waits until the queued picture has been written while the worker keeps running.
    EXPECT_TRUE(worker.drain());
    EXPECT_EQ(again.items, std::vector<std::string>{"p0:7"});
    EXPECT_TRUE(worker.stop());
}

// Destroying a worker that is still running writes the three queued pictures before it returns.
TEST(EncodeWorkerThreads, DestroyingARunningWorkerWritesWhatIsQueued) {
    Written written;
    {
        EncodeWorker worker;
        startRecording(worker, written, 3);
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(worker.pushPicture(fill(worker.takePictureBuffer(), i), i));
    }
    EXPECT_EQ(written.items.size(), 3u);
}
