/*
 * Keeps a fixed set of equal-sized picture slots in one huge-page-aligned block and lends them to
 * a video decoder through get_buffer2. create sizes a slot from the decoder's coded size with
 * layoutFor and fills freeSlots; attach points the decoder's opaque and get_buffer2 at the pool.
 * getBuffer lays each picture out in a free slot, using FFmpeg's default allocator when none fits.
 * giveBack returns the slot when the picture's buffer is freed. users counts the owner plus each
 * lent slot, and the pool deletes itself once release and every giveBack bring it to zero.
 */
#include "ofxFlimPicturePool.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

namespace {

// Alignment and padding at least as large as any the decoders' SIMD code needs.
constexpr size_t planeAlign = 64;
// Bytes kept past each plane: 16 of slack plus room to round the plane up to the alignment.
constexpr size_t planePadding = 16 + planeAlign - 1;
// Huge pages fault in 512 times fewer steps when the block is first touched.
constexpr size_t hugePage = size_t{2} << 20;

// Rounds up to a multiple: alignUp(1080, 64) = 1088.
size_t alignUp(size_t value, size_t alignment) { return (value + alignment - 1) / alignment * alignment; }

bool poolable(AVPixelFormat format) {
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    // Palette, hardware and bitstream formats don't lie as plain planes in one buffer.
    return descriptor && !(descriptor->flags & (AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BITSTREAM));
}

}  // namespace

ofxFlimPicturePool* ofxFlimPicturePool::create(const AVCodecContext* decoder, int count) {
    auto* pool = new ofxFlimPicturePool();
    pool->format = decoder->pix_fmt;
    // Codecs that can't decode into buffers of ours, and formats with a
    // palette, keep the decoder's own allocator.
    if (count <= 0 || !(decoder->codec->capabilities & AV_CODEC_CAP_DR1) || !poolable(pool->format)) return pool;

    // Decoders ask for the coded size, which may exceed the shown one.
    const int width = static_cast<int>(alignUp(static_cast<size_t>(std::max(decoder->width, decoder->coded_width)), 64));
    const int height =
        static_cast<int>(alignUp(static_cast<size_t>(std::max(decoder->height, decoder->coded_height)), 64));
    Layout layout;
    // When no layout can be found, the pool has no slots (slotSize 0) and getBuffer passes every
    // picture to the default allocator.
    if (!layoutFor(decoder, pool->format, width, height, layout)) return pool;
    pool->slotSize = alignUp(layout.size, planeAlign);
    // Whole huge pages, since aligned_alloc takes a size that is a multiple of the alignment.
    pool->memorySize = alignUp(pool->slotSize * static_cast<size_t>(count), hugePage);
    pool->memory = static_cast<uint8_t*>(std::aligned_alloc(hugePage, pool->memorySize));
    if (!pool->memory) {
        delete pool;
        return nullptr;
    }
    madvise(pool->memory, pool->memorySize, MADV_HUGEPAGE);  // only advice; fine if refused
    std::memset(pool->memory, 0, std::min(pool->memorySize, touchBudget));
    // Handed out from the start of the block, where the memory is touched.
    for (int i = count - 1; i >= 0; --i) pool->freeSlots.push_back(pool->memory + pool->slotSize * static_cast<size_t>(i));
    return pool;
}

void ofxFlimPicturePool::attach(AVCodecContext* decoder, ofxFlimPicturePool* pool) {
    decoder->opaque = pool;
    decoder->get_buffer2 = &ofxFlimPicturePool::getBuffer;
}

ofxFlimPicturePool::~ofxFlimPicturePool() { std::free(memory); }

void ofxFlimPicturePool::release() { drop(); }

void ofxFlimPicturePool::drop() {
    // The last drop, from release or the last giveBack, frees the pool.
    if (--users == 0) delete this;
}

uint8_t* ofxFlimPicturePool::take() {
    std::lock_guard<std::mutex> lock(freeMutex);
    if (freeSlots.empty()) return nullptr;
    uint8_t* slot = freeSlots.back();
    freeSlots.pop_back();
    return slot;
}

// Called by FFmpeg when the last reference to a lent slot's buffer goes, possibly on another
// thread.
void ofxFlimPicturePool::giveBack(void* opaque, uint8_t* data) {
    auto* pool = static_cast<ofxFlimPicturePool*>(opaque);
    {
        std::lock_guard<std::mutex> lock(pool->freeMutex);
        pool->freeSlots.push_back(data);
    }
    pool->drop();
}

bool ofxFlimPicturePool::layoutFor(const AVCodecContext* decoder, AVPixelFormat format, int width, int height,
                                   Layout& layout) {
    int alignedWidth = width, alignedHeight = height;
    int strideAlign[AV_NUM_DATA_POINTERS];
    avcodec_align_dimensions2(const_cast<AVCodecContext*>(decoder), &alignedWidth, &alignedHeight, strideAlign);
    // Widen until every plane's line length is aligned, keeping the planes'
    // line lengths in their natural ratio.
    bool unaligned = true;
    for (int tries = 0; unaligned && tries < 16; ++tries) {
        if (av_image_fill_linesizes(layout.linesize, format, alignedWidth) < 0) return false;
        // Adds the lowest set bit, doubling the alignment each try: 1000 (lowest bit 8) becomes
        // 1008, then 1024.
        alignedWidth += alignedWidth & ~(alignedWidth - 1);
        unaligned = false;
        // Only planes the decoder sets a stride alignment for are checked; after 16 widenings the
        // layout is refused.
        for (int i = 0; i < 4; ++i) unaligned |= strideAlign[i] > 0 && layout.linesize[i] % strideAlign[i] != 0;
    }
    if (unaligned) return false;
    ptrdiff_t linesizes[4];
    for (int i = 0; i < 4; ++i) linesizes[i] = layout.linesize[i];
    size_t planeSizes[4];
    if (av_image_fill_plane_sizes(planeSizes, format, alignedHeight, linesizes) < 0) return false;
    layout.size = 0;
    for (int i = 0; i < 4; ++i) {
        layout.offset[i] = layout.size;
        // Each plane starts on a 64-byte boundary and carries its own padding.
        if (planeSizes[i]) layout.size += alignUp(planeSizes[i] + planePadding, planeAlign);
    }
    return layout.size > 0;
}

int ofxFlimPicturePool::getBuffer(AVCodecContext* decoder, AVFrame* picture, int flags) {
    auto* pool = static_cast<ofxFlimPicturePool*>(decoder->opaque);
    Layout layout;
    uint8_t* slot = nullptr;
    // Only a picture of the pool's format whose layout fits a slot is pooled.
    if (pool && pool->slotSize > 0 && picture->format == pool->format &&
        layoutFor(decoder, pool->format, picture->width, picture->height, layout) && layout.size <= pool->slotSize)
        slot = pool->take();
    if (!slot) {
        // Counted only for a pool that has slots.
        if (pool && pool->slotSize > 0) ++pool->overflows;
        return avcodec_default_get_buffer2(decoder, picture, flags);
    }
    // The buffer's free callback returns the slot to this pool.
    picture->buf[0] = av_buffer_create(slot, pool->slotSize, &ofxFlimPicturePool::giveBack, pool, 0);
    if (!picture->buf[0]) {
        // The slot goes back without a drop, since users was not yet raised for it.
        std::lock_guard<std::mutex> lock(pool->freeMutex);
        pool->freeSlots.push_back(slot);
        return AVERROR(ENOMEM);
    }
    // Each lent slot holds a reference on the pool until giveBack drops it.
    ++pool->users;
    for (int i = 0; i < AV_NUM_DATA_POINTERS; ++i) {
        const bool plane = i < 4 && layout.linesize[i] > 0;
        picture->data[i] = plane ? slot + layout.offset[i] : nullptr;
        picture->linesize[i] = plane ? layout.linesize[i] : 0;
    }
    picture->extended_data = picture->data;
    return 0;
}
