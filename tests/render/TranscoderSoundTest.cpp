// The sound of MP4 renders: each channel where the encoder's layout puts it.
// (That it lasts as long as the pictures is checked with the MP4 renders.)
#include <gtest/gtest.h>

#include <cmath>

#include "TranscoderFixtures.h"

using namespace transcoder_fixtures;

namespace {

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

struct LayoutCase : NamedCase {
    std::string expressions;
    size_t loud;
};

const LayoutCase layoutCases[] = {
    {{"First"}, "0.5*sin(2*PI*440*t)|0", 0},
    {{"Second"}, "0|0.5*sin(2*PI*440*t)", 1},
};

}  // namespace

using TranscoderSound = TranscoderCaseTest<LayoutCase>;

TEST_P(TranscoderSound, LayoutTheAacEncoderRefusesKeepsEachChannelInItsPlace) {
    const LayoutCase& c = GetParam();
    const std::string input = downmixPair("downmix-" + c.name + ".mov", c.expressions);
    ASSERT_EQ(streamInfo(input, "a:0")["channel_layout"], "downmix");
    const Rendered r = render(OutputKind::Mp4, input, "downmix.mp4");
    ASSERT_TRUE(r.loaded) << r.loadError;
    EXPECT_TRUE(r.error.empty()) << r.error;
    auto audio = r.probed().audio;
    EXPECT_EQ(audio["codec_name"], "aac");
    ASSERT_EQ(audio["channels"], "2");
    EXPECT_EQ(audio["channel_layout"], "stereo");
    const std::vector<float> sound = decodeFloats(r.path);
    ASSERT_FALSE(sound.empty());
    // A 0.5 sine has an RMS of 0.35; the other channel stays silent.
    EXPECT_NEAR(channelRms(sound, 2, c.loud), 0.35, 0.05);
    EXPECT_LT(channelRms(sound, 2, 1 - c.loud), 0.01);
}

INSTANTIATE_TEST_SUITE_P(Channel, TranscoderSound, ::testing::ValuesIn(layoutCases), CaseName());
