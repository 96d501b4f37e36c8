// Pictures narrower than the groups of pixels FFmpeg's scaler works on: every
// render kind takes them without writing past a buffer (run under
// AddressSanitizer too, where such damage fails the test at the buffer's free).
#include <gtest/gtest.h>

#include <cstdlib>

#include "TranscoderFixtures.h"

using namespace transcoder_fixtures;

namespace {

struct TinyCase : NamedCase {
    int width, height;
    int encodedWidth, encodedHeight;  // H.264 4:2:0 grows odd sizes to even
};

const TinyCase tinyCases[] = {
    {{"1x1"}, 1, 1, 2, 2},
    {{"2x2"}, 2, 2, 2, 2},
    {{"3x1"}, 3, 1, 4, 2},
};

}  // namespace

using TranscoderTinyPictures = TranscoderCaseTest<TinyCase>;

TEST_P(TranscoderTinyPictures, EveryRenderKindTakesThem) {
    const TinyCase& c = GetParam();
    const std::string input = tiny(c.width, c.height);
    for (OutputKind kind : {OutputKind::Mp4, OutputKind::Mov, OutputKind::Tiff}) {
        SCOPED_TRACE(c.name + " " + kindName(kind));
        const Rendered r = render(kind, input, c.name + "." + kindName(kind));
        ASSERT_TRUE(r.loaded) << r.loadError;
        EXPECT_TRUE(r.error.empty()) << r.error;
        EXPECT_EQ(r.log.frames.size(), 5u);

        const bool tiff = kind == OutputKind::Tiff;
        const std::string picture = tiff ? tiffFrame(r.path, 4) : r.path;
        auto video = tiff ? streamInfo(picture, "v:0") : r.probed().video;
        const bool grown = kind == OutputKind::Mp4;
        EXPECT_EQ(video["width"] + "x" + video["height"],
                  std::to_string(grown ? c.encodedWidth : c.width) + "x" +
                      std::to_string(grown ? c.encodedHeight : c.height));
        Decoded decoded;
        if (tiff) {
            decoded.rgb = decodeRgb(picture);
        } else {
            decoded = decodeOutput(r.path);
            EXPECT_TRUE(decoded.clean) << decoded.log;
        }
        // The colour survives: (200, 40, 40) through 4:2:0 twice at most.
        const RgbPixel p = pixelAt(decoded.rgb, std::atoi(video["width"].c_str()), std::atoi(video["height"].c_str()),
                                   0, 0, 0);
        EXPECT_NEAR(p.r, 200, 16);
        EXPECT_NEAR(p.g, 40, 16);
        EXPECT_NEAR(p.b, 40, 16);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, TranscoderTinyPictures, ::testing::ValuesIn(tinyCases), CaseName());
