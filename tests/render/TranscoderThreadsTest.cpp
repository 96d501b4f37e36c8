// Renders whose pictures and sound are encoded on the transcoder's worker
// thread while the next frame is drawn (run under ThreadSanitizer too).
#include <gtest/gtest.h>

#include "TranscoderFixtures.h"

using namespace transcoder_fixtures;

using TranscoderThreads = TranscoderTest;

TEST_F(TranscoderThreads, EncodedSoundIsWhatTheCallbackLeftAndEveryPictureArrives) {
    const std::string input = indexed();
    const std::string path = file("negated.mov");
    VideoTranscoder transcoder;
    transcoder.withAlpha = false;
    int frames = 0;
    transcoder.setup(
        [&frames](VideoTranscoder::Clock, ofFbo& fbo, ofTexture& frame, VideoTranscoder&) {
            ++frames;
            ofSetColor(255);
            frame.draw(0, 0, fbo.getWidth(), fbo.getHeight());
        },
        // The transcoder reuses this block for the next one while the worker
        // may still be behind: what is encoded must be this call's result.
        [](VideoTranscoder::Clock, float* samples, int count, int channels, VideoTranscoder&) {
            for (int i = 0; i < count * channels; ++i) samples[i] = -samples[i];
        });
    ASSERT_TRUE(loadMov(transcoder, input, path)) << transcoder.getError();
    double lastEncoding = 0;
    while (transcoder.isLoaded()) {
        transcoder.nextPacket();
        // Stage times may be read while the worker adds to them.
        const double encoding = transcoder.getStageTimes().encoding;
        EXPECT_GE(encoding, lastEncoding);
        lastEncoding = encoding;
    }
    EXPECT_TRUE(transcoder.getError().empty()) << transcoder.getError();
    EXPECT_EQ(frames, 50);
    EXPECT_GT(transcoder.getStageTimes().encoding, 0.0);

    EXPECT_EQ(probeAll(path).videoPackets.size(), 50u);
    const Decoded decoded = decodeOutput(path);
    const std::string& rgb = decoded.rgb;
    for (int n : {0, 17, 49}) {
        const RgbPixel p = pixelAt(rgb, 64, 48, n, 10, 5);
        EXPECT_EQ(p.r, (8 * n) % 256) << "frame " << n;
        EXPECT_EQ(p.g, 200) << "frame " << n;
    }
    const std::vector<float>& source = footageFloats(input);
    const std::vector<float>& written = decoded.sound;
    ASSERT_EQ(written.size(), source.size());
    size_t mismatches = 0;
    for (size_t i = 0; i < source.size(); ++i)
        if (written[i] != -source[i]) ++mismatches;
    EXPECT_EQ(mismatches, 0u);
}

TEST_F(TranscoderThreads, CancelAndReloadWhilePicturesAreQueued) {
    const std::string input = indexed();
    VideoTranscoder transcoder;
    transcoder.withAlpha = false;
    RenderLog log;
    installPassThrough(transcoder, log);
    const std::string first = file("first.mp4");
    ASSERT_TRUE(loadMp4(transcoder, input, first));
    runRender(transcoder, log, 7);
    EXPECT_EQ(log.frames.size(), 7u);
    // A new render right after the cancel; the first file is complete and closed.
    const std::string second = file("second.mov");
    ASSERT_TRUE(loadMov(transcoder, input, second)) << transcoder.getError();
    EXPECT_TRUE(playsCleanly(first));
    EXPECT_EQ(perItem(first, "v:0", "packet", "flags").size(), 7u);
    for (int i = 0; i < 30 && transcoder.isLoaded(); ++i) transcoder.nextPacket();
    // Destroyed while running: the output so far is closed properly.
}
