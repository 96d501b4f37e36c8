// SVG text as glyph outlines: the face its font properties pick through
// fontconfig or the fallback faces, its placement by x, y, text-anchor and
// transforms, and the white space SVG collapses.
#include <gtest/gtest.h>

#include <string>

#include "LogCapture.h"
#include "SvgTestSupport.h"
#include "ofxSvgFontMatch.h"
#include "ofxSvgTextOutline.h"

namespace {

const std::string dataFonts = std::string(VELMAR_SOURCE_DIR) + "/data/fonts/";
const std::string fallbackRegular = dataFonts + "VelmarType-Normal_4.03.ttf";
const std::string fallbackBold = dataFonts + "VelmarType-Bold_4.03.ttf";

// Each test gets a fresh loader, and the fallback faces are set before it runs and cleared after,
// so a face choice never depends on an earlier test.
class SvgText : public ::testing::Test {
protected:
    void SetUp() override { ofxSvgSetFallbackFonts(fallbackRegular, fallbackBold); }
    void TearDown() override { ofxSvgSetFallbackFonts("", ""); }

    // The single text element of a document.
    std::shared_ptr<ofxSvgText> load(const std::string& body) {
        // The loader is reused by every load and bounds call within a test, and the returned
        // element is taken from whatever document was loaded last.
        document.loadFromString(svg_test::document(body));
        const auto all = svg_test::shapes(document);
        // A count other than one is recorded as a failure, but the first shape is still returned;
        // the cast gives null when that shape is not text, which bounds turns into an empty
        // rectangle.
        EXPECT_EQ(all.size(), 1u);
        return all.empty() ? nullptr : std::dynamic_pointer_cast<ofxSvgText>(all[0]);
    }
    ofRectangle bounds(const std::string& body) {
        auto text = load(body);
        // Bounds come from the tessellation, the filled triangles, so they measure the ink as
        // drawn rather than the control outline.
        return text ? svg_test::tessellationBounds(text->getPath()) : ofRectangle();
    }

    ofxSvgLoader document;
};

// All four fields are compared separately, in user units, so a failure names the field that
// differs.
void expectRect(const ofRectangle& actual, const ofRectangle& expected, float tolerance = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << actual << " vs " << expected;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << actual << " vs " << expected;
    EXPECT_NEAR(actual.width, expected.width, tolerance) << actual << " vs " << expected;
    EXPECT_NEAR(actual.height, expected.height, tolerance) << actual << " vs " << expected;
}

TEST_F(SvgText, FaceFollowsFamilyWeightAndStyleWithTheFallbackForUnknownAndSansSerif) {
    struct Case {
        const char* family;
        const char* weight;
        const char* style;
        std::string expectedFile;
    };
    const std::string dejavu = "/usr/share/fonts/truetype/dejavu/";
    // Quoted names match like bare ones, a family list is tried in order, and unknown names or a
    // generic sans-serif fall to the fallback faces, weight 600 and bolder picking the bold one.
    const Case cases[] = {
        {"DejaVu Sans", "normal", "normal", dejavu + "DejaVuSans.ttf"},
        {"'DejaVu Sans'", "bold", "normal", dejavu + "DejaVuSans-Bold.ttf"},
        {"\"Lato\"", "700", "italic", "/usr/share/fonts/truetype/lato/Lato-BoldItalic.ttf"},
        {"No Such Family, DejaVu Sans Mono", "400", "normal", dejavu + "DejaVuSansMono.ttf"},
        {"No Such Family", "400", "normal", fallbackRegular},
        {"No Such Family, sans-serif", "600", "normal", fallbackBold},
        {"sans-serif, DejaVu Sans", "normal", "normal", fallbackRegular},
        {"", "bolder", "normal", fallbackBold},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.family) + " / " + c.weight + " / " + c.style);
        ofxSvgStyle style;
        bool valid = false;
        // For the family only the return value is asserted, while weight and style must also set
        // valid; the empty family case therefore passes whatever valid becomes.
        ASSERT_TRUE(ofxSvgSetFontProperty(style, "font-family", c.family, valid));
        ASSERT_TRUE(ofxSvgSetFontProperty(style, "font-weight", c.weight, valid) && valid);
        ASSERT_TRUE(ofxSvgSetFontProperty(style, "font-style", c.style, valid) && valid);
        EXPECT_EQ(ofxSvgFontFor(style).file, c.expectedFile);
    }
    // Without fallback faces the system's sans-serif draws.
    ofxSvgSetFallbackFonts("", "");
    EXPECT_FALSE(ofxSvgFontFor(ofxSvgStyle()).file.empty());
}

// The width floor of 60 at size 40 rules out an empty or near-empty outline before any position is
// compared.
TEST_F(SvgText, PlacedByXYAnchorFontSizeAndTransforms) {
    const ofRectangle start = bounds("<text x='20' y='100' font-size='40'>Velmar</text>");
    ASSERT_GT(start.width, 60);
    // Capitals and x-height letters sit on the baseline: no descender.
    EXPECT_NEAR(start.getBottom(), 100, 1);
    // The top must lie above 100 - 24 = 76, so capitals rise more than 0.6 em above the baseline.
    EXPECT_LT(start.y, 100 - 40 * 0.6);
    EXPECT_GE(start.x, 20 - 1);
    EXPECT_LT(start.x, 20 + 4);

    // The anchor moves the line by its advance; the ink moves the same.
    const ofRectangle end = bounds("<text x='220' y='100' font-size='40' text-anchor='end'>Velmar</text>");
    const ofRectangle middle = bounds("<text x='220' y='100' font-size='40' style='text-anchor:middle'>Velmar</text>");
    EXPECT_NEAR(end.width, start.width, 0.01);
    // End-anchored text at x 220 is start text at 20 moved 200 right and then back by its advance,
    // so advance = start.x + 200 - end.x; with start.x 22 and end.x 60 it is 162.
    const float advance = start.x + 200 - end.x;  // the start line's ink moved to end at x = 220
    EXPECT_GT(advance, start.width - 1);
    // The advance may exceed the ink width only by side bearings, allowed up to 8 units here.
    EXPECT_LT(advance, start.width + 8);
    // Middle anchoring moves back by half the advance, so its ink sits half an advance right of
    // the end-anchored ink.
    expectRect(middle, ofRectangle(end.x + advance / 2, end.y, end.width, end.height));

    // Units of font-size, and a transform of the element and its group.
    expectRect(bounds("<text x='20' y='100' font-size='30pt'>Velmar</text>"), start);
    expectRect(bounds("<g font-size='20'><text x='20' y='100' font-size='2em'>Velmar</text></g>"), start);
    // scale(2) turns x 10, y 50 and size 20 into 20, 100 and 40, the start text's values, and the
    // group's translate then shifts it by (5, 7).
    expectRect(bounds("<g transform='translate(5 7)'><text x='10' y='50' font-size='20' transform='scale(2)'>"
                      "Velmar</text></g>"),
               ofRectangle(start.x + 5, start.y + 7, start.width, start.height));

    // Italic from an upright face slants to the right: the top moves, the baseline stays.
    const ofRectangle slanted = bounds("<text x='20' y='100' font-size='40' font-style='italic'>l</text>");
    const ofRectangle upright = bounds("<text x='20' y='100' font-size='40'>l</text>");
    EXPECT_NEAR(slanted.getBottom(), upright.getBottom(), 0.5);
    // A slant of at least 0.15 over a stem at least 0.6 em tall widens the ink by more than 3.6
    // units.
    EXPECT_GT(slanted.width, upright.width + 40 * 0.6 * 0.15);
}

TEST_F(SvgText, FillsLikeOtherShapesAndCollapsesWhiteSpace) {
    // Newlines and tabs become spaces, runs collapse to one, the ends are trimmed and tspan text
    // joins inline, giving "Vel mar claim"; group opacity 0.5 gives alpha 128.
    auto text = load("<g fill='#102030' opacity='0.5'><text id='claim' x='0' y='50'>\n  Ve<tspan>l</tspan>\tmar \n"
                     "  claim  </text></g>");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, "Vel mar claim");
    EXPECT_EQ(text->getName(), "claim");
    EXPECT_TRUE(text->getPath().isFilled());
    EXPECT_EQ(text->getPath().getFillColor(), ofColor(0x10, 0x20, 0x30, 128));
    EXPECT_FALSE(text->getPath().getOutline().empty());

    // Under xml:space preserve each newline becomes a space and nothing collapses or trims.
    auto preserved = load("<text xml:space='preserve' x='0' y='50'> a\n b </text>");
    ASSERT_TRUE(preserved);
    EXPECT_EQ(preserved->text, " a  b ");

    // White space alone and characters the face lacks give no outline and no failure.
    EXPECT_TRUE(load("<text x='0' y='50'>  \n </text>")->getPath().getOutline().empty());
    EXPECT_TRUE(load("<text x='0' y='50'>\xE4\xB8\x80</text>")->getPath().getOutline().empty());

    // Images keep an empty path.
    document.loadFromString(svg_test::document("<image x='0' y='0' width='10' height='10' href='a.png'/>"));
    ASSERT_EQ(svg_test::shapes(document).size(), 1u);
    EXPECT_TRUE(svg_test::shapes(document)[0]->getPath().getOutline().empty());
}

TEST_F(SvgText, UnreadableFontValuesAreReportedAndIgnored) {
    testing_support::LogCapture log;
    // Each unreadable value is logged with its text and dropped, leaving the defaults, so the odd
    // text draws exactly like the plain one.
    const ofRectangle plain = bounds("<text x='20' y='100' font-size='40'>Velmar</text>");
    const ofRectangle odd = bounds("<text x='20' y='100' font-size='40' style='font-size:-3px; font-weight:heavy; "
                                   "text-anchor:left'>Velmar</text>");
    expectRect(odd, plain);
    EXPECT_TRUE(log.mentions("ignoring font-size \"-3px\""));
    EXPECT_TRUE(log.mentions("ignoring font-weight \"heavy\""));
    EXPECT_TRUE(log.mentions("ignoring text-anchor \"left\""));
}

}  // namespace
