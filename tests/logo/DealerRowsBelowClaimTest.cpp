// The dealer rows of a Dealership end card stay clear of the claim above
// them: between the claim's last line and the dealer's name there is at least
// as much room as between two rows of the dealer text, for every shipped
// claim, ring size and frame shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "AppSettings.h"
#include "Helpers.h"
#include "LogoDrawSupport.h"
#include "MaskMetrics.h"
#include "PrivateConfigHome.h"
#include "TestWindow.h"
#include "VelmarLogoClaimLayout.h"
#include "VelmarLogoFramePlan.h"
#include "VelmarLogoRenderer.h"
#include "kui.h"

using R = VelmarLogoRenderer;

namespace {

const char* const kBold = "fonts/VelmarType-ExtendedBold_4.03.ttf";
const char* const kNormal = "fonts/VelmarType-ExtendedNormal_4.03.ttf";

// The claims a Dealership offers, white and black.
const char* const kClaims[] = {
    "claims_ending/Clarity-in-Motion-w.svg",    "claims_ending/Clarity-in-Motion-b.svg",
    "claims_ending/Built-for-Every-Road-w.svg", "claims_ending/Built-for-Every-Road-b.svg",
    "claims_ending/Driven-by-Ideas-w.svg",      "claims_ending/Driven-by-Ideas-b.svg",
};

struct Shape {
    const char* what;
    int width, height;
};
const Shape kShapes[] = {
    {"16:9", 1920, 1080}, {"1024x576", 1024, 576}, {"4:3", 1440, 1080}, {"portrait", 1080, 1920}};

const double kRingSizes[] = {0, 0.25, 0.5, 0.75, 1};

// Names whose ink reaches the highest: capitals with accents.
const char* const kNames[] = {"Dealer Name", "Société Générale ÉÂÖ Automobiles"};

// The ink of a text drawn at a size with its left end at x on the baseline.
ofRectangle inkAt(const std::string& text, bool bold, float size, float x, float baseline) {
    ofxFontStashStyle style = kui::Helpers::getStyle(bold ? kBold : kNormal, size);
    style.alignment = FONS_ALIGN_LEFT | FONS_ALIGN_BASELINE;
    return kui::Helpers::getFontStash()->getTextBounds(text, style, x, baseline);
}

// The lowest point of a claim's main and second lines when its main list is
// scaled into a rectangle of width w centred on the frame (y from the centre).
float drawnClaimBottom(const VelmarLogoClaim& claim, float w) {
    const ofRectangle main = VelmarLogoClaim::getBounds(claim.paths[VelmarLogoClaim::Main]);
    const ofRectangle line2 = VelmarLogoClaim::getBounds(claim.paths[VelmarLogoClaim::Line2]);
    const float h = w * main.height / main.width;
    const float lowest = std::max(main.getBottom(), line2.height > 0 ? line2.getBottom() : main.getBottom());
    return -h / 2 + (lowest - main.y) * h / main.height;
}

class DealerRowsBelowClaim : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window.ok());
        kui_init();
        initAppSettings();
        settingsCache.clear();
    }

    testing_support::TestWindow window{64, 64};
    PrivateConfigHome home;
};

}  // namespace

TEST_F(DealerRowsBelowClaim, EveryClaimRingSizeAndShapeLeavesARowGapAboveTheName) {
    for (const char* claimFile : kClaims) {
        R r;
        r.setType(R::Dealership);
        VelmarLogoClaim claim;
        claim.load(claimFile);
        claim.finishFill();
        ASSERT_FALSE(claim.paths[VelmarLogoClaim::Main].empty()) << claimFile;
        for (double ringSize : kRingSizes) {
            r.look.ringSize = ringSize;
            for (const Shape& shape : kShapes) {
                std::ostringstream trace;
                trace << claimFile << ", ring size " << ringSize << ", " << shape.what;
                SCOPED_TRACE(trace.str());
                const MaskMetrics m = MaskMetrics::forRenderer(r, shape.width, shape.height, false);
                const velmar_frame::ClaimPlan plan =
                    velmar_frame::planClaim(R::Dealership, m, claim, true, 3.0, velmar_frame::toolkitDealerFontMetrics);
                ASSERT_TRUE(plan.claim && plan.texts);
                const velmar_claim::DealerTextLayout& layout = plan.textLayout;
                ASSERT_EQ(layout.rows.size(), 5u);
                const float x0 = velmar_claim::claimLeftEdge(R::Dealership, m.radius);
                const float claimBottom = drawnClaimBottom(claim, -2 * x0);
                const float fh = float(shape.height);

                // The rows' own gap: from the name's ink to the street's.
                const float size = layout.fontSize;
                const ofRectangle firstRow = inkAt("Dealer Name", true, size, x0, layout.rows[0].baseline);
                const ofRectangle secondRow = inkAt("1234 Street Here", false, size, x0, layout.rows[1].baseline);
                const float rowGap = secondRow.y - firstRow.getBottom();
                EXPECT_GT(rowGap, 0);
                for (const char* name : kNames) {
                    const ofRectangle ink = inkAt(name, true, size, x0, layout.rows[0].baseline);
                    EXPECT_GE(ink.y - claimBottom, rowGap - 1e-3f)
                        << name << ": the claim ends at " << claimBottom << ", the name's ink starts at " << ink.y;
                }

                // The rows keep their order and step, and end inside the frame.
                for (size_t i = 1; i < 4; ++i) {
                    EXPECT_NEAR(layout.rows[i].baseline - layout.rows[i - 1].baseline, layout.rowStep, 1e-2);
                }
                EXPECT_EQ(layout.rows[4].baseline, layout.rows[3].baseline);
                // Where the rows of the plain layout clear the claim, they stay as they are.
                const float plainSize = velmar_claim::dealerFontSize(x0);
                const velmar_claim::RowFontMetrics plain = velmar_frame::toolkitDealerFontMetrics(plainSize);
                const float a = plain.ascender;
                const float plainStep = float(plain.lineHeight * 0.96);
                const float plainFirst = 0.5f * fh - 5 * plainStep;
                const float plainGap =
                    inkAt("1234 Street Here", false, plainSize, x0, plainFirst + plainStep).y -
                    inkAt("Dealer Name", true, plainSize, x0, plainFirst).getBottom();
                const float lowest = inkAt("Ågj (0)7721 / 123", false, size, x0, layout.rows[3].baseline).getBottom();
                const float plainLowest =
                    inkAt("Ågj (0)7721 / 123", false, plainSize, x0, plainFirst + 3 * plainStep).getBottom();
                EXPECT_LE(lowest, std::max(0.45f * fh, plainLowest) + 0.5f);
                if (plainFirst - a - claimBottom >= plainGap) {
                    EXPECT_EQ(layout.fontSize, plainSize);
                    EXPECT_FLOAT_EQ(layout.rows[0].baseline, plainFirst);
                } else if (layout.fontSize == plainSize) {
                    EXPECT_GT(layout.rows[0].baseline, plainFirst);  // moved down, not shrunk
                } else {
                    // No room to move: shrunk just enough, the lowest descender on 0.45 of the height.
                    EXPECT_LT(layout.fontSize, plainSize);
                    const float descender = velmar_frame::toolkitDealerFontMetrics(size).descender;
                    EXPECT_NEAR(layout.rows[3].baseline - descender, 0.45f * fh, 0.05f);
                }
            }
        }
    }
}

// The default end card (claim and ring size) as a render draws it: the claim's last line and the
// dealer's name, read back from the picture, are apart by at least the gap
// between the name and the street.
TEST_F(DealerRowsBelowClaim, PictureKeepsTheNameOffTheClaim) {
    for (const Shape& shape : {kShapes[0], kShapes[1]}) {
        SCOPED_TRACE(shape.what);
        R r;
        r.setType(R::Dealership);
        r.look.whiteRings = true;
        r.look.endColor = ofColor(0, 0, 0);
        r.look.maskZoom = 1;
        r.look.claim = "claims_ending/Clarity-in-Motion";
        r.look.ringSize = 0.5;  // the side panel's default
        ofEventArgs args;
        r.maskShader.of_update(args);
        logo_test::fillClaim(r);
        ofPixels grey;
        grey.allocate(64, 36, 3);
        for (size_t i = 0; i < grey.size(); ++i) grey[i] = 90;
        ofTexture footage;
        footage.loadData(grey);
        const ofRectangle area(0, 0, float(shape.width), float(shape.height));
        auto frame = [&] {
            return logo_test::drawOffscreen(shape.width, shape.height,
                                            [&] { r.draw(area, R::Clock{3.0, 3.84, 25}, footage); });
        };
        // The claim alone (every dealer text empty), then with the default texts.
        for (const DealerField& f : dealerFields()) settingsCache[f.key] = "";
        const ofPixels claimOnly = frame();
        for (const DealerField& f : dealerFields()) settingsCache[f.key] = f.defaultValue;
        const ofPixels withTexts = frame();

        // Rows of ink below the centre: the claim's in the first picture, the
        // texts' where the second differs from it.
        const int w = shape.width, h = shape.height;
        int claimBottom = -1;
        std::vector<bool> textRow(size_t(h), false);
        for (int y = h / 2; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (claimOnly.getColor(x, y).r > 128) claimBottom = y;
                const int diff = std::abs(int(withTexts.getColor(x, y).r) - int(claimOnly.getColor(x, y).r));
                if (diff > 64) textRow[size_t(y)] = true;
            }
        }
        ASSERT_GT(claimBottom, h / 2);
        int nameTop = -1, nameBottom = -1, streetTop = -1;
        for (int y = h / 2; y < h; ++y) {
            if (!textRow[size_t(y)]) {
                if (nameTop >= 0 && nameBottom < 0) nameBottom = y - 1;
                continue;
            }
            if (nameTop < 0) nameTop = y;
            else if (nameBottom >= 0 && streetTop < 0) streetTop = y;
        }
        ASSERT_GE(streetTop, 0) << "no two rows of text found";
        const int rowGap = streetTop - nameBottom - 1;
        EXPECT_GT(rowGap, 0);
        EXPECT_GE(nameTop - claimBottom - 1, rowGap)
            << "the claim's ink ends at y " << claimBottom << ", the name's starts at " << nameTop
            << "; the name ends at " << nameBottom << ", the street starts at " << streetTop;
    }
}
