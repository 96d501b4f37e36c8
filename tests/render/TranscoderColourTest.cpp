// Footage tagged with a colour matrix renders with that matrix, both when it
// is decoded to RGB for drawing and when the drawing is encoded to YUV again.
#include <gtest/gtest.h>

#include "TranscoderFixtures.h"

using namespace transcoder_fixtures;

namespace {

struct ColourCase : NamedCase {
    OutputKind kind;
    int mbps;
    int tolerance;
};

const ColourCase colourCases[] = {
    {{"Mov"}, OutputKind::Mov, 0, 2},
    {{"Mp4"}, OutputKind::Mp4, 30, 5},
};

}  // namespace

using TranscoderColours = TranscoderCaseTest<ColourCase>;

TEST_P(TranscoderColours, Bt709FootageKeepsItsColours) {
    const ColourCase& c = GetParam();
    RenderSettings settings;
    settings.mbps = c.mbps;
    const Rendered r = render(c.kind, bt709(), std::string("709.") + kindName(c.kind), settings);
    ASSERT_TRUE(r.loaded) << r.loadError;
    ASSERT_EQ(r.log.frames.size(), 5u);
    const std::string rgb = decodeRgb(r.path);
    for (int frame : {0, 4}) {
        const RgbPixel p = pixelAt(rgb, 64, 48, frame, 32, 24);
        // BT.601 would give (177, 30, 32): far outside the tolerance.
        EXPECT_NEAR(p.r, 189, c.tolerance) << "frame " << frame;
        EXPECT_NEAR(p.g, 44, c.tolerance) << "frame " << frame;
        EXPECT_NEAR(p.b, 30, c.tolerance) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, TranscoderColours, ::testing::ValuesIn(colourCases), CaseName());
