#pragma once
// The parts of a loaded SVG document: groups, which keep their children in
// document order, and shape elements, each holding its outline as an ofPath
// in the document's user units with every transform already applied and
// its fill (and stroke) set from the document.
#include <memory>
#include <string>
#include <vector>

#include "ofPath.h"

enum ofxSvgType {
    OFXSVG_TYPE_GROUP,
    OFXSVG_TYPE_DOCUMENT,
    OFXSVG_TYPE_PATH,
    OFXSVG_TYPE_RECTANGLE,
    OFXSVG_TYPE_CIRCLE,
    OFXSVG_TYPE_ELLIPSE,
    OFXSVG_TYPE_LINE,
    OFXSVG_TYPE_POLYLINE,
    OFXSVG_TYPE_POLYGON,
    OFXSVG_TYPE_IMAGE,
    OFXSVG_TYPE_TEXT,
};

class ofxSvgBase {
public:
    virtual ~ofxSvgBase() = default;

    ofxSvgType getType() const { return type; }
    // "group", "path", "rect", ... as the element is written in SVG.
    std::string getTypeAsString() const;
    // The element's "id" attribute; empty when it has none.
    const std::string& getName() const { return name; }
    void setName(const std::string& n) { name = n; }

protected:
    explicit ofxSvgBase(ofxSvgType type) : type(type) {}

private:
    ofxSvgType type;
    std::string name;
};

class ofxSvgGroup : public ofxSvgBase {
public:
    ofxSvgGroup() : ofxSvgBase(OFXSVG_TYPE_GROUP) {}

    std::vector<std::shared_ptr<ofxSvgBase>>& getElements() { return elements; }
    const std::vector<std::shared_ptr<ofxSvgBase>>& getElements() const { return elements; }
    size_t getNumElements() const { return elements.size(); }
    void add(std::shared_ptr<ofxSvgBase> element) { elements.push_back(std::move(element)); }

protected:
    explicit ofxSvgGroup(ofxSvgType type) : ofxSvgBase(type) {}
    std::vector<std::shared_ptr<ofxSvgBase>> elements;
};

// A shape element. Images carry an empty path.
class ofxSvgElement : public ofxSvgBase {
public:
    ofPath& getPath() { return path; }
    const ofPath& getPath() const { return path; }

protected:
    explicit ofxSvgElement(ofxSvgType type) : ofxSvgBase(type) {}
    ofPath path;
};

class ofxSvgPath : public ofxSvgElement {
public:
    ofxSvgPath() : ofxSvgElement(OFXSVG_TYPE_PATH) {}
};

class ofxSvgRectangle : public ofxSvgElement {
public:
    ofxSvgRectangle() : ofxSvgElement(OFXSVG_TYPE_RECTANGLE) {}
};

class ofxSvgCircle : public ofxSvgElement {
public:
    ofxSvgCircle() : ofxSvgElement(OFXSVG_TYPE_CIRCLE) {}
};

class ofxSvgEllipse : public ofxSvgElement {
public:
    ofxSvgEllipse() : ofxSvgElement(OFXSVG_TYPE_ELLIPSE) {}
};

class ofxSvgLine : public ofxSvgElement {
public:
    ofxSvgLine() : ofxSvgElement(OFXSVG_TYPE_LINE) {}
};

class ofxSvgPolyline : public ofxSvgElement {
public:
    ofxSvgPolyline() : ofxSvgElement(OFXSVG_TYPE_POLYLINE) {}
};

class ofxSvgPolygon : public ofxSvgElement {
public:
    ofxSvgPolygon() : ofxSvgElement(OFXSVG_TYPE_POLYGON) {}
};

// The picture is never opened; only its reference and placement are kept.
class ofxSvgImage : public ofxSvgElement {
public:
    ofxSvgImage() : ofxSvgElement(OFXSVG_TYPE_IMAGE) {}
    std::string href;
    float x = 0, y = 0, width = 0, height = 0;
};

// The characters (white space collapsed) and their glyph outlines as the path.
class ofxSvgText : public ofxSvgElement {
public:
    ofxSvgText() : ofxSvgElement(OFXSVG_TYPE_TEXT) {}
    std::string text;
    float x = 0, y = 0;
};
