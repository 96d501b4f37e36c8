#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VideoPlayerSupport.h"

using player_support::ManualPlayer;
using player_support::shownPicture;

namespace {

// Containers and codecs footage comes in, each with its key pictures every
// picture, every second, every ten seconds (x264's default at 25 fps, as
// camcorders and broadcast captures write it) or only at the start, in open
// and in closed GOPs.
enum class Codec { H264, Mpeg2, Mpeg4 };
struct Container {
    const char* name;
    const char* extension;
    Codec codec;
    const char* format;  // the muxer when the extension doesn't tell it
};
enum class Spacing { EveryPicture, Second, TenSeconds, OnlyFirst };
struct SeekTableCase {
    Container container;
    Spacing spacing;
    bool openGop;
};

const Container containers[] = {
    {"Mp4", ".mp4", Codec::H264, nullptr},        {"Mov", ".mov", Codec::H264, nullptr},
    {"Mkv", ".mkv", Codec::H264, nullptr},        {"TsH264", ".ts", Codec::H264, nullptr},
    {"TsMpeg2", ".ts", Codec::Mpeg2, nullptr},    {"PsMpeg2", ".mpg", Codec::Mpeg2, "vob"},
    {"Flv", ".flv", Codec::H264, nullptr},        {"AviMpeg4", ".avi", Codec::Mpeg4, nullptr},
    {"RawH264", ".h264", Codec::H264, "h264"},    {"RawMpeg2", ".m2v", Codec::Mpeg2, "mpeg2video"},
};

constexpr int fps = 25;
constexpr double seconds = 23;  // past two key pictures ten seconds apart

const char* nameOf(Spacing spacing) {
    switch (spacing) {
        case Spacing::EveryPicture: return "KeyEveryPicture";
        case Spacing::Second: return "KeyEachSecond";
        case Spacing::TenSeconds: return "KeyEachTenSeconds";
        case Spacing::OnlyFirst: return "OnlyFirstKey";
    }
    return "?";
}

std::string fixture(const SeekTableCase& c) {
    const int gop = c.spacing == Spacing::EveryPicture ? 1
                    : c.spacing == Spacing::Second     ? fps
                    : c.spacing == Spacing::TenSeconds ? 10 * fps
                                                       : 600;  // longer than the clip
    std::vector<std::string> args = {"-f", "lavfi", "-i", footage_fixtures::indexSource(fps, seconds, "64x48")};
    if (c.container.codec == Codec::H264) {
        args.insert(args.end(), {"-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-bf", "2",
                                 "-sc_threshold", "0", "-g", std::to_string(gop), "-keyint_min",
                                 std::to_string(gop)});
        if (c.openGop) args.insert(args.end(), {"-x264-params", "open-gop=1"});
    } else {
        args.insert(args.end(), {"-c:v", c.container.codec == Codec::Mpeg2 ? "mpeg2video" : "mpeg4", "-q:v", "2",
                                 "-bf", "2", "-sc_threshold", "1000000000", "-g", std::to_string(gop)});
        if (!c.openGop) args.insert(args.end(), {"-flags", "+cgop"});
    }
    if (c.container.format) args.insert(args.end(), {"-f", c.container.format});
    const std::string name = std::string("seek-") + c.container.name + "-" + nameOf(c.spacing) +
                             (c.openGop ? "-open" : "-closed") + c.container.extension;
    return footage_fixtures::make(name, args);
}

std::vector<SeekTableCase> allCases() {
    std::vector<SeekTableCase> cases;
    for (const Container& container : containers)
        for (Spacing spacing : {Spacing::EveryPicture, Spacing::Second, Spacing::TenSeconds, Spacing::OnlyFirst})
            for (bool openGop : {false, true})
                // With a key picture each picture, a GOP is neither open nor closed.
                if (!(openGop && spacing == Spacing::EveryPicture)) cases.push_back({container, spacing, openGop});
    return cases;
}

class VideoPlayerSeekTable : public testing::TestWithParam<SeekTableCase> {};

// Each paused position, forward and back, on and either side of key pictures
// and far from them, shows the picture ffprobe decodes there, whole (not
// decoded from a missing reference), and the clock stands at the position.
TEST_P(VideoPlayerSeekTable, EachPausedPositionShowsThePictureFfprobeDecodesThere) {
    const std::string path = fixture(GetParam());
    const std::vector<int64_t> times = footage_fixtures::decodedPictureTimesMs(path, fps);
    ASSERT_EQ(times.size(), static_cast<size_t>(seconds * fps)) << path;
    ManualPlayer m;
    ASSERT_TRUE(m.load(path)) << path;
    m.player.setPaused(true);
    m.step();
    for (int index : {125, 375, 249, 251, 250, 499, 12, 520, 111, 300, 574, 1}) {
        const int64_t position = times[index] - times[0];
        SCOPED_TRACE(testing::Message() << path << ": picture " << index << " at " << position << " ms");
        m.player.setPositionMS(position);
        m.step();
        const auto shown = shownPicture(m.player);
        EXPECT_EQ(shown.index, index);
        EXPECT_TRUE(shown.greenTop && shown.greenBottom) << "a picture decoded without its references";
        EXPECT_NEAR(m.player.getShownTime() * 1000, static_cast<double>(position), 1);
        EXPECT_EQ(m.player.getPositionMS(), position);
    }
}

INSTANTIATE_TEST_SUITE_P(Footage, VideoPlayerSeekTable, testing::ValuesIn(allCases()),
                         [](const testing::TestParamInfo<SeekTableCase>& info) {
                             const SeekTableCase& c = info.param;
                             return std::string(c.container.name) + "_" + nameOf(c.spacing) +
                                    (c.openGop ? "_OpenGop" : "_ClosedGop");
                         });

}  // namespace

namespace {

// MPEG-TS and -PS land on any packet: the decoder is handed nothing before
// the key picture that follows (MPEG-2 from a camera would otherwise decode
// pictures from a missing reference), so a seek 5 s into footage with a key
// picture every 10 s decodes the 125 pictures from the start and hardly more,
// not the pictures read on the way back from each landing.
TEST(VideoPlayerSeekTable, LandingAnywhereDecodesFromKeyPicturesOnly) {
    for (const Container& container : {containers[3], containers[4], containers[5]}) {
        const std::string path = fixture({container, Spacing::TenSeconds, false});
        SCOPED_TRACE(path);
        ManualPlayer m;
        int packets = 0;
        m.player.onSeekDecode = [&] { ++packets; };
        ASSERT_TRUE(m.load(path));
        m.player.setPaused(true);
        m.step();
        packets = 0;
        m.player.setPositionMS(5000);
        ASSERT_TRUE(m.player.run_decoder_pass());
        m.player.update();
        EXPECT_EQ(shownPicture(m.player).index, 125);
        EXPECT_GE(packets, 125);
        EXPECT_LE(packets, 125 + 12) << "packets decoded by the seek";
    }
}

}  // namespace
