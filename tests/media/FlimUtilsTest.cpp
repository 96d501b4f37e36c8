/*
 * Exercises ofxFlimUtils, the layer the players use to set up FFmpeg, open inputs and open
 * decoders. It checks that set-up is announced once per process, that error text fits the buffer
 * and that a best-stream decoder opens with frame and slice threads. Failures must leave outputs
 * untouched and log one message naming the media kind. At the process limit a video decoder falls
 * back to the caller's thread. Missing, non-media and URL-like inputs fail or open as files, and a
 * loopback listener confirms that neither a URL nor an HLS playlist reaches the network.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "LogCapture.h"
#include "LoopbackListener.h"
#include "MediaFixtures.h"
#include "ProcessLimit.h"
#include "ofxFlimAudioPlayer.h"
#include "ofxFlimUtils.h"

namespace {

TEST(FlimUtilsDeathTest, SetUpAnnouncesItselfOncePerProcess) {
    // The threadsafe style re-runs the test binary for the child, so the child's first init is
    // truly the process's first, whatever earlier tests did.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A fresh process, so this sees the very first set-up whatever ran before.
    EXPECT_EXIT(
        {
            size_t count = 0;
            {
                testing_support::LogCapture log;
                ofxFlimUtils::init();
                ofxFlimUtils::init();
                {
                    auto first = std::make_unique<ofxFlimAudioPlayer>();
                    auto second = std::make_unique<ofxFlimAudioPlayer>();
                }
                count = log.countExactly(OF_LOG_NOTICE, "Initializing AvCodec");
            }
            _exit(count == 1 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(FlimUtils, ErrorStringGivesFFmpegsTextWithinTheBuffer) {
    EXPECT_EQ(ofxFlimUtils::errorString(AVERROR(ENOENT)), "No such file or directory");
    EXPECT_EQ(ofxFlimUtils::errorString(AVERROR_EOF), "End of file");
    for (int code : {AVERROR_INVALIDDATA, AVERROR(EINVAL), AVERROR_PROTOCOL_NOT_FOUND, -123456})
        EXPECT_LE(ofxFlimUtils::errorString(code).size(), 63u);
}

TEST(FlimUtils, OpenCodecContextOpensTheBestStreamOfAKind) {
    AVFormatContext* input = nullptr;
    ASSERT_EQ(ofxFlimUtils::openInput(&input, media_fixtures::videoOnly()), 0);
    ASSERT_GE(avformat_find_stream_info(input, nullptr), 0);

    // The sentinel -7 would show whether the call wrote the index. Here it must become 0, the only
    // stream in the video-only fixture.
    int index = -7;
    AVCodecContext* decoder = nullptr;
    EXPECT_EQ(ofxFlimUtils::openCodecContext(&index, &decoder, input, AVMEDIA_TYPE_VIDEO), 0);
    EXPECT_EQ(index, 0);
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->codec_type, AVMEDIA_TYPE_VIDEO);
    // Both thread types are requested, so the decoder may use frame and slice threading.
    EXPECT_EQ(decoder->thread_type, FF_THREAD_FRAME | FF_THREAD_SLICE);
    EXPECT_TRUE(avcodec_is_open(decoder));
    avcodec_free_context(&decoder);

    // No audio: the message names the kind, and the outputs stay as they were.
    index = -7;
    int result = 0;
    {
        testing_support::LogCapture log;
        result = ofxFlimUtils::openCodecContext(&index, &decoder, input, AVMEDIA_TYPE_AUDIO);
        // Exactly one log line, so a failure is not reported twice.
        EXPECT_EQ(log.lines().size(), 1u) << log.text();
        EXPECT_TRUE(log.has(OF_LOG_ERROR, "Could not find audio stream in input file")) << log.text();
    }
    EXPECT_LT(result, 0);
    // On failure the index keeps its sentinel and the decoder stays null, so callers can leave
    // their own values in place.
    EXPECT_EQ(index, -7);
    EXPECT_EQ(decoder, nullptr);
    avformat_close_input(&input);
}

// At the process limit a video decoder gets none of its threads: it opens
// without them, on the caller's thread, and decodes the pictures there,
// instead of the footage being refused as having no video stream. Run in a
// child process under a real limit.
TEST(FlimUtils, AVideoDecoderWithoutThreadsOpensOnTheCallersThread) {
    // Where the child's own user can read it.
    testing_support::TempDir readable;
    const std::string footage = readable.file("video-only.mkv");
    // The fixture is copied into a world-readable temporary folder, because the limited child may
    // run as a user who cannot reach the build folder.
    std::filesystem::copy_file(media_fixtures::videoOnly(), footage);
    std::filesystem::permissions(readable.path(), std::filesystem::perms(0755));
    std::filesystem::permissions(footage, std::filesystem::perms(0644));
    const std::string said = testing_support::atTheProcessLimit([&footage] {
        AVFormatContext* input = nullptr;
        if (ofxFlimUtils::openAndProbeInput(&input, footage, nullptr) < 0) return std::string("not probed");
        int index = -1;
        AVCodecContext* decoder = nullptr;
        // Four threads are asked for. Under the limit none can be started, and the expected text
        // says the decoder then reports one thread and still opens.
        const int opened = ofxFlimUtils::openCodecContext(&index, &decoder, input, AVMEDIA_TYPE_VIDEO, 4);
        std::string result = "opened " + std::to_string(opened);
        int pictures = 0;
        if (opened == 0) {
            result += ", threads " + std::to_string(decoder->thread_count);
            AVPacket* packet = av_packet_alloc();
            AVFrame* frame = av_frame_alloc();
            while (av_read_frame(input, packet) >= 0) {
                if (packet->stream_index == index && avcodec_send_packet(decoder, packet) >= 0) {
                    while (avcodec_receive_frame(decoder, frame) >= 0) ++pictures;
                }
                av_packet_unref(packet);
            }
            // A null packet flushes the decoder, so pictures held back for reordering are counted
            // too.
            avcodec_send_packet(decoder, nullptr);
            while (avcodec_receive_frame(decoder, frame) >= 0) ++pictures;
            av_frame_free(&frame);
            av_packet_free(&packet);
            avcodec_free_context(&decoder);
        }
        avformat_close_input(&input);
        return result + ", pictures " + std::to_string(pictures);
    });
    // A failed open or a failed probe would give a different string, so one comparison covers the
    // open, the thread count and the decoding.
    EXPECT_EQ(said, "opened 0, threads 1, pictures 5");  // 0.2 s at 25 per second
}

TEST(FlimUtils, OpenInputFailsCleanlyOnMissingAndForeignInput) {
    testing_support::TempDir dir;
    std::ofstream(dir.file("notes.txt")) << "not a media file at all\n";
    // Port 9 on loopback, a non-media text file and a missing file each exercise a different
    // failure.
    for (const std::string& path : {dir.file("missing.wav"), dir.file("notes.txt"), std::string("http://127.0.0.1:9/x.wav")}) {
        // A non-null placeholder shows that a failed open resets the pointer to null rather than
        // leaving it as it was.
        AVFormatContext* input = reinterpret_cast<AVFormatContext*>(0x1);
        EXPECT_LT(ofxFlimUtils::openInput(&input, path), 0) << path;
        EXPECT_EQ(input, nullptr) << path;
    }
}

TEST(FlimUtils, OpenInputAcceptsNamesThatLookLikeUrls) {
    testing_support::TempDir dir;
    // Colon, hash and question mark would make FFmpeg treat the name as a URL with a protocol,
    // fragment or query. The open must still find the copied WAV file.
    const std::string odd = dir.file("take:1 #2?.wav");
    std::filesystem::copy_file(media_fixtures::stereo48k(), odd);
    AVFormatContext* input = nullptr;
    ASSERT_EQ(ofxFlimUtils::openInput(&input, odd), 0);
    avformat_close_input(&input);
}

using testing_support::LoopbackListener;

std::string writePlaylist(const testing_support::TempDir& dir, int port) {
    const std::string path = dir.file("remote.m3u8");
    // The playlist's only segment points at the listener, so reading it would try an HTTP fetch.
    std::ofstream(path) << "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\nhttp://127.0.0.1:"
                        << port << "/segment.ts\n#EXT-X-ENDLIST\n";
    return path;
}

// Failures are ignored on purpose. Only whether a connection happens matters, and every step that
// might fetch data is driven.
void openAndReadAll(const std::string& path) {
    AVFormatContext* input = nullptr;
    if (ofxFlimUtils::openInput(&input, path) < 0) return;
    avformat_find_stream_info(input, nullptr);
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(input, packet) >= 0) av_packet_unref(packet);
    av_packet_free(&packet);
    avformat_close_input(&input);
}

TEST(FlimUtils, InputNeverReachesTheNetwork) {
    {
        // The check can see a connection when FFmpeg is left to itself.
        LoopbackListener control;
        ASSERT_GT(control.getPort(), 0);
        AVFormatContext* input = nullptr;
        const std::string url = "http://127.0.0.1:" + std::to_string(control.getPort()) + "/x.wav";
        AVDictionary* options = nullptr;
        av_dict_set(&options, "timeout", "200000", 0);
        // Raw avformat_open_input with a short timeout does reach the listener, proving the
        // listener can see a connection.
        if (avformat_open_input(&input, url.c_str(), nullptr, &options) >= 0) avformat_close_input(&input);
        av_dict_free(&options);
        ASSERT_TRUE(control.someoneConnected());
    }
    testing_support::TempDir dir;
    LoopbackListener listener;
    ASSERT_GT(listener.getPort(), 0);
    openAndReadAll("http://127.0.0.1:" + std::to_string(listener.getPort()) + "/x.wav");
    openAndReadAll(writePlaylist(dir, listener.getPort()));
    // Neither the direct URL nor the playlist's segment produced a connection through
    // ofxFlimUtils::openInput.
    EXPECT_FALSE(listener.someoneConnected());
}

}  // namespace
