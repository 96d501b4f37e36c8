// Footage whose display matrix asks for a turn (phone clips) renders upright,
// at the size as shown, and the output asks for no turn of its own.
#include <gtest/gtest.h>

#include "RotatedFootage.h"
#include "TranscoderFixtures.h"

using namespace transcoder_fixtures;

namespace {

struct RotationCase : NamedCase {
    int tag;  // the clip's rotate tag
    OutputKind kind;
    bool withSound;
};

const RotationCase rotationCases[] = {
    {{"PhoneUprightToMp4"}, 270, OutputKind::Mp4, true},
    {{"QuarterTurnToMov"}, 90, OutputKind::Mov, false},
    {{"HalfTurnToTiff"}, 180, OutputKind::Tiff, false},
};

}  // namespace

using TranscoderRotation = TranscoderCaseTest<RotationCase>;

TEST_P(TranscoderRotation, RendersUprightAtTheSizeShown) {
    const RotationCase& c = GetParam();
    const std::string input = rotated_footage::tagged(c.tag, c.withSound);
    const rotated_footage::Picture expected = rotated_footage::firstPictureByFfmpeg(input);
    ASSERT_GT(expected.width, 0);
    const std::string expectedCorner = rotated_footage::redCorner(expected);

    const Rendered r = render(c.kind, input, c.name + "." + kindName(c.kind));
    ASSERT_TRUE(r.loaded) << r.loadError;
    EXPECT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.log.frames.size(), 10u);

    // ffprobe: the size as shown, and no display matrix or rotate tag.
    const auto video = streamInfo(r.probedPath, "v:0");
    EXPECT_EQ(video.at("width"), std::to_string(expected.width));
    EXPECT_EQ(video.at("height"), std::to_string(expected.height));
    const std::string streams = probe(r.probedPath, {"-show_streams", "-show_format"});
    EXPECT_EQ(streams.find("Display Matrix"), std::string::npos) << streams;
    EXPECT_EQ(streams.find("rotat"), std::string::npos) << streams;

    // The first picture, as ffmpeg shows the output, has the block where
    // ffmpeg shows it in the footage, and the blue ground in the other corners.
    const rotated_footage::Picture shown = rotated_footage::firstPictureByFfmpeg(r.probedPath, false);
    ASSERT_EQ(shown.width, expected.width);
    ASSERT_EQ(shown.height, expected.height);
    EXPECT_EQ(rotated_footage::redCorner(shown), expectedCorner)
        << "the footage shows the block at " << expectedCorner << ", the render at "
        << rotated_footage::redCorner(shown);
    int blueCorners = 0;
    for (int y : {1, shown.height - 2})
        for (int x : {1, shown.width - 2})
            if (shown.isBlue(x, y)) ++blueCorners;
    EXPECT_EQ(blueCorners, 3);
}

INSTANTIATE_TEST_SUITE_P(Turns, TranscoderRotation, ::testing::ValuesIn(rotationCases), CaseName());
