#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "AppSettings.h"
#include "LogoDrawSupport.h"
#include "MaskMetrics.h"
#include "PrivateConfigHome.h"
#include "ScriptedDialogBackend.h"
#include "TestWindow.h"
#include "VelmarLogoClaimLayout.h"
#include "VelmarLogoRenderer.h"
#include "kui.h"
#include "ofTessellator.h"

using testing_support::TempDir;

namespace {

constexpr int kW = 480, kH = 270;

// A claim whose main list is one red box, 100 x 20.
std::string writeClaim(const TempDir& dir) {
    const std::string path = dir.file("box-w.svg");
    std::ofstream(path) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"20\">"
                           "<rect x=\"0\" y=\"0\" width=\"100\" height=\"20\" fill=\"#ff0000\"/></svg>";
    return path;
}

class LogoClaimStep : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window.ok());
        initAppSettings();
        settingsCache.clear();
    }
    void TearDown() override {
        ofxDeskhost::setDialogBackend(nullptr);
    }

    ofPixels drawStep(VelmarLogoRenderer& renderer, double time) {
        MaskMetrics m = MaskMetrics::forRenderer(renderer, kW, kH, false);
        return logo_test::drawOffscreen(kW, kH, [&] {
            renderer.ui.elements.clear();
            renderer.drawClaimStep(m, time);
        });
    }

    testing_support::TestWindow window{kW, kH};
    PrivateConfigHome home;
    TempDir files;
};

}  // namespace

TEST_F(LogoClaimStep, EndingUSClaimFadesInAboveTheLowerEdge) {
    VelmarLogoRenderer r;
    r.setType(VelmarLogoRenderer::EndingUS);
    r.claimSvg.load(writeClaim(files));
    r.claimSvg.finishFill();
    // R = 270 / 8 = 33.75: x0 = 26.25 - 63.28, bottom edge 0.4 x 270 below the centre.
    const float x0 = velmar_claim::claimLeftEdge(VelmarLogoRenderer::EndingUS, 33.75);
    const int bottom = 135 + 108;
    const int midX = 240, midY = bottom - 3;
    const int left = int(240 + x0);

    EXPECT_EQ(drawStep(r, 1.0).getColor(midX, midY), ofColor(0, 0, 0, 255));
    EXPECT_EQ(drawStep(r, 1.36).getColor(midX, midY), ofColor(0, 0, 0, 255));  // alpha 0 draws nothing
    EXPECT_NEAR(drawStep(r, 1.44).getColor(midX, midY).r, 127, 2);
    const ofPixels full = drawStep(r, 5.0);
    EXPECT_EQ(full.getColor(midX, midY), ofColor(255, 0, 0, 255));
    EXPECT_EQ(full.getColor(left + 2, midY), ofColor(255, 0, 0, 255));
    EXPECT_EQ(full.getColor(left - 3, midY), ofColor(0, 0, 0, 255));
    EXPECT_EQ(full.getColor(midX, bottom + 2), ofColor(0, 0, 0, 255));
    EXPECT_TRUE(r.ui.elements.empty());
}

TEST_F(LogoClaimStep, ClaimWithoutMainBoundsIsSkippedButTextsStillDraw) {
    VelmarLogoRenderer r;
    r.setType(VelmarLogoRenderer::Dealership);
    r.look.whiteRings = true;
    // Everything sits in a special group: the main list has no size.
    const std::string path = files.file("special-w.svg");
    std::ofstream(path) << "<svg xmlns=\"http://www.w3.org/2000/svg\"><g id=\"bottom\">"
                           "<rect x=\"0\" y=\"0\" width=\"9\" height=\"9\" fill=\"#ff0000\"/></g></svg>";
    r.claimSvg.load(path);
    r.claimSvg.finishFill();
    ASSERT_EQ(r.claimSvg.bounds[VelmarLogoClaim::Main], ofRectangle(0, 0, 0, 0));
    const ofPixels p = drawStep(r, 3.0);
    ASSERT_EQ(r.ui.elements.size(), 5u);
    // White text somewhere in the dealer rows, no red claim anywhere.
    int white = 0, red = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const ofColor c = p.getColor(x, y);
            if (c.r > 200 && c.g > 200 && c.b > 200) ++white;
            if (c.r > 200 && c.g < 50) ++red;
        }
    }
    EXPECT_GT(white, 20);
    EXPECT_EQ(red, 0);
}

TEST_F(LogoClaimStep, DealerRowsRecordTheirFieldsInOrder) {
    kui_init();
    VelmarLogoRenderer r;
    r.setType(VelmarLogoRenderer::DealershipUS);
    r.claimSvg.load(writeClaim(files));
    r.claimSvg.finishFill();
    const MaskMetrics m = MaskMetrics::forRenderer(r, kW, kH, false);
    const float x0 = velmar_claim::claimLeftEdge(VelmarLogoRenderer::DealershipUS, m.radius);

    drawStep(r, 1.2);  // before the window: no texts
    EXPECT_TRUE(r.ui.elements.empty());
    const ofPixels p = drawStep(r, 1.6);
    ASSERT_EQ(r.ui.elements.size(), 5u);
    const char* keys[] = {"dealership.name", "dealership.street", "dealership.city", "dealership.phone",
                          "dealership.url"};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const auto& e = r.ui.elements[i];
        EXPECT_EQ(e.key, keys[i]);
        EXPECT_EQ(e.label, dealerFields()[i].label);
        if (i < 3) {
            EXPECT_FLOAT_EQ(e.fontSize, velmar_claim::dealerFontSize(x0));
        }
        EXPECT_EQ(e.color, ofColor(0, 255));  // black rings: black text
    }
    // The default phone and website, a space apart, are a little wider than
    // the claim: their row is drawn just smaller, both texts alike.
    EXPECT_LT(r.ui.elements[3].fontSize, velmar_claim::dealerFontSize(x0));
    EXPECT_GT(r.ui.elements[3].fontSize, 0.9f * velmar_claim::dealerFontSize(x0));
    EXPECT_EQ(r.ui.elements[4].fontSize, r.ui.elements[3].fontSize);
    // The name and the website share nothing; the website ends at the claim's right edge.
    const ofRectangle name = r.ui.elements[0].bounds, url = r.ui.elements[4].bounds;
    EXPECT_NEAR(name.x, 240 + x0 - 1, 0.01);
    EXPECT_NEAR(url.x + url.width, 240 - x0 + 1, 0.5);
    EXPECT_LT(name.y, r.ui.elements[1].bounds.y);
    EXPECT_FLOAT_EQ(r.ui.elements[3].bounds.y, url.y);
    // Defaults went to the settings file on first use.
    EXPECT_EQ(settingsCache["dealership.city"], "Anycity");
}

TEST_F(LogoClaimStep, AnEditedFieldIsUsedByTheNextFrame) {
    kui_init();
    VelmarLogoRenderer r;
    r.setType(VelmarLogoRenderer::Dealership);
    drawStep(r, 3.0);
    ASSERT_EQ(r.ui.elements.size(), 5u);
    const ofRectangle before = r.ui.elements[0].bounds;

    auto dialogs = std::make_shared<ofxDeskhost::ScriptedDialogBackend>();
    ofxDeskhost::setDialogBackend(dialogs);
    dialogs->push({true, {}, {"A much longer dealership name than the box planned for it"}});
    const ofVec2f onName(before.x + 3, before.y + before.height / 2);
    ASSERT_TRUE(r.ui.handleTouchDown(onName, ofRectangle(0, 0, kW, kH)));
    ASSERT_EQ(dialogs->prompts.size(), 1u);

    drawStep(r, 3.0);
    ASSERT_EQ(r.ui.elements.size(), 5u);
    EXPECT_GT(r.ui.elements[0].bounds.width, before.width * 1.5f);
    EXPECT_EQ(r.ui.elements[0].bounds.x, before.x);  // left-aligned: grows to the right
    std::ifstream stored(appSettings().outputFilename);
    const std::string text((std::istreambuf_iterator<char>(stored)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("dealership.name=A much longer dealership name"), std::string::npos) << text;
    EXPECT_EQ(getCachedSetting("dealership.name", ""), "A much longer dealership name than the box planned for it");
}

// A claim too large to load (here by its file size) is left out: the rings'
// frame draws on without any of it.
TEST_F(LogoClaimStep, RefusedClaimIsLeftOutOfTheFrame) {
    VelmarLogoRenderer r;
    r.setType(VelmarLogoRenderer::Ending);
    const std::string path = files.file("huge-w.svg");
    std::ofstream(path) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"20\">"
                           "<rect x=\"0\" y=\"0\" width=\"100\" height=\"20\" fill=\"#ff0000\"/></svg><!--"
                        << std::string(VelmarLogoClaim::kMaxFileBytes, ' ') << "-->";
    r.claimSvg.load(path);
    r.claimSvg.finishFill();
    const ofPixels p = drawStep(r, 5.0);
    int red = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) red += p.getColor(x, y).r > 200 && p.getColor(x, y).g < 50;
    EXPECT_EQ(red, 0);
}

// A claim is filled when it is loaded, where a change of claim is expected
// to take a moment, never in the frame where it fades in: drawing it then
// fills nothing in the process.
TEST_F(LogoClaimStep, ClaimIsFilledWhenLoadedNotInTheFrameItFadesIn) {
    VelmarLogoRenderer r;
    r.setType(VelmarLogoRenderer::Ending);
    r.claimSvg.load(writeClaim(files));
    r.claimSvg.finishFill();
    const uint64_t fillsBefore = ofTessellationsMade();
    // Ending: the claim fades in from 3.08 s, centred on the frame.
    const ofPixels fadingIn = drawStep(r, 3.2);
    EXPECT_EQ(ofTessellationsMade(), fillsBefore);
    EXPECT_GT(fadingIn.getColor(kW / 2, kH / 2).r, 100);
    EXPECT_EQ(fadingIn.getColor(kW / 2, kH / 2).g, 0);
}
