/*
 * Turns a pugixml result into a message: pugixml's error with its offset, or else a problem with
 * the count of top-level elements.
 */
#include "ofXmlParsing.h"

std::string ofXmlParseProblem(const pugi::xml_parse_result& result, const pugi::xml_document& document) {
    if (!result) return std::string(result.description()) + " at offset " + std::to_string(result.offset);
    int roots = 0;
    for (pugi::xml_node child : document.children()) roots += child.type() == pugi::node_element ? 1 : 0;
    if (roots == 0) return "no root element";
    if (roots > 1) return "more than one root element";
    return std::string();
}
