#include <gtest/gtest.h>

#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "FootageFixtures.h"
#include "ofxFlimPicturePool.h"
#include "ofxFlimUtils.h"

extern "C" {
#include <libavutil/imgutils.h>
}

namespace {

// Every picture of a file's video stream, each as its visible bytes packed
// plane after plane. With a pool of poolSize pictures, the last `held`
// pictures are kept referenced while decoding goes on (as the player's ring
// keeps them), and the pool's owner lets go before the last ones are freed.
std::vector<std::vector<uint8_t>> decodeAll(const std::string& path, int poolSize, size_t held, int* overflows) {
    std::vector<std::vector<uint8_t>> pictures;
    AVFormatContext* input = nullptr;
    EXPECT_EQ(ofxFlimUtils::openInput(&input, path), 0);
    if (!input) return pictures;
    EXPECT_GE(avformat_find_stream_info(input, nullptr), 0);
    int index = -1;
    AVCodecContext* decoder = nullptr;
    EXPECT_EQ(ofxFlimUtils::openCodecContext(&index, &decoder, input, AVMEDIA_TYPE_VIDEO), 0);
    if (!decoder) {
        avformat_close_input(&input);
        return pictures;
    }
    ofxFlimPicturePool* pool = nullptr;
    if (poolSize > 0) {
        pool = ofxFlimPicturePool::create(decoder, poolSize);
        EXPECT_NE(pool, nullptr);
        if (pool) ofxFlimPicturePool::attach(decoder, pool);
    }

    std::deque<AVFrame*> kept;
    AVPacket* packet = av_packet_alloc();
    auto receive = [&] {
        AVFrame* picture = av_frame_alloc();
        while (avcodec_receive_frame(decoder, picture) >= 0) {
            const auto format = static_cast<AVPixelFormat>(picture->format);
            const int size = av_image_get_buffer_size(format, picture->width, picture->height, 1);
            std::vector<uint8_t> bytes(static_cast<size_t>(size));
            av_image_copy_to_buffer(bytes.data(), size, picture->data, picture->linesize, format, picture->width,
                                    picture->height, 1);
            pictures.push_back(std::move(bytes));
            kept.push_back(picture);
            picture = av_frame_alloc();
            if (kept.size() > held) {
                av_frame_free(&kept.front());
                kept.pop_front();
            }
        }
        av_frame_free(&picture);
    };
    while (av_read_frame(input, packet) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(decoder, packet) >= 0) receive();
        av_packet_unref(packet);
    }
    avcodec_send_packet(decoder, nullptr);
    receive();

    if (overflows) *overflows = pool ? pool->overflowCount() : 0;
    avcodec_free_context(&decoder);
    if (pool) pool->release();
    for (AVFrame*& picture : kept) av_frame_free(&picture);
    av_packet_free(&packet);
    avformat_close_input(&input);
    return pictures;
}

struct PoolCase {
    const char* name;
    std::string (*file)();
};
void PrintTo(const PoolCase& poolCase, std::ostream* out) { *out << poolCase.name; }

class PicturePool : public testing::TestWithParam<PoolCase> {};

// Pictures decoded into the pool are those the decoder's own buffers give,
// byte for byte (no plane overlaps another or runs short), also when more are
// held than the pool has and the rest come from the decoder's allocator.
TEST_P(PicturePool, DecodesTheSamePicturesAsTheDecodersOwnBuffers) {
    const std::string path = GetParam().file();
    const auto expected = decodeAll(path, 0, 0, nullptr);
    ASSERT_GE(expected.size(), 5u);

    int overflows = -1;
    const auto roomy = decodeAll(path, 40, 12, &overflows);
    EXPECT_EQ(overflows, 0);
    EXPECT_TRUE(roomy == expected);

    const auto cramped = decodeAll(path, 4, 12, &overflows);
    EXPECT_GT(overflows, 0);
    EXPECT_TRUE(cramped == expected);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PicturePool,
                         testing::Values(PoolCase{"h264_odd_size_444", [] { return footage_fixtures::silent(25, 1); }},
                                         PoolCase{"h264_B_pictures", footage_fixtures::longGop},
                                         PoolCase{"MPEG2", footage_fixtures::mpeg2},
                                         PoolCase{"MPEG4_1080p", footage_fixtures::fullHd}),
                         [](const testing::TestParamInfo<PoolCase>& info) { return std::string(info.param.name); });

}  // namespace
