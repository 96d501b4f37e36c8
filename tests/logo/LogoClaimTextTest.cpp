// A claim written with live text: its words are drawn as filled outlines in
// the brand's sans when the named font is missing, where the font puts them.
#include <gtest/gtest.h>

#include <fstream>

#include "Helpers.h"
#include "LogoDrawSupport.h"
#include "TestWindow.h"
#include "VelmarLogoClaim.h"
#include "ofxFontStash2.h"

using testing_support::TempDir;

namespace {

constexpr int kWidth = 400, kHeight = 120;

struct Ink {
    int count = 0;
    ofRectangle box;
};

// Pixels whose red channel is at least half on.
Ink inkOf(const ofPixels& pixels) {
    Ink ink;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (pixels.getColor(x, y).r < 128) continue;
            if (ink.count++ == 0) ink.box = ofRectangle(float(x), float(y), 1, 1);
            else ink.box.growToInclude(ofRectangle(float(x), float(y), 1, 1));
        }
    }
    return ink;
}

}  // namespace

TEST(LogoClaimText, LiveTextDrawsItsWordsInTheBrandSansAndCountsInTheBounds) {
    testing_support::TestWindow window(64, 64);
    ASSERT_TRUE(window.ok());
    TempDir dir;
    const std::string path = dir.file("live-w.svg");
    std::ofstream(path) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"120\">"
                           "<text x=\"20\" y=\"80\" font-family=\"No Such Family\" font-size=\"60\" "
                           "fill=\"#ffffff\">Velmar</text></svg>";
    VelmarLogoClaim claim;
    claim.load(path);
    claim.finishFill();
    ASSERT_EQ(claim.paths[VelmarLogoClaim::Main].size(), 1u);
    EXPECT_EQ(claim.paths[VelmarLogoClaim::Main][0].getFillColor(), ofColor(255, 255, 255, 255));

    // The same words drawn by the font stash in the brand's sans.
    ofxFontStash2::Fonts fonts;
    ASSERT_TRUE(fonts.setup(1024));
    ASSERT_TRUE(fonts.addFont("sans", kui::Helpers::kuiPath("fonts/VelmarType-Normal_4.03.ttf")));
    const ofxFontStashStyle style("sans", 60, ofColor(255, 0, 0, 255));
    const ofRectangle measured = fonts.getTextBounds("Velmar", style, 20, 80);

    // The bounds hold the ink: vertically as measured, horizontally within the advance.
    const ofRectangle bounds = claim.bounds[VelmarLogoClaim::Main];
    EXPECT_NEAR(bounds.y, measured.y, 1.0);
    EXPECT_NEAR(bounds.getBottom(), measured.getBottom(), 1.0);
    EXPECT_GE(bounds.x, measured.x - 0.5);
    EXPECT_LE(bounds.getRight(), measured.getRight() + 0.5);
    EXPECT_GT(bounds.width, measured.width * 0.9);

    const ofPixels outlines = logo_test::drawOffscreen(kWidth, kHeight, [&] {
        for (auto& p : claim.paths[VelmarLogoClaim::Main]) p.draw();
    });
    const ofPixels reference = logo_test::drawOffscreen(kWidth, kHeight, [&] {
        ofEnableAlphaBlending();
        fonts.draw("Velmar", style, 20, 80);
    });
    const Ink drawn = inkOf(outlines);
    const Ink expected = inkOf(reference);
    ASSERT_GT(expected.count, 500);
    // The words' pixels lie within the bounds (one pixel for rasterisation)...
    ofRectangle slack = bounds;
    slack.growToInclude(bounds.x - 1, bounds.y - 1);
    slack.growToInclude(bounds.getRight() + 1, bounds.getBottom() + 1);
    EXPECT_TRUE(slack.inside(drawn.box.x, drawn.box.y) && slack.inside(drawn.box.getRight(), drawn.box.getBottom()))
        << drawn.box << " outside " << bounds;
    // ...and are the font's letters: nearly every pixel agrees with the font stash's drawing.
    int differing = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            differing += (outlines.getColor(x, y).r >= 128) != (reference.getColor(x, y).r >= 128);
    }
    EXPECT_NEAR(drawn.count, expected.count, expected.count * 0.08);
    EXPECT_LT(differing, expected.count / 8) << "of " << expected.count << " ink pixels";
}
