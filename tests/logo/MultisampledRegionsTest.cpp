#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "AppSettings.h"
#include "LogoDrawSupport.h"
#include "MultisampledRegions.h"
#include "PrivateConfigHome.h"
#include "TestWindow.h"
#include "VelmarLogoFramePlan.h"
#include "VelmarLogoRenderer.h"
#include "ofMain.h"

using testing_support::TempDir;
using R = VelmarLogoRenderer;

namespace {

constexpr int kSamples = 8;

std::string describe(const ofRectangle& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + ", " +
           std::to_string(r.height) + ")";
}

std::string describe(const std::vector<ofRectangle>& boxes) {
    std::string text;
    for (const ofRectangle& r : boxes) text += describe(r) + " ";
    return text;
}

// Footage with detail everywhere: gradients crossed with a fine checker, so
// any pixel copied wrongly or resolved from the wrong samples shows.
ofTexture detailedFootage(int width, int height) {
    ofPixels pixels;
    pixels.allocate(width, height, 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int checker = ((x / 3 + y / 2) % 2) * 40;
            pixels.setColor(x, y, ofColor((x * 255 / width + checker) % 256, (y * 255 / height) % 256,
                                          (x * 7 + y * 13 + checker) % 256));
        }
    }
    ofTexture texture;
    texture.loadData(pixels);
    return texture;
}

// The render's framebuffer set-up around a draw: cleared to transparent
// white, antialiasing and alpha blending on.
template <typename Draw>
ofPixels drawLikeARender(ofFbo& fbo, Draw&& draw) {
    ofPushStyle();
    fbo.begin();
    ofClear(255, 0);
    ofEnableSmoothing();
    ofEnableAntiAliasing();
    ofEnableAlphaBlending();
    draw();
    fbo.end();
    ofPopStyle();
    ofPixels pixels;
    EXPECT_TRUE(fbo.readToPixels(pixels));
    return pixels;
}

struct Difference {
    int most = 0;
    int pixels = 0;
    int x = -1, y = -1;
};

Difference compare(const ofPixels& a, const ofPixels& b) {
    Difference d;
    const size_t channels = a.getNumChannels();
    for (size_t y = 0; y < a.getHeight(); ++y) {
        for (size_t x = 0; x < a.getWidth(); ++x) {
            int most = 0;
            for (size_t c = 0; c < channels; ++c) {
                const size_t i = (y * a.getWidth() + x) * channels + c;
                most = std::max(most, std::abs(int(a[i]) - int(b[i])));
            }
            if (most == 0) continue;
            ++d.pixels;
            if (most > d.most) {
                d.most = most;
                d.x = int(x);
                d.y = int(y);
            }
        }
    }
    return d;
}

class RegionMultisampling : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window.ok());
        initAppSettings();
        settingsCache.clear();
    }

    static void compileShader(R& renderer) {
        ofEventArgs args;
        renderer.maskShader.of_update(args);
    }

    testing_support::TestWindow window{64, 64};
    PrivateConfigHome home;
    TempDir files;
};

}  // namespace

TEST(MultisampledRegionBoxes, RoundOutwardsCutToThePictureAndJoinWhereTheyMeet) {
    using Boxes = std::vector<ofRectangle>;
    struct Case {
        const char* what;
        Boxes in;
        Boxes out;
    };
    const Case cases[] = {
        {"rounded outwards", {{10.5f, 20.25f, 5.0f, 4.5f}}, {{10, 20, 6, 5}}},
        {"cut to the picture", {{-5, -5, 20, 400}}, {{0, 0, 15, 100}}},
        {"outside or empty dropped", {{300, 10, 5, 5}, {10, 10, 0, 5}, {10, 10, 5, -0.0f}}, {}},
        {"negative size read as its span", {{20, 20, -10, -10}}, {{10, 10, 10, 10}}},
        {"apart stay apart", {{0, 0, 10, 10}, {20, 0, 10, 10}}, {{0, 0, 10, 10}, {20, 0, 10, 10}}},
        {"touching joined", {{0, 0, 10, 10}, {10, 0, 10, 10}}, {{0, 0, 20, 10}}},
        {"overlapping joined", {{0, 0, 10, 10}, {5, 5, 10, 10}}, {{0, 0, 15, 15}}},
        // The first two are apart until the third joins one of them and grows into the other.
        {"a join reaching back", {{0, 0, 10, 10}, {30, 30, 10, 10}, {5, 5, 30, 30}}, {{0, 0, 40, 40}}},
    };
    for (const Case& c : cases) {
        const Boxes got = MultisampledRegions::mergedBoxes(c.in, 200, 100);
        EXPECT_EQ(describe(got), describe(c.out)) << c.what;
    }
}

// The point of the regions: the same picture as one multisampled buffer for
// the whole frame gives, every byte of it, for each type through its phases,
// while only the boxes around the rings and the claim are multisampled.
TEST_F(RegionMultisampling, FramesComeOutAsFromAWholeMultisampledBuffer) {
    struct Case {
        R::Type type;
        double time;
        double clipDuration;
        const char* claim;
        bool whiteRings;
        double ringSize;
        bool split;  // only parts multisampled
    };
    const Case cases[] = {
        {R::Ending, 0.9, 5, "claims_ending/Clarity-in-Motion", true, 0, true},    // rings growing
        {R::Ending, 2.2, 5, "claims_ending/Clarity-in-Motion", false, 0.6, true}, // full rings
        {R::Ending, 3.3, 5, "claims_ending/Clarity-in-Motion", true, 1, true},    // claim fading in over the end colour
        {R::Ending, 4.7, 5, "claims_ending/Built-for-Every-Road", false, 0.3, true},
        {R::Opener, 0.45, 2, "", true, 0, true},
        {R::Opener, 1.7, 2, "", false, 1, true},
        {R::ShortClip, 1.2, 2, "claims_shortclip/Clarity-in-Motion", true, 0.5, true},
        {R::EndingUS, 1.45, 3, "claims_ending_us/Motion-Made-Clear", true, 0, true},
        {R::EndingUS, 2.6, 3, "claims_ending_us/velmar.example", false, 1, true},
        // The dealer texts ask for the whole frame.
        {R::Dealership, 1.62, 3.84, "claims_ending/Built-for-Every-Road", true, 0, false},
        {R::DealershipUS, 2.5, 3.84, "", false, 0, false},
    };
    constexpr int w = 640, h = 360;
    ofTexture footage = detailedFootage(w, h);
    ofFbo whole;
    ASSERT_TRUE(whole.allocate(w, h, GL_RGB, kSamples));
    ASSERT_GT(whole.getNumSamples(), 1) << "the driver offers no multisampling";
    ofFbo picture;
    ASSERT_TRUE(picture.allocate(w, h, GL_RGB, 0));
    MultisampledRegions regions;
    ASSERT_TRUE(regions.allocate(picture.getTexture(), kSamples));
    EXPECT_EQ(regions.getNumSamples(), whole.getNumSamples());

    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.type)) + " at " + std::to_string(c.time));
        R r;
        r.setType(c.type);
        r.look.whiteRings = c.whiteRings;
        r.look.endColor = ofColor(20, 60, 140);
        r.look.maskZoom = 0.8;
        r.look.maskX = 0.2;
        r.look.maskY = -0.1;
        r.look.ringSize = c.ringSize;
        if (*c.claim) r.look.claim = c.claim;
        compileShader(r);
        const ofRectangle area(0, 0, w, h);
        const R::Clock clock{c.time, c.clipDuration, 25};
        logo_test::fillClaim(r);

        const ofPixels expected = drawLikeARender(whole, [&] { r.draw(area, clock, footage); });
        const ofPixels got = drawLikeARender(picture, [&] { r.draw(area, clock, footage, &regions); });
        const Difference d = compare(expected, got);
        EXPECT_EQ(d.pixels, 0) << "most " << d.most << " at " << d.x << ", " << d.y;

        const velmar_frame::FramePlan plan = velmar_frame::planFrame(r, area, clock, float(w), float(h));
        const velmar_frame::OverlayRegions overlay =
            velmar_frame::overlayRegions(plan, area, float(w), float(h), r.claimSvg);
        EXPECT_EQ(overlay.split, c.split);
        if (c.split) {
            float covered = 0;
            for (const ofRectangle& box : MultisampledRegions::mergedBoxes(overlay.boxes, w, h))
                covered += box.getArea();
            EXPECT_GT(covered, 0) << "nothing above the footage";
            EXPECT_LT(covered, 0.6f * w * h) << describe(overlay.boxes);
        }
    }
}

// Frames the boxes cannot serve are multisampled whole and still match:
// the faint whole footage, footage letterboxed at a fraction of a pixel.
TEST_F(RegionMultisampling, FramesThatCannotBeDividedAreMultisampledWhole) {
    constexpr int w = 480, h = 320;
    ofTexture footage = detailedFootage(400, 225);
    ofFbo whole;
    ASSERT_TRUE(whole.allocate(w, h, GL_RGBA8, kSamples));
    ofFbo picture;
    ASSERT_TRUE(picture.allocate(w, h, GL_RGBA8, 0));
    MultisampledRegions regions;
    ASSERT_TRUE(regions.allocate(picture.getTexture(), kSamples));

    struct Case {
        const char* what;
        bool fullVideo;
        ofRectangle area;
    };
    for (const Case& c : {Case{"whole footage shown", true, ofRectangle(0, 0, w, h)},
                          Case{"letterboxed", false, ofRectangle(0, 0, w, h)},
                          Case{"at a fraction of a pixel", false, ofRectangle(10.5f, 3.25f, 400, 225)}}) {
        SCOPED_TRACE(c.what);
        R r;
        r.setType(R::Ending);
        r.look.claim = "claims_ending/Clarity-in-Motion";
        r.look.showFullVideo = c.fullVideo;
        r.look.maskZoom = 1;
        compileShader(r);
        const R::Clock clock{3.4, 5, 25};
        logo_test::fillClaim(r);
        const ofPixels expected = drawLikeARender(whole, [&] { r.draw(c.area, clock, footage); });
        const ofPixels got = drawLikeARender(picture, [&] { r.draw(c.area, clock, footage, &regions); });
        const Difference d = compare(expected, got);
        EXPECT_EQ(d.pixels, 0) << "most " << d.most << " at " << d.x << ", " << d.y;
        const velmar_frame::FramePlan plan = velmar_frame::planFrame(r, c.area, clock, 400, 225);
        EXPECT_FALSE(velmar_frame::overlayRegions(plan, c.area, 400, 225, r.claimSvg).split);
    }
}

// What is drawn between begin and end lands in the picture antialiased,
// inside the boxes only; what was there before the boxes stays, and drawing
// afterwards goes to the picture again.
TEST_F(RegionMultisampling, OnlyTheBoxesAreMultisampledAndDrawingReturnsToThePicture) {
    constexpr int w = 200, h = 100;
    ofFbo picture;
    ASSERT_TRUE(picture.allocate(w, h, GL_RGBA8, 0));
    MultisampledRegions regions;
    ASSERT_TRUE(regions.allocate(picture.getTexture(), kSamples));
    ofFbo whole;
    ASSERT_TRUE(whole.allocate(w, h, GL_RGBA8, kSamples));

    const auto scene = [&](bool withRegions) {
        ofSetColor(30, 90, 200);
        ofDrawRectangle(0, 0, w, h);
        if (withRegions) regions.begin({ofRectangle(10, 10, 80, 80)});
        ofSetColor(250, 240, 10);
        ofDrawCircle(50, 50, 30.3f);
        // Partly outside its box: the part outside is not resolved.
        ofDrawCircle(110, 50, 30.3f);
        if (withRegions) regions.end();
        ofSetColor(0, 255, 0);
        ofDrawRectangle(190, 90, 10, 10);
        // Without boxes drawing stays on the picture.
        if (withRegions) regions.begin({});
        ofSetColor(255, 0, 255);
        ofDrawRectangle(0, 90, 10, 10);
        if (withRegions) regions.end();
    };
    const ofPixels got = drawLikeARender(picture, [&] { scene(true); });
    const ofPixels expected = drawLikeARender(whole, [&] { scene(false); });
    EXPECT_FALSE(regions.isDrawing());

    // The first circle's edge is antialiased exactly as in a whole buffer.
    bool blended = false;
    for (int x = 15; x < 30; ++x) {
        const ofColor c = got.getColor(x, 50);
        blended = blended || (c.r > 30 && c.r < 250);
        EXPECT_EQ(c, expected.getColor(x, 50)) << x;
    }
    EXPECT_TRUE(blended) << "no antialiased edge";
    // Inside the box the second circle shows; beyond it, the background.
    EXPECT_EQ(got.getColor(85, 50), expected.getColor(85, 50));
    EXPECT_EQ(got.getColor(85, 50), ofColor(250, 240, 10, 255));
    EXPECT_EQ(got.getColor(95, 50), ofColor(30, 90, 200, 255));
    EXPECT_EQ(got.getColor(195, 95), ofColor(0, 255, 0, 255));
    EXPECT_EQ(got.getColor(5, 95), ofColor(255, 0, 255, 255));
}
