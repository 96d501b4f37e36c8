/*
 * ofXml handles share one pugixml document through a shared_ptr, so a child handle keeps the
 * document alive after the handle it came from is gone. load and parse build a new document rather
 * than resetting the old one, so handles taken earlier keep pointing into the old document. Both
 * then pass through finishParse.
 */
#include "ofXml.h"

#include "ofFileUtils.h"
#include "ofLog.h"
#include "ofXmlParsing.h"

int ofXml::Attribute::getIntValue() const { return attribute.as_int(); }
float ofXml::Attribute::getFloatValue() const { return attribute.as_float(); }
bool ofXml::Attribute::getBoolValue() const { return attribute.as_bool(); }

ofXml::ofXml() : doc(std::make_shared<pugi::xml_document>()), node(*doc) {}

bool ofXml::load(const std::string& path) {
    const std::string fullPath = ofToDataPath(path, true);
    doc = std::make_shared<pugi::xml_document>();
    node = *doc;
    return finishParse(doc->load_file(fullPath.c_str(), ofXmlParseOptions), fullPath);
}

bool ofXml::parse(const std::string& text) {
    doc = std::make_shared<pugi::xml_document>();
    node = *doc;
    return finishParse(doc->load_buffer(text.data(), text.size(), ofXmlParseOptions), "text");
}

bool ofXml::finishParse(const pugi::xml_parse_result& result, const std::string& source) {
    const std::string problem = ofXmlParseProblem(result, *doc);
    if (problem.empty()) return true;
    ofLogError("ofXml") << "cannot read " << source << ": " << problem;
    // A document that parsed but was rejected, such as one with two root elements, is emptied so
    // no handle reads part of it.
    doc->reset();
    return false;
}

ofXml ofXml::getChild(const std::string& name) const { return ofXml(doc, node.child(name.c_str())); }

std::vector<ofXml> ofXml::getChildren() const {
    std::vector<ofXml> children;
    for (pugi::xml_node child : node.children()) {
        // Only element nodes are kept; text, comments and other node types are skipped.
        if (child.type() == pugi::node_element) children.push_back(ofXml(doc, child));
    }
    return children;
}

std::vector<ofXml> ofXml::getChildren(const std::string& name) const {
    std::vector<ofXml> children;
    for (pugi::xml_node child : node.children(name.c_str())) children.push_back(ofXml(doc, child));
    return children;
}

ofXml::Attribute ofXml::getAttribute(const std::string& name) const {
    return Attribute(node.attribute(name.c_str()));
}
