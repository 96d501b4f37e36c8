/*
 * Renders loaded shapes offscreen and samples pixels to check fill colour, even-odd holes, fill
 * opacity and unfilled paths. The blue rectangle covers the top-left quarter. The red ring is
 * shifted by 10, so its outer square spans 20 to 80 and its hole spans 40 to 60. The circle and
 * the empty square sit over the background, which this test expects to be black.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "GraphicsTestSupport.h"
#include "SvgTestSupport.h"

using namespace graphics_test;

namespace {

// A tolerance of 2 per channel allows for blending and rounding; alpha is not compared.
bool near(const ofColor& a, const ofColor& b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

class SvgDraw : public GraphicsTest {};

TEST_F(SvgDraw, LoadedShapesDrawWithTheirFillsRulesAndOpacity) {
    ofxSvgLoader svg;
    ASSERT_TRUE(svg.loadFromString(svg_test::document(
        "<rect width='100' height='100' fill='#0000ff'/>"
        "<g transform='translate(10 10)'>"
        "  <path fill='red' fill-rule='evenodd' d='M10 10H70V70H10Z M30 30H50V50H30Z'/>"
        "</g>"
        "<circle cx='150' cy='50' r='20' style='fill:white;fill-opacity:0.5'/>"
        "<path fill='none' d='M120 120H180V180H120Z'/>")));
    const auto all = svg_test::shapes(svg);
    ofPixels pixels = drawOffscreen(200, 200, [&] {
        for (const auto& shape : all) shape->getPath().draw();
    });
    EXPECT_TRUE(near(pixels.getColor(5, 5), ofColor(0, 0, 255))) << pixels.getColor(5, 5);
    EXPECT_TRUE(near(pixels.getColor(25, 25), ofColor(255, 0, 0))) << pixels.getColor(25, 25);
    // (50, 50) lies in the ring's hole at 40 to 60, so the blue rectangle shows through.
    EXPECT_TRUE(near(pixels.getColor(50, 50), ofColor(0, 0, 255))) << "the even-odd hole" << pixels.getColor(50, 50);
    // White at 0.5 fill-opacity over black blends to about 128 on each channel.
    EXPECT_TRUE(near(pixels.getColor(150, 50), ofColor(128, 128, 128))) << pixels.getColor(150, 50);
    EXPECT_TRUE(near(pixels.getColor(150, 150), ofColor(0, 0, 0))) << "an unfilled path paints nothing";
}

}  // namespace
