// The dealer texts of a whole end card, drawn as a render draws them: the
// phone and the website share a row and stay a space apart inside the claim
// rectangle, a line too wide for it is drawn smaller, and texts that fit keep
// the row's size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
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

// A square window that holds either frame shape: the click boxes are
// recorded in its pixels, where the frame's centre is the window's centre.
constexpr int kSide = 1920;

const char* const kBold = "fonts/VelmarType-ExtendedBold_4.03.ttf";
const char* const kNormal = "fonts/VelmarType-ExtendedNormal_4.03.ttf";

struct DealerTexts {
    const char* what;
    const char* fields[5];  // name, street, city, phone, website; null: the default
};

const DealerTexts kTexts[] = {
    {"defaults", {nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"ordinary German dealer",
     {"Autohaus Müller GmbH", "Friedrichstraße 123", "10117 Berlin-Mitte", "+49 (0)30 123 456-78",
      "www.autohaus-mueller.de"}},
    {"short phone", {"Velmar Nord Ulm", "Hauptstraße 5", "89073 Ulm (Donau)", "+49 30 1234567", "www.velmar-nord.de"}},
    {"accents",
     {"Garage Élégance & Fils", "Chemin des Pâquerettes 12", "1204 Genève", "+41 22 345 67 89",
      "www.garage-élégance.ch"}},
    {"long everything",
     {"Velmar Automobile Süd-West Vertriebsgesellschaft mbH & Co. KG",
      "Gewerbegebiet Am Industriepark Nord-Ost, Kleinfeld 123-125", "78050 Villingen-Schwenningen im Schwarzwald",
      "+49 (0)7721 / 123 456 789 - Zentrale", "https://www.velmar-automobile-sued-west.example.com/"}},
    {"Cyrillic and Chinese, from the system's fonts",
     {"Автосалон Север", "北京路 8号", "Новосибирск 630099", "+7 383 123-45-67", "www.北京车行.example"}},
    {"short phone, long website",
     {"Velmar Händler", "Große Straße 1", "Köln-Süd", "0800 123 45",
      "www.velmar-haendler-mit-sehr-langem-namen-im-netz.example"}},
};

struct Shape {
    const char* what;
    int width, height;
};
const Shape kShapes[] = {{"16:9", 1920, 1080}, {"portrait", 1080, 1920}};

ofxFontStashStyle fieldStyle(bool bold, float size, int alignment) {
    ofxFontStashStyle style = kui::Helpers::getStyle(bold ? kBold : kNormal, size);
    style.alignment = alignment;
    return style;
}

float spaceAt(float size) {
    ofxFontStash2::Fonts& fonts = *kui::Helpers::getFontStash();
    const int a = FONS_ALIGN_LEFT | FONS_ALIGN_BASELINE;
    return std::max(fonts.getTextBounds(" ", fieldStyle(false, size, a), 0, 0).width,
                    fonts.getTextBounds(" ", fieldStyle(true, size, a), 0, 0).width);
}

// Where a row's text lies, relative to the frame centre, drawn at a size from
// its anchor on the claim rectangle's edge.
ofRectangle textBounds(const std::string& text, bool bold, bool right, float size, float anchorX, float baseline) {
    const int align = (right ? FONS_ALIGN_RIGHT : FONS_ALIGN_LEFT) | FONS_ALIGN_BASELINE;
    return kui::Helpers::getFontStash()->getTextBounds(text, fieldStyle(bold, size, align), anchorX, baseline);
}

bool ink(const ofColor& c) { return c.r > 128; }

class DealerTextFit : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window.ok());
        ASSERT_EQ(ofGetWidth(), kSide);
        ASSERT_EQ(ofGetHeight(), kSide);
        // The font stash as the application sets it up (its font scale included).
        kui_init();
        initAppSettings();
    }

    // The texts in the settings cache, the defaults where none is given.
    static std::vector<std::string> useTexts(const DealerTexts& texts) {
        settingsCache.clear();
        std::vector<std::string> used;
        for (size_t i = 0; i < 5; ++i) {
            const DealerField& f = dealerFields()[i];
            used.push_back(texts.fields[i] ? texts.fields[i] : f.defaultValue);
            settingsCache[f.key] = used.back();
        }
        return used;
    }

    // One frame after the texts have faded in, white on the opaque black end colour.
    ofPixels render(R& r, const Shape& shape) {
        ofPixels grey;
        grey.allocate(shape.width / 10, shape.height / 10, 3);
        for (size_t i = 0; i < grey.size(); ++i) grey[i] = 90;
        ofTexture footage;
        footage.loadData(grey);
        const double time = r.getType() == R::Dealership ? 3.0 : 2.0;
        const ofRectangle area(0, 0, float(shape.width), float(shape.height));
        logo_test::fillClaim(r);
        return logo_test::drawOffscreen(shape.width, shape.height,
                                        [&] { r.draw(area, R::Clock{time, 3.84, 25}, footage); });
    }

    // A claim that fills its rectangle and nothing beyond it: ink outside the
    // rectangle can only be text.
    std::string claimBox() {
        std::ofstream(files.file("box-w.svg"))
            << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"20\">"
               "<rect x=\"0\" y=\"0\" width=\"100\" height=\"20\" fill=\"#ffffff\"/></svg>";
        return files.file("box");
    }

    testing_support::TestWindow window{kSide, kSide};
    PrivateConfigHome home;
    testing_support::TempDir files;
};

}  // namespace

TEST_F(DealerTextFit, PhoneAndWebsiteStayApartInsideTheClaimInEveryShape) {
    for (R::Type type : {R::Dealership, R::DealershipUS}) {
        for (double ringSize : {0.0, 1.0}) {
            for (const Shape& shape : kShapes) {
                R r;
                r.setType(type);
                r.look.ringSize = ringSize;
                r.look.whiteRings = true;
                r.look.endColor = ofColor(0, 0, 0);
                r.look.maskZoom = 1;
                r.look.claim = claimBox();
                ofEventArgs args;
                r.maskShader.of_update(args);
                const MaskMetrics m = MaskMetrics::forRenderer(r, shape.width, shape.height, false);
                const float x0 = velmar_claim::claimLeftEdge(type, m.radius);
                const float w = -2 * x0;
                // The rows as the frame places them below the claim.
                logo_test::fillClaim(r);
                const velmar_claim::DealerTextLayout layout =
                    velmar_frame::planClaim(type, m, r.claimSvg, true, 3.0, velmar_frame::toolkitDealerFontMetrics)
                        .textLayout;
                const float rowSize = layout.fontSize;
                const float baseline = layout.rows[3].baseline;
                // Frame coordinates (origin at its centre) to window and to picture pixels.
                const float cx = kSide / 2.0f, cy = kSide / 2.0f;
                const float px = shape.width / 2.0f, py = shape.height / 2.0f;

                for (const DealerTexts& texts : kTexts) {
                    std::ostringstream trace;
                    trace << R::config(type).name << ", ring size " << ringSize << ", " << shape.what << ", "
                          << texts.what;
                    SCOPED_TRACE(trace.str());
                    const std::vector<std::string> used = useTexts(texts);
                    const ofPixels p = render(r, shape);
                    ASSERT_EQ(r.ui.elements.size(), 5u);
                    const auto& phoneField = r.ui.elements[3];
                    const auto& siteField = r.ui.elements[4];

                    // Each line's width at the row's size decides whether it keeps that size.
                    float atRow[5];
                    for (int i = 0; i < 5; ++i) {
                        const bool bold = layout.rows[size_t(i)].bold;
                        atRow[i] = textBounds(used[size_t(i)], bold, i == 4, rowSize, 0, 0).width;
                    }
                    for (int i = 0; i < 3; ++i) {
                        SCOPED_TRACE(used[size_t(i)]);
                        const float drawn = r.ui.elements[size_t(i)].fontSize;
                        if (atRow[i] <= w) {
                            EXPECT_EQ(drawn, rowSize);
                        } else {
                            EXPECT_LT(drawn, rowSize);
                            EXPECT_NEAR(atRow[i] * drawn / rowSize, w, w * 1e-3);
                        }
                        const ofRectangle b = textBounds(used[size_t(i)], i == 0, false, drawn, x0, 0);
                        EXPECT_LE(b.getRight(), -x0 + 1e-3f);
                    }
                    const float lineAtRow = atRow[3] + spaceAt(rowSize) + atRow[4];
                    const float size = phoneField.fontSize;
                    EXPECT_EQ(siteField.fontSize, size);
                    if (lineAtRow <= w) {
                        EXPECT_EQ(size, rowSize) << "the line is " << lineAtRow << " of " << w;
                    } else {
                        EXPECT_LT(size, rowSize);
                        EXPECT_NEAR(lineAtRow * size / rowSize, w, w * 1e-3);
                    }

                    // The drawn texts: a space apart, inside the claim rectangle.
                    const ofRectangle phone = textBounds(used[3], false, false, size, x0, baseline);
                    const ofRectangle site = textBounds(used[4], true, true, siteField.fontSize, -x0, baseline);
                    EXPECT_GE(site.x - phone.getRight(), spaceAt(size) - 1e-3f)
                        << "phone ends at " << phone.getRight() << ", website starts at " << site.x;
                    EXPECT_GE(phone.x, x0 - 1e-3f);
                    EXPECT_LE(site.getRight(), -x0 + 1e-3f);

                    // The click boxes follow the drawn size (their top a font size
                    // above the baseline) and hold their texts apart.
                    const float d = velmar_frame::toolkitDealerFontMetrics(size).descender;
                    for (const auto* field : {&phoneField, &siteField}) {
                        EXPECT_NEAR(field->bounds.y, cy + baseline - size + 1, 1e-2);
                        EXPECT_NEAR(field->bounds.height, size - d - 1, 1e-2);
                    }
                    EXPECT_LE(phoneField.bounds.x, cx + phone.x);
                    EXPECT_GE(siteField.bounds.getRight(), cx + site.getRight());
                    EXPECT_LE(phoneField.bounds.getRight(), cx + (phone.getRight() + site.x) / 2 + 1.01f);
                    EXPECT_GE(siteField.bounds.x, cx + (phone.getRight() + site.x) / 2 - 1.01f);

                    // In the picture: no ink of the rows outside the claim rectangle,
                    // and on the shared row a column of background between the two texts.
                    const int top = int(std::floor(py + baseline - size));
                    const int bottom = int(std::ceil(py + baseline - d));
                    int outside = 0;
                    for (int y = int(std::floor(py + layout.rows[0].baseline - rowSize)); y <= bottom; ++y) {
                        for (int x = 0; x < shape.width; ++x) {
                            const float fx = x + 0.5f - px;
                            if ((fx < x0 - 1 || fx > -x0 + 1) && ink(p.getColor(x, y))) ++outside;
                        }
                    }
                    EXPECT_EQ(outside, 0);
                    int clear = 0;
                    for (int x = int(std::ceil(px + phone.getRight())); x < int(std::floor(px + site.x)); ++x) {
                        bool background = true;
                        for (int y = top; y <= bottom && background; ++y) background = p.getColor(x, y).r < 40;
                        clear += background;
                    }
                    EXPECT_GE(clear, 1) << "no background column between x " << px + phone.getRight() << " and "
                                        << px + site.x;
                }
            }
        }
    }
}
