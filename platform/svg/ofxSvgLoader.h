#pragma once
// Reads an SVG document into groups and shapes (see ofxSvgElements.h).
//
// Coordinates stay in the document's user units (the viewBox does not
// rescale them). Presentation attributes and the "style" attribute set the
// fill, stroke and opacity; transforms of a shape and all its groups are
// applied to its path. Elements with display none or hidden visibility
// are left out, as are definitions, clip paths, masks and other elements
// that draw nothing by themselves. Text becomes the outlines of its glyphs
// (one line at the element's x and y, in the face its font properties pick,
// see ofxSvgTextOutline.h). Images are kept as elements with empty paths: no
// picture or URL is opened. The XML parser reads no
// DTD and resolves no external entity.
//
// A document that does not parse is reported through the log with its file
// name; the elements read before the error are still delivered.
#include <string>

#include "ofRectangle.h"
#include "ofxSvgElements.h"

class ofxSvgLoader : public ofxSvgGroup {
public:
    ofxSvgLoader() : ofxSvgGroup(OFXSVG_TYPE_DOCUMENT) {}

    // A relative path resolves against the data folder. Returns false when
    // the file is missing or the document is not well-formed SVG.
    bool load(const std::string& path);
    // `sourceName` names the document in log messages.
    bool loadFromString(const std::string& text, const std::string& sourceName = "SVG text");
    void clear();

    const std::string& getFilePath() const { return filePath; }
    // The root's width and height in user units (from the viewBox when the
    // root gives none); 0 when the document states neither.
    float getWidth() const { return width; }
    float getHeight() const { return height; }
    // The root's viewBox; (0, 0, width, height) when it has none.
    const ofRectangle& getViewBox() const { return viewBox; }

private:
    std::string filePath;
    float width = 0, height = 0;
    ofRectangle viewBox;
};
