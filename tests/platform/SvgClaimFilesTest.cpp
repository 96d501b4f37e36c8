/*
 * Checks the claim artwork in the data folders and how the loader holds up when those files are
 * damaged. The first test loads each claim file and checks its group layout, fill colour, winding
 * rule and where each outline sits. The second compares a white file and a black file shape by
 * shape. The mutation tests start from a fixed seed, apply a few random edits to one claim per
 * round, and require every shape the loader still delivers to tessellate to finite vertices.
 * claimFiles, groupAt and onlyPaths serve the layout checks, and mutate feeds mutateAndLoad.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "LogCapture.h"
#include "SvgTestSupport.h"
#include "ofxSvgLoader.h"

using namespace svg_test;
namespace fs = std::filesystem;

namespace {

// Collects the .svg files from the four claim folders under the data folder; any other extension
// in those folders is skipped.
std::vector<std::string> claimFiles() {
    std::vector<std::string> files;
    for (const char* folder : {"claims_opener", "claims_ending", "claims_shortclip", "claims_ending_us"})
        for (const auto& entry : fs::directory_iterator(fs::path(VELMAR_DATA_DIR) / folder))
            if (entry.path().extension() == ".svg") files.push_back(entry.path().string());
    // The order of directory_iterator is unspecified, so sorting makes the file order, and the
    // SCOPED_TRACE sequence, the same on every run.
    std::sort(files.begin(), files.end());
    return files;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Returns null both when the index is past the end and when the element there is not a group,
// because dynamic_pointer_cast yields null on a type mismatch.
std::shared_ptr<ofxSvgGroup> groupAt(const ofxSvgGroup& parent, size_t index) {
    return index < parent.getNumElements() ? std::dynamic_pointer_cast<ofxSvgGroup>(parent.getElements()[index])
                                           : nullptr;
}

// Requires exactly count children, all of them paths; an empty group with a count of 0 passes.
bool onlyPaths(const ofxSvgGroup& group, size_t count) {
    if (group.getNumElements() != count) return false;
    for (const auto& element : group.getElements())
        if (element->getType() != OFXSVG_TYPE_PATH) return false;
    return true;
}

TEST(SvgClaimFiles, EveryClaimLoadsWithItsGroupsAndColours) {
    const auto files = claimFiles();
    // The four folders together must hold fourteen claims, so a file added or lost anywhere fails
    // here before any layout check runs.
    ASSERT_EQ(files.size(), 14u);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        testing_support::LogCapture log;
        ofxSvgLoader svg;
        ASSERT_TRUE(svg.load(file));
        // The load must log nothing at all; any warning is printed with the failure.
        EXPECT_TRUE(log.lines().empty()) << log.text();

        // A plain path, a transformed unnamed group, an ordinary group holding
        // "line2", and a bottom group ("bottom" or "subline") with its own "line2".
        const auto& top = svg.getElements();
        ASSERT_EQ(top.size(), 4u);
        EXPECT_EQ(top[0]->getType(), OFXSVG_TYPE_PATH);
        auto tail = groupAt(svg, 1), lines = groupAt(svg, 2), bottom = groupAt(svg, 3);
        ASSERT_TRUE(tail && lines && bottom);
        EXPECT_EQ(tail->getName(), "");
        EXPECT_TRUE(onlyPaths(*tail, 1));
        EXPECT_EQ(lines->getName(), "lines");
        auto line2 = groupAt(*lines, 0);
        ASSERT_TRUE(line2);
        EXPECT_EQ(line2->getName(), "line2");
        EXPECT_TRUE(onlyPaths(*line2, 1));
        EXPECT_TRUE(bottom->getName() == "bottom" || bottom->getName() == "subline") << bottom->getName();
        ASSERT_EQ(bottom->getNumElements(), 2u);
        EXPECT_EQ(bottom->getElements()[0]->getType(), OFXSVG_TYPE_PATH);
        auto bottomLine2 = groupAt(*bottom, 1);
        ASSERT_TRUE(bottomLine2);
        EXPECT_EQ(bottomLine2->getName(), "line2");

        // A file ending in -w.svg must be white and every other file black, with full alpha in
        // both cases.
        const bool white = file.find("-w.svg") != std::string::npos;
        const ofColor expected = white ? ofColor(255, 255, 255, 255) : ofColor(0, 0, 0, 255);
        // Every outline lies inside the document once the group transforms
        // are applied; the tail's own data runs above the origin.
        const ofRectangle page(-1, -1, svg.getWidth() + 2, svg.getHeight() + 2);
        ofRectangle previousLine;
        const auto all = shapes(svg);
        // The five shapes are indexed in document order below: 0 is the main line, 1 is the tail,
        // 2 is the line inside "lines", and 3 opens the bottom group.
        ASSERT_EQ(all.size(), 5u);
        for (const auto& shape : all) {
            const ofPath& path = shape->getPath();
            EXPECT_TRUE(path.isFilled());
            EXPECT_EQ(path.getFillColor(), expected);
            EXPECT_EQ(path.getWindingMode(), OF_POLY_WINDING_NONZERO);
            const ofRectangle bounds = tessellationBounds(path);
            EXPECT_GT(bounds.width, 10);
            EXPECT_GT(bounds.height, 10);
            EXPECT_TRUE(page.inside(bounds)) << bounds;
        }
        // The lines stack downwards: main, second line, bottom line.
        const float mainBottom = tessellationBounds(all[0]->getPath()).getBottom();
        const float line2Top = tessellationBounds(all[2]->getPath()).getTop();
        const float bottomTop = tessellationBounds(all[3]->getPath()).getTop();
        // The main line may reach up to 25 units below the top of the second line, which allows
        // glyphs to overlap between lines.
        EXPECT_LT(mainBottom, line2Top + 25);
        EXPECT_LT(line2Top, bottomTop);
        // The tail continues the first line to its right, on the same baseline.
        const ofRectangle head = tessellationBounds(all[0]->getPath()), tailBounds = tessellationBounds(all[1]->getPath());
        EXPECT_GT(tailBounds.getLeft(), head.getLeft());
        // A 25-unit tolerance on the bottom edges lets descenders on either piece differ while the
        // baselines still match.
        EXPECT_NEAR(tailBounds.getBottom(), head.getBottom(), 25);
    }
}

TEST(SvgClaimFiles, WhiteAndBlackFilesShareTheirGeometry) {
    ofxSvgLoader white, black;
    ASSERT_TRUE(white.load(std::string(VELMAR_DATA_DIR) + "/claims_ending/Clarity-in-Motion-w.svg"));
    // The bare relative path only loads if the loader resolves relative names against the data
    // folder, which this line expects.
    ASSERT_TRUE(black.load("claims_ending/Clarity-in-Motion-b.svg")) << "relative to the data folder";
    const auto a = shapes(white), b = shapes(black);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        // The geometry must match exactly while the fill colour must differ, so the two files may
        // differ only in colour.
        EXPECT_EQ(tessellationBounds(a[i]->getPath()), tessellationBounds(b[i]->getPath()));
        EXPECT_NE(a[i]->getPath().getFillColor(), b[i]->getPath().getFillColor());
    }
}

// Pieces that stress the parser when dropped into a claim.
const char* const hostileTokens[] = {
    "1e38", "-1e-38", "nan", "inf", "1e999", "<g>", "</g>", "<g transform=\"scale(1e20)\">",
    " transform=\"rotate(90 1e9 0) skewX(90)\"", "A1e30 1 0 1 1 1 1", "a0 0 0 0 0 0 0", " fill-rule=\"evenodd\"",
    " style=\"fill:rgb(999,-1,50%);opacity:2;display:none\"", "<!DOCTYPE svg [<!ENTITY a SYSTEM \"/dev/zero\">]>",
    "&a;", "&#0;", " display=\"none\"", "<text>", "<image href=\"/dev/zero\"/>", "<![CDATA[", "]]>", "<!--", "-->",
    "<rect width=\"-5\" height=\"1e30\" rx=\"nan\"/>", "<circle r=\"1e-300\"/>", "<polygon points=\"1,2,3\"/>",
    "<style>.a{fill:red} path{{}} @x{ g>{</style>", " class=\"a b\"", "<switch>",
    "ZZZ", "M", "m0 0", "zl1 1", "T", "S", "\xff\xfe", "\0", ".", "-", "e", ",",
};

std::string mutate(std::string text, std::mt19937& random) {
    // For n of 0 this returns 0 instead of building a distribution over 0 to n - 1, whose upper
    // bound would wrap around as size_t.
    auto pick = [&](size_t n) { return n == 0 ? size_t(0) : std::uniform_int_distribution<size_t>(0, n - 1)(random); };
    const std::string alphabet = "<>/=\"' -+.eE0123456789,MmLlHhVvCcSsQqTtAaZz#()%;:&\n";
    // Each mutation makes one to four edits.
    const int edits = 1 + int(pick(4));
    // The loop stops once the text is empty, because text[at] and the edits below need at least
    // one character.
    for (int e = 0; e < edits && !text.empty(); ++e) {
        const size_t at = pick(text.size());
        switch (pick(5)) {
            // Case 0 replaces one character with a character that has meaning in SVG markup or
            // path data.
            case 0: text[at] = alphabet[pick(alphabet.size())]; break;
            // erase clamps the count at the end of the string, so removing up to 20 characters
            // near the end stays in range.
            case 1: text.erase(at, 1 + pick(20)); break;
            // Case 2 copies up to 200 characters from one place and inserts them at another; the
            // insert position may equal the size, which appends.
            case 2: text.insert(pick(text.size() + 1), text.substr(at, 1 + pick(200))); break;
            case 3: {
                const char* token = hostileTokens[pick(std::size(hostileTokens))];
                // For the "\0" token strlen is 0, so a length of 1 is used and a single NUL byte
                // is inserted.
                text.insert(at, std::string(token, token[0] ? std::strlen(token) : 1));
                break;
            }
            // Since at is always below the size, this always shortens the text; an at of 0 empties
            // it and ends the edits.
            case 4: text.resize(at); break;
        }
    }
    return text;
}

// Mutations of one claim from a fixed seed; every loaded shape is tessellated.
void mutateAndLoad(const char* claim, unsigned seed, int rounds) {
    const std::string original = readFile(std::string(VELMAR_DATA_DIR) + "/" + claim);
    ASSERT_FALSE(original.empty());
    std::mt19937 random(seed);
    testing_support::LogCapture log;  // hundreds of expected complaints stay out of the test output
    size_t loadedShapes = 0;
    for (int round = 0; round < rounds; ++round) {
        const std::string text = mutate(original, random);
        ofxSvgLoader svg;
        svg.loadFromString(text, "mutation " + std::to_string(round));
        for (const auto& shape : shapes(svg)) {
            ++loadedShapes;
            for (const glm::vec3& v : shape->getPath().getTessellation().getVertices())
                ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << "round " << round;
        }
    }
    // The claims hold five shapes each, so averaging more than one shape per round shows most
    // mutated files still parse.
    EXPECT_GT(loadedShapes, size_t(rounds)) << "most mutations still deliver shapes";
}

// Three runs of a hundred, so each stays short under the sanitizers.
TEST(SvgClaimFiles, MutatedClaimsNeverBreakTheLoaderMatrixGroup) {
    // Each of the three claims used by these tests exercises a different group form, as the test
    // names say, and each gets its own seed so a failure can be replayed.
    mutateAndLoad("claims_ending/Built-for-Every-Road-w.svg", 20261214, 100);
}

TEST(SvgClaimFiles, MutatedClaimsNeverBreakTheLoaderTranslateGroup) {
    mutateAndLoad("claims_ending/Clarity-in-Motion-b.svg", 4021, 100);
}

TEST(SvgClaimFiles, MutatedClaimsNeverBreakTheLoaderBottomGroup) {
    mutateAndLoad("claims_opener/Welcome-to-Motion-w.svg", 77, 100);
}

}  // namespace
