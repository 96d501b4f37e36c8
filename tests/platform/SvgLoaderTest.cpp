/*
 * Loads small SVG documents and checks the resulting element tree: shape types, tessellation
 * bounds and fill areas, arc geometry, transform order, fill colour and opacity inheritance, style
 * sheet precedence, switch, hidden and defs content, document size, images and text. It also
 * checks how the loader handles malformed, empty, foreign and hostile input. Most tests wrap a
 * body with document() and use onlyShape to get its single shape, then compare bounds with
 * expectRect.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "LogCapture.h"
#include "SvgTestSupport.h"
#include "TestWindow.h"
#include "ofxSvgLoader.h"

using namespace svg_test;

namespace {

// Compares each rectangle field on its own within the tolerance and labels failures with the given
// text, usually the SVG body.
void expectRect(const ofRectangle& actual, const ofRectangle& expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.width, expected.width, tolerance) << what;
    EXPECT_NEAR(actual.height, expected.height, tolerance) << what;
}

// The single shape of a one-shape document.
std::shared_ptr<ofxSvgElement> onlyShape(ofxSvgLoader& svg, const std::string& body) {
    // The body is expected to load and to give exactly one shape; on a wrong count the first shape
    // is still returned, and null is returned only when there are none.
    EXPECT_TRUE(svg.loadFromString(document(body))) << body;
    auto all = shapes(svg);
    EXPECT_EQ(all.size(), 1u) << body;
    return all.empty() ? nullptr : all.front();
}

struct ShapeCase {
    const char* body;
    ofxSvgType type;
    ofRectangle bounds;
    // A negative area skips the check, for cases whose area would only repeat the bounds.
    double area;  // of the fill; < 0 to skip
};

TEST(SvgLoader, EachShapeKindGivesItsTessellationBounds) {
    const double pi = M_PI;
    // A rounded corner removes r squared times (1 - pi/4), so four corners remove (4 - pi) r
    // squared: with r = 10 that is 400 - 100 pi from 6000.
    const ShapeCase cases[] = {
        {"<rect x='10' y='20' width='100' height='50'/>", OFXSVG_TYPE_RECTANGLE, {10, 20, 100, 50}, 5000},
        {"<rect x='0' y='0' width='100' height='60' rx='10'/>", OFXSVG_TYPE_RECTANGLE, {0, 0, 100, 60},
         6000 - (4 - pi) * 100},
        // rx larger than half the width is clamped; ry stays its own.
        {"<rect width='40' height='100' rx='30' ry='5'/>", OFXSVG_TYPE_RECTANGLE, {0, 0, 40, 100},
         4000 - (4 - pi) * 20 * 5},
        {"<rect width='0' height='10'/>", OFXSVG_TYPE_RECTANGLE, {0, 0, 0, 0}, 0},
        {"<circle cx='50' cy='60' r='25'/>", OFXSVG_TYPE_CIRCLE, {25, 35, 50, 50}, pi * 625},
        {"<ellipse cx='0' cy='0' rx='30' ry='10'/>", OFXSVG_TYPE_ELLIPSE, {-30, -10, 60, 20}, pi * 300},
        {"<ellipse cx='5' cy='5' rx='5'/>", OFXSVG_TYPE_ELLIPSE, {0, 0, 10, 10}, pi * 25},
        {"<polygon points='0,0 100,0 50,80'/>", OFXSVG_TYPE_POLYGON, {0, 0, 100, 80}, 4000},
        // A polyline is filled as if closed.
        {"<polyline points='0 0, 100 0, 50 80'/>", OFXSVG_TYPE_POLYLINE, {0, 0, 100, 80}, 4000},
        {"<path d='M10 10h30v20h-30z'/>", OFXSVG_TYPE_PATH, {10, 10, 30, 20}, 600},
        // Absolute units and percentages of the 400 x 300 viewport.
        {"<rect x='1in' y='0' width='72pt' height='10mm'/>", OFXSVG_TYPE_RECTANGLE, {96, 0, 96, 37.795f}, -1},
        {"<rect width='50%' height='10%'/>", OFXSVG_TYPE_RECTANGLE, {0, 0, 200, 30}, 6000},
    };
    for (const ShapeCase& c : cases) {
        ofxSvgLoader svg;
        auto shape = onlyShape(svg, c.body);
        ASSERT_TRUE(shape);
        EXPECT_EQ(shape->getType(), c.type) << c.body;
        const ofPath& path = shape->getPath();
        expectRect(tessellationBounds(path), c.bounds, 0.05f, c.body);
        if (c.area >= 0) {
            // Curves are flattened into segments, so the area may be off by up to 0.2 % plus a
            // small absolute term for the zero-area case.
            EXPECT_NEAR(path.getTessellation().getTriangleArea(), c.area, 0.002 * c.area + 0.01) << c.body;
        }
    }
}

// A line encloses no area, so it tessellates to no vertices; only its outline carries the
// geometry, which spans x 10 to 110 and y 20 to 70.
TEST(SvgLoader, LinesHaveAnOutlineButNoFill) {
    ofxSvgLoader svg;
    auto line = onlyShape(svg, "<line x1='10' y1='20' x2='110' y2='70' stroke='red' stroke-width='3'/>");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->getType(), OFXSVG_TYPE_LINE);
    EXPECT_EQ(line->getPath().getTessellation().getNumVertices(), 0u);
    expectRect(outlineBounds(line->getPath()), {10, 20, 100, 50}, 1e-4f, "line");
    EXPECT_EQ(line->getPath().getStrokeColor(), ofColor(255, 0, 0));
    EXPECT_FLOAT_EQ(line->getPath().getStrokeWidth(), 3);
}

struct ArcCase {
    std::string d;
    ofRectangle bounds;
};

TEST(SvgLoader, ArcsMatchTheirAnalyticBounds) {
    // A full ellipse from two arcs, rotated 30 degrees about (200, 150).
    const double a = 60, b = 20, phi = 30 * M_PI / 180;
    const double ex = a * std::cos(phi), ey = a * std::sin(phi);
    // These are the half extents of the bounding box of an ellipse rotated by phi: sqrt(a^2 cos^2
    // + b^2 sin^2) across and sqrt(a^2 sin^2 + b^2 cos^2) down, here sqrt(2800), about 52.9, and
    // sqrt(1200), about 34.6.
    const double halfW = std::sqrt(a * a * std::cos(phi) * std::cos(phi) + b * b * std::sin(phi) * std::sin(phi));
    const double halfH = std::sqrt(a * a * std::sin(phi) * std::sin(phi) + b * b * std::cos(phi) * std::cos(phi));
    // p1 and p2 are the ends of the major axis, the centre plus or minus (a cos phi, a sin phi),
    // so two half arcs between them close the whole ellipse.
    const std::string p1 = std::to_string(200 - ex) + " " + std::to_string(150 - ey);
    const std::string p2 = std::to_string(200 + ex) + " " + std::to_string(150 + ey);
    const ArcCase cases[] = {
        {"M" + p1 + " A60 20 30 0 1 " + p2 + " A60 20 30 0 1 " + p1 + "Z",
         {float(200 - halfW), float(150 - halfH), float(2 * halfW), float(2 * halfH)}},
        // Sweep 1 turns towards increasing angles: the upper half on a y-down screen.
        {"M0 0 A50 50 0 0 1 100 0 Z", {0, -50, 100, 50}},
        {"M0 0 A50 50 0 0 0 100 0 Z", {0, 0, 100, 50}},
        // Small and large arc between the same points.
        {"M0 0 A50 50 0 0 1 50 -50 Z", {0, -50, 50, 50}},
        {"M0 0 A50 50 0 1 1 50 -50 Z", {-50, -100, 100, 100}},
        // Radii too small to span the end points grow to fit.
        {"M0 0 A1 1 0 0 1 100 0 Z", {0, -50, 100, 50}},
        // A zero radius makes a straight line.
        {"M0 0 A0 10 0 0 1 100 50 L0 50 Z", {0, 0, 100, 50}},
    };
    for (const ArcCase& c : cases) {
        ofxSvgLoader svg;
        auto shape = onlyShape(svg, "<path d='" + c.d + "'/>");
        ASSERT_TRUE(shape);
        expectRect(tessellationBounds(shape->getPath()), c.bounds, 0.05f, c.d);
    }
}

struct TransformCase {
    const char* body;
    ofRectangle bounds;
};

// Within one transform list the rightmost transform applies first: for translate(100,0) scale(2),
// x 10 to 20 becomes 20 to 40 and then 120 to 140, while in the reverse order (10 + 100) * 2 gives
// 220.
TEST(SvgLoader, TransformsComposeFromTheShapeOutwards) {
    const TransformCase cases[] = {
        // The inner group's scale applies first, then the outer translate.
        {"<g transform='translate(100,0)'><g transform='scale(2)'><rect x='10' y='10' width='10' height='10'/></g></g>",
         {120, 20, 20, 20}},
        {"<rect transform='translate(100,0) scale(2)' x='10' y='10' width='10' height='10'/>", {120, 20, 20, 20}},
        {"<rect transform='scale(2) translate(100,0)' x='10' y='10' width='10' height='10'/>", {220, 20, 20, 20}},
        {"<g transform='scale(2,3)'><rect transform='translate(5,5)' width='10' height='10'/></g>", {10, 15, 20, 30}},
        {"<rect transform='rotate(90)' x='10' width='20' height='10'/>", {-10, 10, 10, 20}},
        {"<rect transform='rotate(90 50 50)' x='50' y='50' width='20' height='10'/>", {40, 50, 10, 20}},
        {"<rect transform='skewX(45)' width='10' height='10'/>", {0, 0, 20, 10}},
        {"<rect transform='skewY(45)' width='10' height='10'/>", {0, 0, 10, 20}},
        {"<rect transform='matrix(0 1 -1 0 0 0)' x='10' width='20' height='10'/>", {-10, 10, 10, 20}},
        {"<rect transform='matrix(1,0,0,1,5,6)' width='10' height='10'/>", {5, 6, 10, 10}},
        {"<g transform='translate(10 10)'><circle transform='scale(2 1)' r='10'/></g>", {-10, 0, 40, 20}},
        // A nested svg places its content at its x and y.
        {"<svg x='30' y='40'><rect width='10' height='10'/></svg>", {30, 40, 10, 10}},
    };
    for (const TransformCase& c : cases) {
        ofxSvgLoader svg;
        auto shape = onlyShape(svg, c.body);
        ASSERT_TRUE(shape);
        expectRect(tessellationBounds(shape->getPath()), c.bounds, 0.01f, c.body);
    }
}

// An unclosed transform is dropped and the shape keeps its untransformed bounds; the warning must
// quote the bad text.
TEST(SvgLoader, AnUnreadableTransformIsIgnoredWithAWarning) {
    testing_support::LogCapture log;
    ofxSvgLoader svg;
    auto shape = onlyShape(svg, "<rect transform='scale(2' width='10' height='10'/>");
    ASSERT_TRUE(shape);
    expectRect(tessellationBounds(shape->getPath()), {0, 0, 10, 10}, 1e-4f, "identity");
    EXPECT_TRUE(log.mentions("scale(2")) << "the transform is named in the warning";
}

struct FillCase {
    const char* body;
    ofColor color;
    bool filled;
};

TEST(SvgLoader, FillColourAndOpacityFromAttributesAndStyle) {
    const FillCase cases[] = {
        {"<rect width='9' height='9'/>", {0, 0, 0, 255}, true},
        {"<rect fill='red' width='9' height='9'/>", {255, 0, 0, 255}, true},
        {"<rect fill='#0f0' width='9' height='9'/>", {0, 255, 0, 255}, true},
        {"<rect fill='#0000FF' width='9' height='9'/>", {0, 0, 255, 255}, true},
        {"<rect fill='rgb(10, 20, 30)' width='9' height='9'/>", {10, 20, 30, 255}, true},
        {"<rect fill='rgb(100%,50%,0%)' width='9' height='9'/>", {255, 128, 0, 255}, true},
        {"<rect fill='ForestGreen' width='9' height='9'/>", {34, 139, 34, 255}, true},
        {"<rect style='fill:#123456' width='9' height='9'/>", {0x12, 0x34, 0x56, 255}, true},
        {"<rect fill='red' style='stroke:none; fill: blue' width='9' height='9'/>", {0, 0, 255, 255}, true},
        {"<rect fill='red' fill-opacity='0.5' width='9' height='9'/>", {255, 0, 0, 128}, true},
        {"<rect style='fill:#fff;fill-opacity:0.5' opacity='0.5' width='9' height='9'/>", {255, 255, 255, 64}, true},
        {"<rect fill='#ffffff80' width='9' height='9'/>", {255, 255, 255, 128}, true},
        // Fill inherits through groups; group opacities multiply into the alpha.
        {"<g fill='lime' opacity='0.5'><g opacity='0.5'><rect width='9' height='9'/></g></g>", {0, 255, 0, 64}, true},
        {"<g style='fill:yellow'><rect fill='inherit' width='9' height='9'/></g>", {255, 255, 0, 255}, true},
        {"<g color='#abcdef'><rect fill='currentColor' width='9' height='9'/></g>", {0xab, 0xcd, 0xef, 255}, true},
        {"<rect fill='url(#gradient) #ff0000' width='9' height='9'/>", {255, 0, 0, 255}, true},
        // An unreadable colour leaves the inherited fill.
        {"<g fill='navy'><rect fill='not-a-colour' width='9' height='9'/></g>", {0, 0, 128, 255}, true},
        {"<rect fill='none' width='9' height='9'/>", {0, 0, 0, 255}, false},
        {"<g fill='none'><rect width='9' height='9'/></g>", {0, 0, 0, 255}, false},
    };
    testing_support::LogCapture log;
    for (const FillCase& c : cases) {
        ofxSvgLoader svg;
        auto shape = onlyShape(svg, c.body);
        ASSERT_TRUE(shape);
        const ofPath& path = shape->getPath();
        EXPECT_EQ(path.isFilled(), c.filled) << c.body;
        if (c.filled) {
            EXPECT_EQ(path.getFillColor(), c.color) << c.body;
            EXPECT_GT(path.getTessellation().getNumVertices(), 0u) << c.body;
        } else {
            EXPECT_EQ(path.getTessellation().getNumVertices(), 0u) << c.body;
        }
    }
    // The unreadable colour value must be quoted in the log.
    EXPECT_TRUE(log.mentions("not-a-colour"));
}

TEST(SvgLoader, StyleSheetRulesApplyByElementClassAndId) {
    ofxSvgLoader svg;
    ASSERT_TRUE(svg.loadFromString(document(
        "<defs><style type='text/css'><![CDATA[ /* as drawing programs export */"
        "  .st0{fill:#FFFFFF;} .st1{fill:#ff0000;fill-opacity:.5} path.st0{fill:#00ff00}"
        "  #special{fill:blue} @media print { .st0 { fill: black } } g > rect {fill:red}"
        "]]></style></defs>"
        "<rect class='st0' width='9' height='9'/>"
        "<path class='st0' d='M0 0h9v9z'/>"
        "<rect id='special' class='st0' width='9' height='9'/>"
        "<rect class='other st1' width='9' height='9'/>"
        "<rect class='st0' fill='black' width='9' height='9'/>"
        "<rect class='st0' style='fill:yellow' width='9' height='9'/>"
        "<g class='st1'><rect width='9' height='9'/></g>"
        "<g><rect width='9' height='9'/></g>")));
    // The first rect staying white also shows that the st0 rule inside @media print is not
    // applied.
    const ofColor expected[] = {
        {255, 255, 255, 255},  // class
        {0, 255, 0, 255},      // element and class outweigh the class alone
        {0, 0, 255, 255},      // id outweighs both
        {255, 0, 0, 128},      // one of several classes
        {255, 255, 255, 255},  // a rule outweighs a presentation attribute
        {255, 255, 0, 255},    // the style attribute outweighs a rule
        {255, 0, 0, 128},      // inherited from a styled group
        {0, 0, 0, 255},        // rules with combinators are not applied
    };
    const auto all = shapes(svg);
    ASSERT_EQ(all.size(), std::size(expected));
    for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i]->getPath().getFillColor(), expected[i]) << i;
}

TEST(SvgLoader, ASwitchShowsItsFirstAlternative) {
    ofxSvgLoader svg;
    // The foreignObject and the group that both require an extension are skipped, so the first
    // group without that requirement is the only child kept and the fallback is dropped.
    ASSERT_TRUE(svg.loadFromString(document(
        "<switch id='choice'>"
        "<foreignObject requiredExtensions='http://example.com/ext'><rect width='1' height='1'/></foreignObject>"
        "<g requiredExtensions='http://example.com/ext' id='unsupported'><rect width='1' height='1'/></g>"
        "<g id='chosen'><rect width='1' height='1'/></g>"
        "<g id='fallback'><rect width='1' height='1'/></g>"
        "</switch>")));
    ASSERT_EQ(svg.getNumElements(), 1u);
    auto choice = std::dynamic_pointer_cast<ofxSvgGroup>(svg.getElements()[0]);
    ASSERT_TRUE(choice);
    ASSERT_EQ(choice->getNumElements(), 1u);
    EXPECT_EQ(choice->getElements()[0]->getName(), "chosen");
}

TEST(SvgLoader, EvenOddAndNonZeroRingsDiffer) {
    struct Case {
        const char* attributes;
        const char* d;
        ofPolyWindingMode mode;
        double area;
    };
    // Both rings run clockwise here, so under nonzero the inner square winds twice and stays
    // filled, giving 10000; even-odd cuts the 50 by 50 hole, leaving 7500.
    const char* sameDirection = "M0 0H100V100H0Z M25 25H75V75H25Z";
    // The inner ring runs counter-clockwise, so under nonzero its winding cancels to 0 and the
    // hole opens, giving 7500 under either rule.
    const char* opposite = "M0 0H100V100H0Z M25 25V75H75V25Z";
    const Case cases[] = {
        {"", sameDirection, OF_POLY_WINDING_NONZERO, 10000},
        {"fill-rule='nonzero'", sameDirection, OF_POLY_WINDING_NONZERO, 10000},
        {"fill-rule='evenodd'", sameDirection, OF_POLY_WINDING_ODD, 7500},
        {"style='fill-rule:evenodd'", sameDirection, OF_POLY_WINDING_ODD, 7500},
        {"", opposite, OF_POLY_WINDING_NONZERO, 7500},
        {"fill-rule='evenodd'", opposite, OF_POLY_WINDING_ODD, 7500},
    };
    for (const Case& c : cases) {
        ofxSvgLoader svg;
        auto shape = onlyShape(svg, std::string("<path ") + c.attributes + " d='" + c.d + "'/>");
        ASSERT_TRUE(shape);
        EXPECT_EQ(shape->getPath().getWindingMode(), c.mode) << c.attributes << c.d;
        EXPECT_NEAR(shape->getPath().getTessellation().getTriangleArea(), c.area, 0.01) << c.attributes << c.d;
    }
    // The rule is inherited from a group.
    ofxSvgLoader svg;
    auto shape = onlyShape(svg, std::string("<g fill-rule='evenodd'><path d='") + sameDirection + "'/></g>");
    ASSERT_TRUE(shape);
    EXPECT_NEAR(shape->getPath().getTessellation().getTriangleArea(), 7500, 0.01);
}

TEST(SvgLoader, GroupsKeepNamesChildrenAndDocumentOrder) {
    ofxSvgLoader svg;
    // The title inside line2 and the rect inside defs must not become elements, which leaves three
    // top-level elements and one child in line2.
    ASSERT_TRUE(svg.loadFromString(document(
        "<path id='first' d='M0 0h1v1z'/>"
        "<g id='line2'><g id='inner'><rect width='1' height='1'/></g><title>not drawn</title></g>"
        "<defs><rect id='hidden-in-defs' width='5' height='5'/></defs>"
        "<circle r='1'/>")));
    const auto& top = svg.getElements();
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0]->getType(), OFXSVG_TYPE_PATH);
    EXPECT_EQ(top[0]->getName(), "first");
    auto line2 = std::dynamic_pointer_cast<ofxSvgGroup>(top[1]);
    ASSERT_TRUE(line2);
    EXPECT_EQ(line2->getName(), "line2");
    ASSERT_EQ(line2->getNumElements(), 1u);
    auto inner = std::dynamic_pointer_cast<ofxSvgGroup>(line2->getElements()[0]);
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->getName(), "inner");
    ASSERT_EQ(inner->getNumElements(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<ofxSvgRectangle>(inner->getElements()[0]));
    EXPECT_EQ(top[2]->getType(), OFXSVG_TYPE_CIRCLE);
    EXPECT_EQ(top[2]->getTypeAsString(), "circle");
    EXPECT_FALSE(std::dynamic_pointer_cast<ofxSvgGroup>(top[2]));
}

TEST(SvgLoader, HiddenElementsAreLeftOut) {
    ofxSvgLoader svg;
    // display none drops the element with its whole subtree, a child marked visible still shows
    // inside a hidden group, and clipPath contents are left out, so only "shown" remains.
    ASSERT_TRUE(svg.loadFromString(document(
        "<rect display='none' width='5' height='5'/>"
        "<g style='display:none'><rect width='5' height='5'/></g>"
        "<rect visibility='hidden' width='5' height='5'/>"
        "<g visibility='hidden'><rect id='hidden' width='5' height='5'/><rect id='shown' visibility='visible' "
        "width='5' height='5'/></g>"
        "<clipPath><rect width='5' height='5'/></clipPath>")));
    ASSERT_EQ(svg.getNumElements(), 1u);
    auto all = shapes(svg);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]->getName(), "shown");
}

TEST(SvgLoader, DocumentSizeAndViewBox) {
    ofxSvgLoader svg;
    // Without width and height, the size comes from the viewBox dimensions.
    ASSERT_TRUE(svg.loadFromString("<svg viewBox='0 0 561 335'><rect width='1' height='1'/></svg>"));
    EXPECT_FLOAT_EQ(svg.getWidth(), 561);
    EXPECT_FLOAT_EQ(svg.getHeight(), 335);
    // 2in is 2 * 96 = 192 px; the viewBox is stored as given, separately from the size.
    ASSERT_TRUE(svg.loadFromString("<svg width='2in' height='100px' viewBox='-5 -5 10 10'/>"));
    EXPECT_FLOAT_EQ(svg.getWidth(), 192);
    EXPECT_FLOAT_EQ(svg.getHeight(), 100);
    EXPECT_EQ(svg.getViewBox(), ofRectangle(-5, -5, 10, 10));
    EXPECT_EQ(svg.getNumElements(), 0u) << "loading again replaces the old elements";
}

TEST(SvgLoader, ImagesOpenNothingAndHaveEmptyPathsTextKeepsItsCharacters) {
    testing_support::TempDir dir;
    ofxSvgLoader svg;
    // The reference would block or fail if it were opened.
    ASSERT_TRUE(svg.loadFromString(document(
        "<image x='5' y='6' width='70' height='80' href='/dev/zero'/>"
        "<image xmlns:xlink='http://www.w3.org/1999/xlink' xlink:href='http://127.0.0.1:9/picture.png'/>"
        "<text x='10 20' y='30' font-family='No Such Font'>Hello <tspan>world</tspan></text>")));
    ASSERT_EQ(svg.getNumElements(), 3u);
    auto image = std::dynamic_pointer_cast<ofxSvgImage>(svg.getElements()[0]);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->href, "/dev/zero");
    EXPECT_EQ(ofRectangle(image->x, image->y, image->width, image->height), ofRectangle(5, 6, 70, 80));
    auto linked = std::dynamic_pointer_cast<ofxSvgImage>(svg.getElements()[1]);
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked->href, "http://127.0.0.1:9/picture.png");
    auto text = std::dynamic_pointer_cast<ofxSvgText>(svg.getElements()[2]);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, "Hello world");
    // Of an x list of '10 20', the text's x takes the first value, and the tspan's characters are
    // joined into the text.
    EXPECT_FLOAT_EQ(text->x, 10);
    EXPECT_FLOAT_EQ(text->y, 30);
    for (auto& shape : {image, linked}) {
        EXPECT_TRUE(shape->getPath().isEmpty());
        EXPECT_EQ(shape->getPath().getTessellation().getNumVertices(), 0u);
    }
    // The text's outlines start at its first x (SvgTextTest covers them).
    EXPECT_FALSE(text->getPath().isEmpty());
}

TEST(SvgLoader, MalformedDocumentsDeliverWhatParsedAndNameTheFile) {
    testing_support::TempDir dir;
    const std::string file = dir.file("broken.svg");
    // The file breaks off inside the path, so the parse fails after the rect and the group.
    std::ofstream(file) << "<svg><rect width='10' height='10'/><g id='a'><circle r='5'/></g><path d='M0 0 <broken";
    testing_support::LogCapture log;
    ofxSvgLoader svg;
    // load reports failure, yet the elements parsed before the error stay available and the file
    // path is still recorded.
    EXPECT_FALSE(svg.load(file));
    EXPECT_TRUE(log.mentions(file)) << "the error names the file";
    ASSERT_GE(svg.getNumElements(), 2u);
    EXPECT_EQ(svg.getElements()[0]->getType(), OFXSVG_TYPE_RECTANGLE);
    auto group = std::dynamic_pointer_cast<ofxSvgGroup>(svg.getElements()[1]);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->getName(), "a");
    EXPECT_EQ(group->getNumElements(), 1u);
    EXPECT_EQ(svg.getFilePath(), file);
}

TEST(SvgLoader, EmptyMissingAndForeignDocumentsLoadNothing) {
    testing_support::TempDir dir;
    std::ofstream(dir.file("empty.svg")).flush();
    std::ofstream(dir.file("page.html")) << "<html><body/></html>";
    testing_support::LogCapture log;
    // An empty file, an HTML page, a missing file and an empty name all fail and load nothing; the
    // log must name the empty and the missing file.
    for (const char* name : {"empty.svg", "page.html", "missing.svg", ""}) {
        ofxSvgLoader svg;
        EXPECT_FALSE(svg.load(dir.file(name))) << name;
        EXPECT_EQ(svg.getNumElements(), 0u) << name;
    }
    EXPECT_TRUE(log.mentions(dir.file("empty.svg")));
    EXPECT_TRUE(log.mentions(dir.file("missing.svg")));

    ofxSvgLoader onlyText;
    // A document holding only text and an image still loads successfully, since both become
    // elements.
    EXPECT_TRUE(onlyText.loadFromString("<svg><text>a</text><image href='x.png'/></svg>"));
    EXPECT_EQ(onlyText.getNumElements(), 2u);
}

TEST(SvgLoader, BadPathDataIsDrawnUpToTheErrorAndLogged) {
    testing_support::LogCapture log;
    ofxSvgLoader svg;
    // Drawing stops at the incomplete Q command: the closed triangle before it, with half of 100
    // by 100, gives 5000.
    auto shape = onlyShape(svg, "<path id='broken' d='M0 0 L100 0 L100 100 Z Q 5'/>");
    ASSERT_TRUE(shape);
    EXPECT_NEAR(shape->getPath().getTessellation().getTriangleArea(), 5000, 0.01);
    EXPECT_TRUE(log.mentions("broken"));
    // Strings loaded without a name are expected to be labelled "SVG text" in the log.
    EXPECT_TRUE(log.mentions("SVG text")) << "the source is named";
}

TEST(SvgLoader, NoDtdAndNoExternalEntities) {
    testing_support::TempDir dir;
    const std::string secret = dir.file("secret.txt");
    std::ofstream(secret) << "SECRET-CONTENT";
    ofxSvgLoader svg;
    // The external entity must not be read into the text, and the internal one is not expanded
    // either, so the width stays unreadable and the rect gets no fill.
    svg.loadFromString("<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY leak SYSTEM 'file://" + secret +
                       "'><!ENTITY size '999'>]><svg><text>&leak;</text><rect width='&size;' height='5'/></svg>");
    auto all = shapes(svg);
    ASSERT_EQ(all.size(), 2u);
    auto text = std::dynamic_pointer_cast<ofxSvgText>(all[0]);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text.find("SECRET"), std::string::npos);
    EXPECT_EQ(all[1]->getPath().getTessellation().getNumVertices(), 0u) << "an internal entity is not expanded either";
}

TEST(SvgLoader, HostileNestingAndCoordinatesAreContained) {
    testing_support::LogCapture log;
    std::string deep;
    // 20000 nested groups: the load still succeeds, but the test expects the too-deep rect to be
    // dropped and a message mentioning nesting.
    for (int i = 0; i < 20000; ++i) deep += "<g>";
    deep += "<rect width='1' height='1'/>";
    for (int i = 0; i < 20000; ++i) deep += "</g>";
    ofxSvgLoader svg;
    EXPECT_TRUE(svg.loadFromString(document(deep)));
    EXPECT_TRUE(shapes(svg).empty());
    EXPECT_TRUE(log.mentions("nested"));

    ofxSvgLoader huge;
    // 1e999 overflows to infinity when parsed as a double; the three oversized shapes must
    // tessellate to nothing, while the ordinary 5 by 5 rect after them keeps its area of 25.
    ASSERT_TRUE(huge.loadFromString(document("<rect width='1e30' height='10'/>"
                                             "<g transform='scale(1e300)'><rect width='1e300' height='1'/></g>"
                                             "<path d='M0 0 L1e999 0 L5 5 Z'/><rect width='5' height='5'/>")));
    auto all = shapes(huge);
    ASSERT_EQ(all.size(), 4u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(all[i]->getPath().getTessellation().getNumVertices(), 0u) << i;
    EXPECT_NEAR(all[3]->getPath().getTessellation().getTriangleArea(), 25, 1e-3);
}

}  // namespace
