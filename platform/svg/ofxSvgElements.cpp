/*
 * Names each element's type by the tag it is written under in SVG, so callers can print or match
 * elements without switching on the enum themselves.
 */
#include "ofxSvgElements.h"

std::string ofxSvgBase::getTypeAsString() const {
    switch (type) {
        case OFXSVG_TYPE_GROUP: return "group";
        case OFXSVG_TYPE_DOCUMENT: return "document";
        case OFXSVG_TYPE_PATH: return "path";
        case OFXSVG_TYPE_RECTANGLE: return "rect";
        case OFXSVG_TYPE_CIRCLE: return "circle";
        case OFXSVG_TYPE_ELLIPSE: return "ellipse";
        case OFXSVG_TYPE_LINE: return "line";
        case OFXSVG_TYPE_POLYLINE: return "polyline";
        case OFXSVG_TYPE_POLYGON: return "polygon";
        case OFXSVG_TYPE_IMAGE: return "image";
        case OFXSVG_TYPE_TEXT: return "text";
    }
    // Reached only when the type holds a value that no case lists, such as an integer cast into
    // the enum.
    return "unknown";
}
