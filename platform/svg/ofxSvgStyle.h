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

// "#rgb", "#rgba", "#rrggbb", "#rrggbbaa", "rgb()", "rgba()", the named
// colours and "transparent". Case-insensitive.
bool ofxSvgParseColor(const std::string& text, ofColor& out);

// "name: value; name: value" as (lower-case name, value) pairs in order.
std::vector<std::pair<std::string, std::string>> ofxSvgParseStyleAttribute(const std::string& text);
