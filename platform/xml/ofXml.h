#pragma once
// A handle on one node of a shared XML document (pugixml). Documents are
// parsed without DTD processing: no external or custom entities are read.
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

class ofXml {
public:
    class Attribute {
    public:
        Attribute() = default;
        explicit Attribute(pugi::xml_attribute a) : attribute(a) {}
        std::string getName() const { return attribute.name(); }
        std::string getValue() const { return attribute.value(); }
        // 0 (or false) when missing or not a number.
        int getIntValue() const;
        float getFloatValue() const;
        bool getBoolValue() const;
        explicit operator bool() const { return bool(attribute); }

    private:
        pugi::xml_attribute attribute;
    };

    // An empty document.
    ofXml();

    // Replaces the document by the file's (relative paths from the data folder).
    // False, with a log line, for a missing or malformed file; the document is then empty.
    bool load(const std::string& path);
    bool parse(const std::string& text);

    // The first child element with that name; an empty handle when there is none.
    ofXml getChild(const std::string& name) const;
    // All child elements, or those with that name, in document order.
    std::vector<ofXml> getChildren() const;
    std::vector<ofXml> getChildren(const std::string& name) const;
    Attribute getAttribute(const std::string& name) const;

    std::string getName() const { return node.name(); }
    // The element's text.
    std::string getValue() const { return node.text().get(); }
    int getIntValue() const { return node.text().as_int(); }
    float getFloatValue() const { return node.text().as_float(); }

    // False for a handle on nothing (a missing child).
    explicit operator bool() const { return bool(node); }

private:
    ofXml(std::shared_ptr<pugi::xml_document> document, pugi::xml_node n) : doc(std::move(document)), node(n) {}
    bool finishParse(const pugi::xml_parse_result& result, const std::string& source);

    std::shared_ptr<pugi::xml_document> doc;
    pugi::xml_node node;
};
