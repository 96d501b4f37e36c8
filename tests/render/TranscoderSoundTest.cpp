// The sound of MP4 renders: as long as the pictures, and each channel where
// the encoder's layout puts it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "TranscoderFixtures.h"

using namespace transcoder_fixtures;

namespace {

double toDouble(const std::string& text) { return std::atof(text.c_str()); }

// 0.4 s of pictures with two channels in a layout the AAC encoder refuses
// (the downmix pair DL+DR); expressions give each channel's sound.
std::string downmixPair(const std::string& name, const std::string& expressions) {
    return make(name, {"-f", "lavfi", "-i", "testsrc=size=32x24:rate=25:duration=0.4", "-f", "lavfi", "-i",
                       "aevalsrc=exprs='" + expressions + "':s=48000:d=0.4:channel_layout=DL+DR", "-c:v", "ffv1",
                       "-c:a", "pcm_f32le", "-shortest"});
}

double channelRms(const std::vector<float>& samples, size_t channels, size_t channel) {
    double sum = 0;
    size_t count = 0;
    for (size_t i = channel; i < samples.size(); i += channels, ++count) sum += double(samples[i]) * samples[i];
    return count ? std::sqrt(sum / double(count)) : 0.0;
}

}  // namespace

TEST(TranscoderSound, Mp4SoundIsNoShorterThanItsPictures) {
    testing_support::TestWindow window(64, 48);
    ASSERT_TRUE(window.ok());
    testing_support::TempDir out;
    // 2 s of sound is 93.75 AAC frames: the last, partial one must be encoded too.
    for (const std::string& input : {indexed(), silent()}) {
        SCOPED_TRACE(input);
        const std::string path = out.file("sound.mp4");
        PassThroughRender render;
        VideoTranscoder& transcoder = render.transcoder;
        RenderLog& log = render.log;
        ASSERT_TRUE(loadMp4(transcoder, input, path)) << transcoder.getError();
        runRender(transcoder, log);
        const double pictures = toDouble(streamInfo(path, "v:0")["duration"]);
        const size_t channels = size_t(std::atoi(streamInfo(path, "a:0")["channels"].c_str()));
        ASSERT_GT(channels, 0u);
        const double sound = double(decodeFloats(path).size() / channels) / 48000.0;
        EXPECT_GE(sound + 1e-6, pictures) << "sound " << sound << " s under " << pictures << " s of pictures";
    }
}

TEST(TranscoderSound, LayoutTheAacEncoderRefusesKeepsEachChannelInItsPlace) {
    testing_support::TestWindow window(64, 48);
    ASSERT_TRUE(window.ok());
    testing_support::TempDir out;
    struct Case {
        const char* name;
        std::string expressions;
        size_t loud;
    };
    const Case cases[] = {
        {"first", "0.5*sin(2*PI*440*t)|0", 0},
        {"second", "0|0.5*sin(2*PI*440*t)", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = downmixPair(std::string("downmix-") + c.name + ".mov", c.expressions);
        ASSERT_EQ(streamInfo(input, "a:0")["channel_layout"], "downmix");
        const std::string path = out.file("downmix.mp4");
        PassThroughRender render;
        VideoTranscoder& transcoder = render.transcoder;
        RenderLog& log = render.log;
        ASSERT_TRUE(loadMp4(transcoder, input, path)) << transcoder.getError();
        runRender(transcoder, log);
        EXPECT_TRUE(transcoder.getError().empty()) << transcoder.getError();
        auto audio = streamInfo(path, "a:0");
        EXPECT_EQ(audio["codec_name"], "aac");
        ASSERT_EQ(audio["channels"], "2");
        EXPECT_EQ(audio["channel_layout"], "stereo");
        const std::vector<float> sound = decodeFloats(path);
        ASSERT_FALSE(sound.empty());
        // A 0.5 sine has an RMS of 0.35; the other channel stays silent.
        EXPECT_NEAR(channelRms(sound, 2, c.loud), 0.35, 0.05);
        EXPECT_LT(channelRms(sound, 2, 1 - c.loud), 0.01);
    }
}
