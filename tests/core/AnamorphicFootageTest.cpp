// A DVD's kind of file (MPEG-2 stored 5:4, its header saying 16:9) in the
// whole application: the side panel gives its size as shown with square
// pixels, the preview's frame has the 16:9 shape, and a render is made with
// square pixels at that size, its mark where the footage shows it.
#include <string>

#include "NonSquareFootage.h"
#include "RenderJobFixture.h"

namespace core_test {
namespace {

namespace nsf = non_square_footage;
namespace tf = transcoder_fixtures;

class AnamorphicFootage : public RenderJobFixture {};

TEST_F(AnamorphicFootage, ShowsDescribesAndRendersItAtTheShapeShown) {
    const nsf::Clip clip = nsf::dvd("1");
    const nsf::Probed footage = nsf::probe(clip.file);
    ASSERT_EQ(footage.displayAspect, "16:9") << "ffprobe: " << footage.width << " x " << footage.height << " at "
                                             << footage.sampleAspect;
    writeSettings("showWelcomePanel=false\n");
    startWithFootage(clip.file);

    // The side panel's description has the size as shown.
    const std::string size = std::to_string(footage.shownWidth()) + " x " + std::to_string(footage.height);
    EXPECT_NE(app->sidePanel->infoText.find("Video: mpeg2video, " + size + " (16:9) @"), std::string::npos)
        << app->sidePanel->infoText;

    // The preview's frame has the footage's shape.
    ASSERT_TRUE(framesUntil([&] { return videoRect().height > 0; }));
    frame(3);
    const ofRectangle shown = videoRect();
    screenshot("anamorphic-footage");
    EXPECT_NEAR(shown.width / shown.height, 16.0 / 9.0, 0.02) << shown.width << " x " << shown.height;

    // The render: the size as shown, square pixels, the bar where the footage's shape puts it.
    const std::string output = out.file("anamorphic.mp4");
    requestRender(app->renderPanel->mp4Button, output);
    ASSERT_TRUE(renderEnds(120s));
    const nsf::Probed rendered = nsf::probe(output);
    EXPECT_EQ(rendered.width, footage.shownWidth());
    EXPECT_EQ(rendered.height, footage.height);
    EXPECT_TRUE(rendered.sampleAspect.empty() || rendered.sampleAspect == "N/A" || rendered.sampleAspect == "1:1")
        << rendered.sampleAspect;
    const rotated_footage::Picture first = rotated_footage::firstPictureByFfmpeg(output, false);
    const nsf::Span bar = nsf::redSpan(first.width, first.height, [&](int x, int y) { return first.isRed(x, y); });
    const nsf::Span expected = nsf::expectedSpan(clip, footage.shownWidth());
    EXPECT_TRUE(nsf::near(bar, expected, 3)) << "the bar at columns " << nsf::describe(bar) << " of " << first.width
                                              << ", the footage's shape puts it at " << nsf::describe(expected);
}

}  // namespace
}  // namespace core_test
