// Footage whose pixels are not square (anamorphic SD, a DVD, HDV) renders
// with square pixels at the size it is shown: any player shows the output
// with the footage's shape, and the output says its pixels are square.
#include <gtest/gtest.h>

#include "NonSquareFootage.h"
#include "TranscoderFixtures.h"

using namespace transcoder_fixtures;
namespace nsf = non_square_footage;

namespace {

enum class Footage { Pal16x9, Pal4x3, Hdv, Dvd };

struct SampleAspectCase : NamedCase {
    Footage footage;
    OutputKind kind;
    int tolerance;  // columns at each of the bar's edges
};

nsf::Clip clipFor(Footage footage) {
    switch (footage) {
        case Footage::Pal16x9: return nsf::h264("64/45", 180, 144, true);
        case Footage::Pal4x3: return nsf::h264("16/15", 180, 144);
        case Footage::Hdv: return nsf::h264("4/3", 144, 108);
        case Footage::Dvd: return nsf::dvd();
    }
    return {};
}

const SampleAspectCase sampleAspectCases[] = {
    {{"Pal16x9ToMp4"}, Footage::Pal16x9, OutputKind::Mp4, 2},
    {{"Pal4x3ToMov"}, Footage::Pal4x3, OutputKind::Mov, 2},
    {{"HdvToTiff"}, Footage::Hdv, OutputKind::Tiff, 2},
    {{"DvdMpgToMp4"}, Footage::Dvd, OutputKind::Mp4, 3},
};

}  // namespace

using TranscoderSampleAspect = TranscoderCaseTest<SampleAspectCase>;

TEST_P(TranscoderSampleAspect, RendersSquarePixelsAtTheSizeShown) {
    const SampleAspectCase& c = GetParam();
    const nsf::Clip clip = clipFor(c.footage);
    const nsf::Probed footage = nsf::probe(clip.file);
    ASSERT_NE(footage.shownWidth(), footage.width) << "ffprobe shows the footage with square pixels";

    const Rendered r = render(c.kind, clip.file, c.name + "." + kindName(c.kind));
    ASSERT_TRUE(r.loaded) << r.loadError;
    EXPECT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.log.frames.size(), 10u);

    // ffprobe: the footage's size as shown, with square pixels.
    const nsf::Probed output = nsf::probe(r.probedPath);
    EXPECT_EQ(output.width, footage.shownWidth()) << "the footage is shown " << footage.displayAspect;
    EXPECT_EQ(output.height, footage.height);
    EXPECT_TRUE(output.sampleAspect.empty() || output.sampleAspect == "N/A" || output.sampleAspect == "1:1")
        << "the output's sample aspect: " << output.sampleAspect;

    // The first picture as ffmpeg decodes it has the bar where the footage's
    // shape puts it, on the blue ground.
    const rotated_footage::Picture shown = rotated_footage::firstPictureByFfmpeg(r.probedPath, false);
    ASSERT_EQ(shown.width, output.width);
    const nsf::Span bar =
        nsf::redSpan(shown.width, shown.height, [&](int x, int y) { return shown.isRed(x, y); });
    const nsf::Span expected = nsf::expectedSpan(clip, footage.shownWidth());
    EXPECT_TRUE(nsf::near(bar, expected, c.tolerance))
        << "the bar at columns " << nsf::describe(bar) << " of " << shown.width << ", the footage's shape puts it at "
        << nsf::describe(expected) << " of " << footage.shownWidth();
    EXPECT_TRUE(shown.isBlue(expected.left / 2, shown.height / 2));
    EXPECT_TRUE(shown.isBlue((expected.right + shown.width) / 2, shown.height / 2));
}

INSTANTIATE_TEST_SUITE_P(Footage, TranscoderSampleAspect, ::testing::ValuesIn(sampleAspectCases), CaseName());

// Made square, then turned upright: the render is as tall as the squared
// picture is wide, and the bar runs across it at the rows it had as columns.
using TranscoderSampleAspectTurned = TranscoderTest;

TEST_F(TranscoderSampleAspectTurned, RendersTheSquaredPictureTurned) {
    const nsf::Clip clip = nsf::turnedPal16x9();
    const nsf::Probed footage = nsf::probe(clip.file);
    const Rendered r = render(OutputKind::Mp4, clip.file, "turned.mp4");
    ASSERT_TRUE(r.loaded) << r.loadError;
    EXPECT_TRUE(r.error.empty()) << r.error;

    const nsf::Probed output = nsf::probe(r.probedPath);
    EXPECT_EQ(output.width, footage.height);
    EXPECT_EQ(output.height, footage.shownWidth());
    const rotated_footage::Picture shown = rotated_footage::firstPictureByFfmpeg(r.probedPath, false);
    ASSERT_EQ(shown.height, footage.shownWidth());
    const nsf::Span bar = nsf::redRows(shown.width, shown.height, [&](int x, int y) { return shown.isRed(x, y); });
    const nsf::Span expected = nsf::expectedSpan(clip, footage.shownWidth());
    EXPECT_TRUE(nsf::near(bar, expected, 2))
        << "the bar at rows " << nsf::describe(bar) << " of " << shown.height << ", expected at "
        << nsf::describe(expected);
}
