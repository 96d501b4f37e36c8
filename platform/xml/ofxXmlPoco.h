#pragma once
// A DOM document with a cursor on one element, moved by relative paths:
// "items/item[2]" is the third "item" under "items"; ".." is the parent.
// Parsing reads no DTD and no external or custom entities.
#include <memory>
#include <string>

#include <pugixml.hpp>

class ofxXmlPoco {
public:
    ofxXmlPoco();
    ofxXmlPoco(const ofxXmlPoco&) = delete;
    ofxXmlPoco& operator=(const ofxXmlPoco&) = delete;

    // Parses the text and puts the cursor on the root element. A parse error
    // is logged and leaves an empty document (every move then fails).
    bool loadFromBuffer(const std::string& buffer);

    // Moves the cursor along the path; on failure it stays where it was.
    bool setTo(const std::string& path);
    // Moves to the enclosing element; false at the root.
    bool setToParent();
    bool exists(const std::string& path) const;

    // An attribute of the current element ("name" or "@name"), or of the
    // element a path leads to ("items[@count]"); empty when missing.
    std::string getAttribute(const std::string& path) const;
    // The text of the current element, or of the element a path leads to.
    std::string getValue() const;
    std::string getValue(const std::string& path) const;
    std::string getName() const;
    int getNumChildren() const;
    int getNumChildren(const std::string& name) const;

private:
    // The element the path leads to from the cursor; empty when it leads nowhere.
    pugi::xml_node resolve(const std::string& path) const;

    std::unique_ptr<pugi::xml_document> doc;
    pugi::xml_node current;
};
