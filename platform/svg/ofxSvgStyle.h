#pragma once
// The painting properties of SVG shapes, set by presentation attributes and
// the "style" attribute, inherited from group to child.
#include <string>
#include <utility>
#include <vector>

#include "ofColor.h"

struct ofxSvgStyle {
    enum class Paint { None, Color, CurrentColor };

    Paint fill = Paint::Color;
    ofColor fillColor = ofColor(0, 0, 0, 255);
    float fillOpacity = 1;
    bool evenOdd = false;

    Paint stroke = Paint::None;
    ofColor strokeColor = ofColor(0, 0, 0, 255);
    float strokeOpacity = 1;
    float strokeWidth = 1;

    ofColor color = ofColor(0, 0, 0, 255);  // the value of "currentColor"
    bool visible = true;

    // Group opacity is folded into the shapes' alpha: `opacity` is the
    // product over the ancestors, `ownOpacity` the element's own value.
    float opacity = 1;
    float ownOpacity = 1;
    bool displayed = true;

    // Text properties, inherited (read in ofxSvgFontStyle.cpp).
    enum class Anchor { Start, Middle, End };
    std::string fontFamily;  // as written: a comma-separated list; empty for the default face
    float fontSize = 16;     // user units
    int fontWeight = 400;    // 1..1000, 400 normal, 700 bold
    bool italic = false;     // "italic" or "oblique"
    Anchor textAnchor = Anchor::Start;

    // The style an element starts from: the inherited properties of its
    // parent, the non-inherited ones reset.
    ofxSvgStyle forChild() const;

    // One property by its CSS name; unknown names and invalid values leave
    // the style unchanged. Returns false for a value that could not be read.
    bool set(const std::string& name, const std::string& value);

    // The colours the shape is painted with, all opacities folded into alpha.
    ofColor resolvedFill() const;
    ofColor resolvedStroke() const;
};

// The text properties above: font-family, font-size, font-weight, font-style
// and text-anchor. Answers false for other names; `valid` tells whether the
// value could be read (an unreadable one leaves the style unchanged).
bool ofxSvgSetFontProperty(ofxSvgStyle& style, const std::string& name, const std::string& value, bool& valid);

// The size in user units of one absolute CSS length unit ("", px, pt, pc, mm,
// cm, in), or of em and ex at a font size; false for any other unit.
bool ofxSvgUnitFactor(const std::string& unit, double fontSize, double& factor);

// "#rgb", "#rgba", "#rrggbb", "#rrggbbaa", "rgb()", "rgba()", the named
// colours and "transparent". Case-insensitive.
bool ofxSvgParseColor(const std::string& text, ofColor& out);

// "name: value; name: value" as (lower-case name, value) pairs in order.
std::vector<std::pair<std::string, std::string>> ofxSvgParseStyleAttribute(const std::string& text);
