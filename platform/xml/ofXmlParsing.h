#pragma once
// What is wrong with a parsed XML document, shared by the XML classes.
#include <string>

#include <pugixml.hpp>

// Parse options: no DOCTYPE processing, so no external or custom entities are read.
constexpr unsigned int ofXmlParseOptions = pugi::parse_default;

// Empty when the document parsed and has exactly one root element.
std::string ofXmlParseProblem(const pugi::xml_parse_result& result, const pugi::xml_document& document);
