// The footage side of a render on its own: which pictures and sound blocks a
// time window lets through, at which times and with what in them.
#include <gtest/gtest.h>

#include <cmath>

#include "TranscoderFailures.h"
#include "TranscoderFixtures.h"
#include "TranscoderSource.h"

using namespace transcoder_fixtures;

namespace {

struct Delivered {
    std::vector<double> pictureTimes;
    std::vector<int> topRed, topGreen, bottomGreen;  // at x = 10 of the top and bottom rows
    std::vector<SoundBlock> blocks;
    std::vector<float> firstSamples;  // of the first block
    std::vector<float> progress;
    bool ended = false;
};

// Steps the source as a render would until the window is passed or the file ends.
Delivered drain(TranscoderSource& source, int height) {
    Delivered seen;
    for (int i = 0; i < 10000 && !source.windowPassed(); ++i) {
        DecodedPicture picture;
        SoundBlock sound;
        const TranscoderSource::Event event = source.next(picture, sound);
        seen.progress.push_back(source.progress());
        if (event == TranscoderSource::Event::Picture) {
            seen.pictureTimes.push_back(picture.time);
            // BGRA, the bottom row first.
            const uint8_t* top = picture.bgra + ptrdiff_t(height - 1) * picture.rowBytes + 10 * 4;
            const uint8_t* bottom = picture.bgra + 10 * 4;
            seen.topRed.push_back(top[2]);
            seen.topGreen.push_back(top[1]);
            seen.bottomGreen.push_back(bottom[1]);
        } else if (event == TranscoderSource::Event::Sound) {
            if (seen.blocks.empty()) seen.firstSamples.assign(sound.samples, sound.samples + 2 * sound.frames);
            seen.blocks.push_back(sound);
        } else if (event == TranscoderSource::Event::Ended) {
            seen.ended = true;
            break;
        } else {
            EXPECT_NE(event, TranscoderSource::Event::Failed) << "step " << i;
            EXPECT_NE(event, TranscoderSource::Event::Lost) << "step " << i;
        }
    }
    return seen;
}

}  // namespace

TEST(TranscoderSource, WindowLetsThroughItsPicturesAndSoundUpToTheLastPicturesEnd) {
    const std::string input = indexed();  // 25 fps, frame n red 8n, 48 kHz stereo float
    TranscoderFailures failures;
    TranscoderSource source(failures);
    ASSERT_TRUE(source.open(input, true, 0.4, 0.8)) << failures.first();
    const SourceInfo info = source.info();
    EXPECT_EQ(info.width, 64);
    EXPECT_EQ(info.height, 48);
    EXPECT_DOUBLE_EQ(info.origin, 0.4);
    ASSERT_TRUE(info.hasSound);
    EXPECT_EQ(info.soundRate, 48000);
    AVChannelLayout stereo{};
    av_channel_layout_default(&stereo, 2);
    SoundFormat format;
    format.present = true;
    format.rate = 48000;
    format.channels = 2;
    format.layout = &stereo;
    source.setSoundFormat(format);

    const Delivered seen = drain(source, info.height);
    EXPECT_TRUE(source.windowPassed());
    EXPECT_FALSE(seen.ended);
    // Pictures at 0.40 s to 0.80 s, both ends inside: frames 10 to 20.
    ASSERT_EQ(seen.pictureTimes.size(), 11u);
    for (size_t i = 0; i < seen.pictureTimes.size(); ++i) {
        const int n = 10 + int(i);
        EXPECT_NEAR(seen.pictureTimes[i], n / 25.0, 1e-9) << "picture " << i;
        EXPECT_EQ(seen.topRed[i], (8 * n) % 256) << "picture " << i;
        EXPECT_EQ(seen.topGreen[i], 200) << "picture " << i;
        EXPECT_EQ(seen.bottomGreen[i], 40) << "picture " << i;
    }

    // Sound starts at the window's start exactly, cut inside its block, and
    // may run to the end of the last picture: 0.84 s.
    ASSERT_FALSE(seen.blocks.empty());
    EXPECT_NEAR(seen.blocks.front().time, 0.4, 1e-9);
    EXPECT_EQ(seen.blocks.front().position, 0);
    for (const SoundBlock& block : seen.blocks) {
        EXPECT_EQ(block.limit, std::llround((0.84 - 0.4) * 48000));
    }
    int64_t frames = 0;
    for (const SoundBlock& block : seen.blocks) frames += block.frames;
    EXPECT_GE(frames, std::llround((0.84 - 0.4) * 48000));
    const std::vector<float> footage = decodeFloats(input);
    ASSERT_GE(footage.size(), size_t(19200 + 64) * 2);
    for (size_t i = 0; i < 128; ++i) EXPECT_FLOAT_EQ(seen.firstSamples[i], footage[19200 * 2 + i]) << "sample " << i;

    // The bar never moves back and is full once both streams passed the window.
    for (size_t i = 1; i < seen.progress.size(); ++i) EXPECT_GE(seen.progress[i], seen.progress[i - 1]);
    EXPECT_FLOAT_EQ(seen.progress.back(), 1.0f);
    EXPECT_TRUE(failures.first().empty()) << failures.first();
}

TEST(TranscoderSource, TimesKeepRisingWhereJoinedFilesStartAgain) {
    const std::string input = joinedTs();  // 1.44 s to 2.40 s twice
    const size_t decodable = perItem(input, "v:0", "frame", "best_effort_timestamp_time").size();
    ASSERT_EQ(decodable, 50u);
    TranscoderFailures failures;
    TranscoderSource source(failures);
    ASSERT_TRUE(source.open(input, false, -1, -1)) << failures.first();
    EXPECT_FALSE(source.hasSound());
    const Delivered seen = drain(source, 24);
    EXPECT_TRUE(seen.ended);
    ASSERT_EQ(seen.pictureTimes.size(), decodable);
    for (size_t i = 1; i < seen.pictureTimes.size(); ++i)
        EXPECT_NEAR(seen.pictureTimes[i] - seen.pictureTimes[i - 1], 0.04, 1e-6) << "picture " << i;
    EXPECT_NEAR(source.lastPictureEnd() - seen.pictureTimes.front(), 2.0, 1e-6);
}

TEST(TranscoderSource, FootageWithoutPicturesIsRefusedNamingTheFile) {
    const std::string input = make("tone-only.wav", {"-f", "lavfi", "-i", "sine=f=440:d=0.2", "-c:a", "pcm_s16le"});
    TranscoderFailures failures;
    TranscoderSource source(failures);
    EXPECT_FALSE(source.open(input, true, -1, -1));
    EXPECT_FALSE(source.isOpen());
    const std::string error = failures.first();
    EXPECT_EQ(error.rfind("Could not find a video stream", 0), 0u) << error;
    EXPECT_NE(error.find(input), std::string::npos) << error;
}
