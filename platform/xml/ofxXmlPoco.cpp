/*
 * Keeps one owned pugixml document and a cursor element. loadFromBuffer parses and puts the cursor
 * on the root element. resolve walks a slash-separated path from the cursor, and setTo, exists,
 * getValue and getAttribute all go through it. Only setTo and setToParent move the cursor.
 */
#include "ofxXmlPoco.h"

#include <cstdlib>

#include "ofLog.h"
#include "ofUtils.h"
#include "ofXmlParsing.h"

namespace {
// "name[3]" into name and index 3; "name" has index 0. False for a malformed index.
bool splitIndexed(const std::string& segment, std::string& name, size_t& index) {
    // "item[2]" gives item and 2, and "item" gives index 0; "[2]", "item[]" and "item[2" are
    // rejected.
    const size_t open = segment.find('[');
    if (open == std::string::npos) {
        name = segment;
        index = 0;
        return !name.empty();
    }
    if (segment.back() != ']' || open == 0) return false;
    const std::string digits = segment.substr(open + 1, segment.size() - open - 2);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    name = segment.substr(0, open);
    index = std::strtoul(digits.c_str(), nullptr, 10);
    return true;
}

// The index counts only children with that name, starting from 0; past the last one the result is
// an empty node.
pugi::xml_node nthChild(pugi::xml_node parent, const std::string& name, size_t index) {
    for (pugi::xml_node child : parent.children(name.c_str())) {
        if (index == 0) return child;
        --index;
    }
    return pugi::xml_node();
}
}  // namespace

ofxXmlPoco::ofxXmlPoco() : doc(std::make_unique<pugi::xml_document>()) {}

bool ofxXmlPoco::loadFromBuffer(const std::string& buffer) {
    doc->reset();
    current = pugi::xml_node();
    const pugi::xml_parse_result result = doc->load_buffer(buffer.data(), buffer.size(), ofXmlParseOptions);
    const std::string problem = ofXmlParseProblem(result, *doc);
    if (!problem.empty()) {
        ofLogError("ofxXmlPoco") << "cannot parse XML: " << problem;
        doc->reset();
        return false;
    }
    current = doc->document_element();
    return true;
}

pugi::xml_node ofxXmlPoco::resolve(const std::string& path) const {
    pugi::xml_node node = current;
    // With nothing loaded the cursor is empty, so every path fails, absolute ones included.
    if (!node) return node;
    size_t start = 0;
    if (!path.empty() && path[0] == '/') {
        node = doc->document_element();
        start = 1;
    }
    // Empty segments are dropped, so "a//b" equals "a/b". An empty path resolves to the cursor,
    // and "/" alone resolves to the root element.
    for (const std::string& segment : ofSplitString(path.substr(start), "/", true)) {
        if (segment == ".") continue;
        if (segment == "..") {
            node = node.parent();
            // Climbing above the root element reaches the document node, which is not an element,
            // so the path fails.
            if (!node || node.type() != pugi::node_element) return pugi::xml_node();
            continue;
        }
        std::string name;
        size_t index = 0;
        if (!splitIndexed(segment, name, index)) return pugi::xml_node();
        node = nthChild(node, name, index);
        if (!node) return node;
    }
    return node;
}

bool ofxXmlPoco::setTo(const std::string& path) {
    pugi::xml_node target = resolve(path);
    if (!target) return false;
    current = target;
    return true;
}

bool ofxXmlPoco::setToParent() {
    pugi::xml_node parent = current.parent();
    if (!parent || parent.type() != pugi::node_element) return false;
    current = parent;
    return true;
}

bool ofxXmlPoco::exists(const std::string& path) const { return bool(resolve(path)); }

std::string ofxXmlPoco::getAttribute(const std::string& path) const {
    std::string elementPath;
    std::string name = path;
    const size_t marker = path.find("[@");
    // "items[@count]" splits into the path "items" and the name "count"; otherwise the path stays
    // empty, which resolves to the cursor.
    if (marker != std::string::npos && path.back() == ']') {
        elementPath = path.substr(0, marker);
        name = path.substr(marker + 2, path.size() - marker - 3);
    } else if (!name.empty() && name[0] == '@') {
        name = name.substr(1);
    }
    pugi::xml_node node = resolve(elementPath);
    return node ? node.attribute(name.c_str()).value() : "";
}

std::string ofxXmlPoco::getValue() const { return current.text().get(); }

std::string ofxXmlPoco::getValue(const std::string& path) const {
    pugi::xml_node node = resolve(path);
    return node ? node.text().get() : "";
}

std::string ofxXmlPoco::getName() const { return current.name(); }

int ofxXmlPoco::getNumChildren() const {
    int count = 0;
    for (pugi::xml_node child : current.children()) count += child.type() == pugi::node_element ? 1 : 0;
    return count;
}

int ofxXmlPoco::getNumChildren(const std::string& name) const {
    int count = 0;
    // Unlike the overload above, this counts whatever children pugixml matches by that name,
    // without checking node type.
    for (pugi::xml_node child : current.children(name.c_str())) count += child ? 1 : 0;
    return count;
}
