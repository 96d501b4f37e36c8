#pragma once
// Picture buffers for a video decoder, all of one size, carved from one block
// of memory that is allocated and touched up front. The decoder draws its
// pictures from here (as its get_buffer2), and the player's ring keeps them by
// reference instead of copying them: a picture goes back to the pool when its
// last reference goes, and the next one is decoded straight into it. Touching
// the memory at creation spares playback the page faults of fresh memory,
// which cost more than the decoding itself while a ring of a second of
// pictures fills for the first time.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

class ofxFlimPicturePool {
public:
    // Memory touched at creation at most; beyond it pages are left to fault
    // in when first decoded into (a crafted header can ask for gigabytes).
    static constexpr size_t touchBudget = size_t{1} << 30;

    // A pool of count pictures of the decoder's pixel format and size, or
    // null when the memory can't be had. Install it with attach.
    static ofxFlimPicturePool* create(const AVCodecContext* decoder, int count);

    // Makes the decoder take its pictures from pool (freed by release).
    static void attach(AVCodecContext* decoder, ofxFlimPicturePool* pool);

    // The owner lets go; the memory goes once no picture refers to it any more.
    void release();

    // Pictures handed out by the decoder's own allocator because the pool was
    // empty or the picture didn't fit (a size or format change).
    int overflowCount() const { return overflows; }

    ofxFlimPicturePool(const ofxFlimPicturePool&) = delete;
    ofxFlimPicturePool& operator=(const ofxFlimPicturePool&) = delete;

private:
    struct Layout {
        int linesize[4] = {0, 0, 0, 0};
        size_t offset[4] = {0, 0, 0, 0};
        size_t size = 0;
    };

    ofxFlimPicturePool() = default;
    ~ofxFlimPicturePool();

    // Where the planes of a width x height picture lie in one buffer, padded
    // and aligned as the decoder's own allocator would.
    static bool layoutFor(const AVCodecContext* decoder, AVPixelFormat format, int width, int height,
                          Layout& layout);
    static int getBuffer(AVCodecContext* decoder, AVFrame* picture, int flags);
    static void giveBack(void* pool, uint8_t* data);
    uint8_t* take();
    void drop();

    AVPixelFormat format = AV_PIX_FMT_NONE;
    size_t slotSize = 0;
    uint8_t* memory = nullptr;
    size_t memorySize = 0;
    std::mutex freeMutex;  // buffers come back on whichever thread drops the last reference
    std::vector<uint8_t*> freeSlots;
    std::atomic<int> users{1};  // the owner plus every picture handed out
    std::atomic<int> overflows{0};
};
