#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ofPath.h"
#include "ofxSvgPathData.h"

namespace {

std::vector<std::vector<glm::vec3>> contours(const std::string& d, bool* ok = nullptr) {
    ofPath path;
    ofxSvgOutline outline(path, glm::dmat3(1.0));
    const ofxSvgPathDataResult result = ofxSvgParsePathData(d, outline);
    if (ok) *ok = result.ok;
    std::vector<std::vector<glm::vec3>> out;
    for (const ofPolyline& line : path.getOutline()) out.push_back(line.getVertices());
    return out;
}

void expectSameContours(const std::string& reference, const std::string& variant) {
    bool referenceOk = false, variantOk = false;
    const auto expected = contours(reference, &referenceOk), actual = contours(variant, &variantOk);
    EXPECT_TRUE(referenceOk) << reference;
    EXPECT_TRUE(variantOk) << variant;
    ASSERT_EQ(actual.size(), expected.size()) << variant;
    for (size_t c = 0; c < expected.size(); ++c) {
        ASSERT_EQ(actual[c].size(), expected[c].size()) << variant << " contour " << c;
        for (size_t i = 0; i < expected[c].size(); ++i) {
            EXPECT_NEAR(actual[c][i].x, expected[c][i].x, 1e-3) << variant << " contour " << c << " point " << i;
            EXPECT_NEAR(actual[c][i].y, expected[c][i].y, 1e-3) << variant << " contour " << c << " point " << i;
        }
    }
}

struct Equivalence {
    const char* reference;
    std::vector<const char*> variants;
};

TEST(SvgPathData, EveryWritingOfTheGrammarGivesTheSameOutline) {
    const Equivalence cases[] = {
        {"M10 20 L30 40 L50 20 Z",
         {"M10,20L30,40,50,20z", "m10 20 20 20 20-20z", "M 10 20 30 40 50 20 Z", "M10 20l20 20 20-20Z",
          "M1e1 2E1L3e+1 4e1 5e1 200e-1Z", "  M10\t20\nL30 , 40 L+50 20.0Z  "}},
        {"M0 0L10 0L10 10L0 10Z", {"M0 0H10V10H0Z", "M0 0h10v10h-10z"}},
        {"M0 0L5 0L10 0L10 5L10 10L0 10Z", {"M0 0H5 10V5 10H0z", "M0 0h5 5v5 5H0z"}},
        // Numbers that end where the next begins.
        {"M0.5 0.5L10.5 0.5L10.5 10.5Z", {"M.5.5L10.5.5 10.5 10.5Z", "M.5.5L10.5.5l0 10Z"}},
        {"M0 0C0 10 10 10 10 0C10 -10 20 -10 20 0",
         {"M0 0C0 10 10 10 10 0S20 -10 20 0", "m0 0c0 10 10 10 10 0s10-10 10 0", "M0 0C0,10,10,10,10,0,10-10,20-10,20,0"}},
        {"M0 0Q5 10 10 0Q15 -10 20 0", {"M0 0Q5 10 10 0T20 0", "m0 0q5 10 10 0t10 0", "M0 0Q5 10 10 0 15-10 20 0"}},
        // Without a curve before it, S and T take the current point as control.
        {"M0 0C0 0 10 10 20 0", {"M0 0S10 10 20 0"}},
        {"M0 0L10 0Q10 0 20 10", {"M0 0L10 0T20 10"}},
        {"M0 0A5 5 0 0 1 10 0A5 5 0 0 1 20 0", {"M0 0a5 5 0 0110 0 5 5 0 0 1 10 0", "M0 0A5,5,0,0,1,10,0,5,5,0,0,1,20,0"}},
        // After a close, relative moves count from the closed subpath's start,
        // and drawing without a move starts there too.
        {"M10 10H20V20H10ZM15 15H16V16H15Z", {"M10 10h10v10h-10zm5 5h1v1h-1z"}},
        {"M0 0H10V10ZM0 0L-5 5Z", {"M0 0H10V10ZL-5 5Z"}},
        // Repeated moves: only the last one starts the drawing.
        {"M5 5L10 10", {"M0 0M5 5L10 10", "M0 0 m5 5 l5 5"}},
    };
    for (const Equivalence& c : cases)
        for (const char* variant : c.variants) expectSameContours(c.reference, variant);
}

// Chains of smooth curves: each S or T reflects the control point of the curve
// just before it, which may itself be a reflection. References written with
// every control point explicit.
TEST(SvgPathData, ChainsOfSmoothCurvesEqualTheirExplicitControlPoints) {
    const Equivalence cases[] = {
        {"M0 0C0 10 10 10 10 0C10 -10 20 -10 20 0C20 10 30 10 30 0C30 -10 40 -10 40 0",
         {"M0 0C0 10 10 10 10 0S20 -10 20 0S30 10 30 0S40 -10 40 0",
          "m0 0c0 10 10 10 10 0s10-10 10 0s10 10 10 0s10-10 10 0",
          "M0 0C0 10 10 10 10 0S20 -10 20 0 30 10 30 0 40 -10 40 0",
          "m0 0c0 10 10 10 10 0s10-10 10 0 10 10 10 0S40-10 40 0"}},
        // A chain that starts without a curve: the first S takes the current point.
        {"M0 0C0 0 10 10 20 0C30 -10 35 -5 40 0", {"M0 0S10 10 20 0S35 -5 40 0", "M0 0s10 10 20 0 15-5 20 0"}},
        {"M0 0Q5 10 10 0Q15 -10 20 0Q25 10 30 0Q35 -10 40 0",
         {"M0 0Q5 10 10 0T20 0T30 0T40 0", "m0 0q5 10 10 0t10 0t10 0 10 0", "M0 0Q5 10 10 0T20 0 30 0 40 0",
          "M0 0q5 10 10 0T20 0t10 0T40 0"}},
        {"M0 0L10 0Q10 0 20 10Q30 20 30 0Q30 -20 40 -10", {"M0 0L10 0T20 10T30 0T40 -10", "M0 0h10t10 10 10-10 10-10"}},
        // Only a curve of the same kind is reflected: T after a cubic, S after a
        // quadratic and either after a move take the current point.
        {"M0 0C0 10 10 10 10 0Q10 0 20 5Q30 10 30 0", {"M0 0C0 10 10 10 10 0T20 5T30 0"}},
        {"M0 0Q5 10 10 0C10 0 20 10 20 0C20 -10 30 -10 30 0", {"M0 0Q5 10 10 0S20 10 20 0S30 -10 30 0"}},
        {"M0 0C0 10 10 10 10 0M20 0C20 0 30 10 40 0", {"M0 0C0 10 10 10 10 0M20 0S30 10 40 0"}},
    };
    for (const Equivalence& c : cases)
        for (const char* variant : c.variants) expectSameContours(c.reference, variant);
}

struct ErrorCase {
    const char* data;
    const char* prefix;  // what is drawn before the error
};

TEST(SvgPathData, DrawingStopsAtTheFirstError) {
    const ErrorCase cases[] = {
        {"M0 0 L10 0 L10 10 Z X 5", "M0 0 L10 0 L10 10 Z"},
        {"M0 0 L10 10 20 0 30", "M0 0 L10 10 20 0"},
        {"M0 0 L10 10 L20 0 A5 5 0 2 1 30 0", "M0 0 L10 10 L20 0"},
        {"M0 0 L10 10 L20 0 Z 5 5", "M0 0 L10 10 L20 0 Z"},
        {"M0 0 L10 10 L20 1e999", "M0 0 L10 10"},
        {"M0 0 L10 10 L 20,,0", "M0 0 L10 10"},
        {"M0 0 L10 10 L20 0 #", "M0 0 L10 10 L20 0"},
        {"L10 10 L20 0", ""},
        {"10 10", ""},
        {"M", ""},
    };
    for (const ErrorCase& c : cases) {
        bool ok = true;
        contours(c.data, &ok);
        EXPECT_FALSE(ok) << c.data;
        bool prefixOk = false;
        const auto expected = contours(c.prefix, &prefixOk);
        const auto actual = contours(c.data);
        ASSERT_EQ(actual.size(), expected.size()) << c.data;
        for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(actual[i], expected[i]) << c.data;
    }
    bool ok = false;
    EXPECT_TRUE(contours("", &ok).empty());
    EXPECT_TRUE(ok) << "empty path data draws nothing and is no error";
}

TEST(SvgPathData, ErrorsReportWhereReadingStopped) {
    ofPath path;
    ofxSvgOutline outline(path, glm::dmat3(1.0));
    const auto result = ofxSvgParsePathData("M0 0 L10 10 K", outline);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.errorOffset, 12u);
    EXPECT_FALSE(result.error.empty());
}

TEST(SvgPathData, ArcEndsExactlyAtItsEndPoint) {
    // The next segment continues from the arc's stated end, not a rounded one.
    const auto c = contours("M0 0 A30 20 17 1 0 40 25 l10 0");
    ASSERT_EQ(c.size(), 1u);
    const glm::vec3 last = c[0].back();
    EXPECT_NEAR(last.x, 50, 1e-4);
    EXPECT_NEAR(last.y, 25, 1e-4);
}

}  // namespace
