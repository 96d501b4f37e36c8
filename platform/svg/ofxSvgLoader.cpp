/*
 * Turns SVG text into a tree of ofxSvgGroup and shape elements held by an ofxSvgLoader. load reads
 * a file into memory and hands it to loadFromString, which parses the XML with pugixml, settles
 * the document's width, height and viewBox, and then lets a DocumentReader walk the tree. The
 * reader first gathers the CSS of every style element, then descends: an element's style is its
 * parent's style.forChild() with the element's own attributes, sheet rules and style attribute
 * applied, and its transform is the parent's matrix times its own. Groups recurse up to a depth
 * limit. Shapes are outlined through ofxSvgOutline in transformed coordinates and then painted.
 */
#include "ofxSvgLoader.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ofFileUtils.h"
#include "ofLog.h"
#include "ofxSvgOutline.h"
#include "ofxSvgPathData.h"
#include "ofxSvgScanner.h"
#include "ofxSvgStyle.h"
#include "ofxSvgStyleSheet.h"
#include "ofxSvgTextOutline.h"
#include "ofxSvgTransform.h"

namespace {

constexpr const char* logModule = "ofxSvgLoader";

// Deeper nesting is left out, so a hostile document cannot exhaust the stack.
constexpr int maxGroupDepth = 128;

// Only these attributes are passed to style.set; the others, such as id and class, are read where
// they are needed.
const char* const presentationAttributes[] = {
    "fill", "fill-opacity", "fill-rule", "stroke", "stroke-opacity", "stroke-width",
    "color", "opacity", "display", "visibility",
    "font-family", "font-size", "font-weight", "font-style", "text-anchor",
};

// Ignored covers every element name kindOf does not list, so those elements and their whole
// subtrees are skipped.
enum class Kind { Group, Path, Rect, Circle, Ellipse, Line, Polyline, Polygon, Image, Text, Ignored };

// Element names without a namespace prefix ("svg:path" is a path).
std::string localName(const char* name) {
    // Keeps the text after the last colon, so "svg:path" gives "path"; a name without a colon is
    // returned whole.
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

Kind kindOf(const std::string& name) {
    // a, switch and nested svg elements all become groups; switch only changes how readChildren
    // picks children.
    if (name == "g" || name == "a" || name == "switch" || name == "svg") return Kind::Group;
    if (name == "path") return Kind::Path;
    if (name == "rect") return Kind::Rect;
    if (name == "circle") return Kind::Circle;
    if (name == "ellipse") return Kind::Ellipse;
    if (name == "line") return Kind::Line;
    if (name == "polyline") return Kind::Polyline;
    if (name == "polygon") return Kind::Polygon;
    if (name == "image") return Kind::Image;
    if (name == "text") return Kind::Text;
    return Kind::Ignored;
}

enum class Axis { X, Y, Other };

class DocumentReader {
public:
    // Keeps references to source and document, so both must outlive the reader, as they do inside
    // loadFromString.
    DocumentReader(const std::string& source, ofxSvgLoader& document) : source(source), document(document) {}

    void readRoot(pugi::xml_node root) {
        // Style sheets are gathered before any style is applied, so rules reach the root and
        // elements that stand before the style element.
        readStyleSheets(root);
        const ofRectangle& box = document.getViewBox();
        // The viewBox size becomes the base for percentages; loadFromString sets it from width and
        // height when there is no viewBox, and 100 is used per axis when that is zero too.
        viewport = glm::dvec2(box.width > 0 ? box.width : 100.0, box.height > 0 ? box.height : 100.0);
        ofxSvgStyle style;
        applyStyle(root, style);
        // A root with display none leaves the document empty.
        if (!style.displayed) return;
        readChildren(root, document, style.forChild(), transformOf(root, glm::dmat3(1.0)), 0);
    }

    // A length in user units: a number with an optional absolute unit or a
    // percentage of the viewport.
    bool length(const pugi::xml_node& node, const char* name, Axis axis, double& out) const {
        const pugi::xml_attribute attribute = node.attribute(name);
        return attribute && parseLength(attribute.value(), axis, out);
    }

    double lengthOr(const pugi::xml_node& node, const char* name, Axis axis, double fallback) const {
        double value = fallback;
        // A missing or unreadable attribute gives the fallback.
        return length(node, name, axis, value) ? value : fallback;
    }

    bool parseLength(const std::string& text, Axis axis, double& out) const {
        ofxSvgScanner in(text);
        in.skipSpace();
        double value = 0;
        if (!in.number(value)) return false;
        std::string unit;
        // The unit is lowercased and may be followed only by white space; "10px" reads as 10 and
        // "10 px" fails.
        while (!in.atEnd() && !ofxSvgIsSpace(in.peek())) {
            unit += char(std::tolower(static_cast<unsigned char>(in.peek())));
            in.advance();
        }
        in.skipSpace();
        if (!in.atEnd()) return false;
        double factor = 1;
        if (unit == "%") {
            // Lengths tied to neither axis use sqrt((w² + h²) / 2): for a 300 by 400 viewport that
            // is about 353.55, so r="10%" gives about 35.36.
            const double base = axis == Axis::X   ? viewport.x
                                : axis == Axis::Y ? viewport.y
                                                  : std::sqrt((viewport.x * viewport.x + viewport.y * viewport.y) / 2);
            factor = base / 100.0;
        } else if (!ofxSvgUnitFactor(unit, 16, factor)) {
            return false;
        }
        out = value * factor;
        return true;
    }

private:
    // Style elements apply wherever they stand, so they are gathered first.
    void readStyleSheets(const pugi::xml_node& root) {
        struct Finder : pugi::xml_tree_walker {
            ofxSvgStyleSheet* sheet = nullptr;
            // Visits every node under the root in document order; sheet is set before the walk
            // starts.
            bool for_each(pugi::xml_node& n) override {
                if (n.type() == pugi::node_element && localName(n.name()) == "style") {
                    std::string css;
                    // Text and CDATA children are joined, so CSS split across several such
                    // children reaches addRules as one block.
                    for (pugi::xml_node text = n.first_child(); text; text = text.next_sibling())
                        if (text.type() == pugi::node_pcdata || text.type() == pugi::node_cdata) css += text.value();
                    sheet->addRules(css);
                }
                return true;
            }
        } finder;
        finder.sheet = &styleSheet;
        // traverse needs a non-const node, hence the copy of the handle.
        pugi::xml_node walked = root;
        walked.traverse(finder);
    }

    // Presentation attributes, then style sheet rules, then the style
    // attribute: each may override the one before.
    void applyStyle(const pugi::xml_node& node, ofxSvgStyle& style) {
        for (const char* name : presentationAttributes) {
            const pugi::xml_attribute attribute = node.attribute(name);
            // A rejected value is logged and skipped, leaving the inherited or earlier value in
            // place.
            if (attribute && !style.set(name, attribute.value())) invalidValue(node, name, attribute.value());
        }
        if (!styleSheet.empty()) {
            // Rules are matched on the element's local name, its id and its class attribute.
            for (const auto& [name, value] : styleSheet.declarationsFor(localName(node.name()), node.attribute("id").value(),
                                                                      node.attribute("class").value()))
                if (!style.set(name, value)) invalidValue(node, name, value);
        }
        if (const pugi::xml_attribute css = node.attribute("style")) {
            for (const auto& [name, value] : ofxSvgParseStyleAttribute(css.value()))
                if (!style.set(name, value)) invalidValue(node, name, value);
        }
    }

    glm::dmat3 transformOf(const pugi::xml_node& node, const glm::dmat3& parent) {
        const pugi::xml_attribute attribute = node.attribute("transform");
        // Without a transform the parent's matrix is passed on as it is.
        if (!attribute) return parent;
        glm::dmat3 own(1.0);
        if (!ofxSvgParseTransform(attribute.value(), own))
            ofLogWarning(logModule) << source << ": ignoring unreadable transform \"" << attribute.value() << "\" of "
                                    << describe(node);
        // parent * own applies the element's own transform to a point first and the ancestors'
        // transforms after it.
        return parent * own;
    }

    void readChildren(const pugi::xml_node& node, ofxSvgGroup& parent, const ofxSvgStyle& inherited,
                      const glm::dmat3& parentTransform, int depth) {
        // A switch shows one alternative: the first one that needs no extension.
        const bool oneAlternative = localName(node.name()) == "switch";
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            const Kind kind = kindOf(localName(child.name()));
            if (kind == Kind::Ignored) continue;
            if (oneAlternative) {
                // Any child with requiredExtensions or requiredFeatures is passed over, whatever
                // the value. The first other known element is read and ends the loop, even if
                // readElement then drops it as not displayed.
                if (child.attribute("requiredExtensions") || child.attribute("requiredFeatures")) continue;
                readElement(child, kind, parent, inherited, parentTransform, depth);
                break;
            }
            readElement(child, kind, parent, inherited, parentTransform, depth);
        }
    }

    void readElement(const pugi::xml_node& child, Kind kind, ofxSvgGroup& parent, const ofxSvgStyle& inherited,
                     const glm::dmat3& parentTransform, int depth) {
        // A copy, so this element's settings never leak to its siblings.
        ofxSvgStyle style = inherited;
        applyStyle(child, style);
        // display none drops the element with all its descendants. visibility is checked only for
        // shapes below, so visible children of a hidden group still draw.
        if (!style.displayed) return;
        glm::dmat3 transform = transformOf(child, parentTransform);

        if (kind == Kind::Group) {
            // The root's children are read at depth 0 and each group passes depth + 1 on. A group
            // whose depth + 1 reaches 128 is dropped with its subtree, and the error is logged
            // once per document.
            if (depth + 1 >= maxGroupDepth) {
                if (!depthReported)
                    ofLogError(logModule) << source << ": groups nested deeper than " << maxGroupDepth
                                          << " levels are left out";
                depthReported = true;
                return;
            }
            // A nested svg places its content at its x and y.
            if (localName(child.name()) == "svg")
                transform = transform * glm::dmat3(1, 0, 0, 0, 1, 0, lengthOr(child, "x", Axis::X, 0),
                                                   lengthOr(child, "y", Axis::Y, 0), 1);
            auto group = std::make_shared<ofxSvgGroup>();
            group->setName(child.attribute("id").value());
            readChildren(child, *group, style.forChild(), transform, depth + 1);
            parent.add(group);
            return;
        }
        if (!style.visible) return;
        std::shared_ptr<ofxSvgElement> shape = readShape(kind, child, transform);
        if (!shape) return;
        // Text glyphs are outlined into the shape's path before paint, so they receive the fill
        // and stroke like any other shape.
        if (kind == Kind::Text) outlineText(static_cast<ofxSvgText&>(*shape), child, style, transform);
        shape->setName(child.attribute("id").value());
        paint(shape->getPath(), style, transform);
        parent.add(shape);
    }

    std::shared_ptr<ofxSvgElement> readShape(Kind kind, const pugi::xml_node& node, const glm::dmat3& transform) {
        std::shared_ptr<ofxSvgElement> shape;
        switch (kind) {
            case Kind::Path: shape = std::make_shared<ofxSvgPath>(); break;
            case Kind::Rect: shape = std::make_shared<ofxSvgRectangle>(); break;
            case Kind::Circle: shape = std::make_shared<ofxSvgCircle>(); break;
            case Kind::Ellipse: shape = std::make_shared<ofxSvgEllipse>(); break;
            case Kind::Line: shape = std::make_shared<ofxSvgLine>(); break;
            case Kind::Polyline: shape = std::make_shared<ofxSvgPolyline>(); break;
            case Kind::Polygon: shape = std::make_shared<ofxSvgPolygon>(); break;
            // Images and text are built by their own readers and skip the outline and range check
            // below.
            case Kind::Image: return readImage(node);
            case Kind::Text: return readText(node);
            default: return nullptr;
        }
        // The outline writes every point into the shape's path through the transform.
        ofxSvgOutline outline(shape->getPath(), transform);
        switch (kind) {
            case Kind::Path: {
                const ofxSvgPathDataResult result = ofxSvgParsePathData(node.attribute("d").value(), outline);
                // The path keeps whatever was read before the error.
                if (!result.ok)
                    ofLogError(logModule) << source << ": path data of " << describe(node) << " unreadable at offset "
                                          << result.errorOffset << " (" << result.error
                                          << "); drawn up to there";
                break;
            }
            case Kind::Rect: buildRect(node, outline); break;
            case Kind::Circle: {
                // Percentages of r use the diagonal base; a zero, negative or unreadable r draws
                // nothing.
                const double r = lengthOr(node, "r", Axis::Other, 0);
                if (r > 0) outline.ellipse(lengthOr(node, "cx", Axis::X, 0), lengthOr(node, "cy", Axis::Y, 0), r, r);
                break;
            }
            case Kind::Ellipse: {
                double rx = 0, ry = 0;
                const bool hasRx = length(node, "rx", Axis::X, rx), hasRy = length(node, "ry", Axis::Y, ry);
                // A single given radius serves for both axes; if neither reads, nothing is drawn.
                if (hasRx && !hasRy) ry = rx;
                if (hasRy && !hasRx) rx = ry;
                if (rx > 0 && ry > 0)
                    outline.ellipse(lengthOr(node, "cx", Axis::X, 0), lengthOr(node, "cy", Axis::Y, 0), rx, ry);
                break;
            }
            case Kind::Line:
                outline.moveTo({lengthOr(node, "x1", Axis::X, 0), lengthOr(node, "y1", Axis::Y, 0)});
                outline.lineTo({lengthOr(node, "x2", Axis::X, 0), lengthOr(node, "y2", Axis::Y, 0)});
                break;
            case Kind::Polyline:
            case Kind::Polygon: buildPoints(node, outline, kind == Kind::Polygon); break;
            default: break;
        }
        // A shape with a point out of range is kept as an element, but with an empty path.
        if (!outline.inRange()) {
            ofLogError(logModule) << source << ": " << describe(node) << " lies outside the usable coordinate range; left empty";
            shape->getPath().clear();
        }
        return shape;
    }

    void buildRect(const pugi::xml_node& node, ofxSvgOutline& outline) {
        const double x = lengthOr(node, "x", Axis::X, 0), y = lengthOr(node, "y", Axis::Y, 0);
        const double w = lengthOr(node, "width", Axis::X, 0), h = lengthOr(node, "height", Axis::Y, 0);
        // Zero, negative or missing width or height draws nothing.
        if (!(w > 0 && h > 0)) return;
        double rx = 0, ry = 0;
        const bool hasRx = length(node, "rx", Axis::X, rx) && rx >= 0;
        const bool hasRy = length(node, "ry", Axis::Y, ry) && ry >= 0;
        // A negative radius counts as missing, and a missing one copies the other. Each is then
        // clamped to half the side: with w = 10 and rx = 8, rx becomes 5.
        if (!hasRx) rx = hasRy ? ry : 0;
        if (!hasRy) ry = hasRx ? rx : 0;
        rx = std::min(rx, w / 2);
        ry = std::min(ry, h / 2);
        if (rx > 0 && ry > 0) {
            // Rounded corners are traced clockwise from the top edge, each corner a quarter arc
            // with the sweep flag set.
            outline.moveTo({x + rx, y});
            outline.lineTo({x + w - rx, y});
            outline.arcTo(rx, ry, 0, false, true, {x + w, y + ry});
            outline.lineTo({x + w, y + h - ry});
            outline.arcTo(rx, ry, 0, false, true, {x + w - rx, y + h});
            outline.lineTo({x + rx, y + h});
            outline.arcTo(rx, ry, 0, false, true, {x, y + h - ry});
            outline.lineTo({x, y + ry});
            outline.arcTo(rx, ry, 0, false, true, {x + rx, y});
        } else {
            outline.moveTo({x, y});
            outline.lineTo({x + w, y});
            outline.lineTo({x + w, y + h});
            outline.lineTo({x, y + h});
        }
        outline.close();
    }

    void buildPoints(const pugi::xml_node& node, ofxSvgOutline& outline, bool closed) {
        const std::string text = node.attribute("points").value();
        ofxSvgScanner in(text);
        in.skipSpace();
        bool first = true;
        while (!in.atEnd()) {
            double x = 0, y = 0;
            // Reading stops at the first value that is not a number. A trailing lone x is dropped
            // without a log: in "0,0 10,0 10" the last 10 fails as y at the end of the text, so
            // atEnd holds and only two points are drawn.
            if (!in.number(x)) break;
            in.skipSeparators();
            if (!in.number(y)) break;
            in.skipSeparators();
            if (first)
                outline.moveTo({x, y});
            else
                outline.lineTo({x, y});
            first = false;
        }
        if (!in.atEnd())
            ofLogError(logModule) << source << ": points of " << describe(node) << " unreadable at offset "
                                  << in.position() << "; drawn up to there";
        // Closes a polygon only when at least one point was read.
        if (closed && !first) outline.close();
    }

    std::shared_ptr<ofxSvgElement> readImage(const pugi::xml_node& node) {
        auto image = std::make_shared<ofxSvgImage>();
        for (const pugi::xml_attribute& attribute : node.attributes())
            if (localName(attribute.name()) == "href") image->href = attribute.value();
        image->x = float(lengthOr(node, "x", Axis::X, 0));
        image->y = float(lengthOr(node, "y", Axis::Y, 0));
        image->width = float(lengthOr(node, "width", Axis::X, 0));
        image->height = float(lengthOr(node, "height", Axis::Y, 0));
        return image;
    }

    std::shared_ptr<ofxSvgElement> readText(const pugi::xml_node& node) {
        auto text = std::make_shared<ofxSvgText>();
        // Character data of the element and its spans, in order.
        struct Collector : pugi::xml_tree_walker {
            std::string text;
            // Visits the element's descendants in document order, so the text of nested spans is
            // joined in reading order.
            bool for_each(pugi::xml_node& n) override {
                if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) text += n.value();
                return true;
            }
        } collector;
        pugi::xml_node walked = node;
        walked.traverse(collector);
        text->text = collapseSpaces(collector.text, std::string(node.attribute("xml:space").value()) == "preserve");
        // x and y may be lists; the first value places the text.
        auto first = [&](const char* name, Axis axis) {
            // Only the first white-space-separated item is read, so "10,20" is one item that fails
            // to parse and places the text at 0.
            std::istringstream values(node.attribute(name).value());
            std::string item;
            double value = 0;
            return values >> item && parseLength(item, axis, value) ? float(value) : 0.0f;
        };
        text->x = first("x", Axis::X);
        text->y = first("y", Axis::Y);
        return text;
    }

    // White space as SVG lays text out: line breaks and tabs become spaces;
    // unless preserved, runs of spaces shrink to one and the ends are cut.
    static std::string collapseSpaces(const std::string& text, bool preserve) {
        std::string out;
        for (char c : text) {
            // Without preserve, line breaks are dropped outright, so "a\nb" gives "ab"; with
            // preserve each becomes one space.
            if (c == '\n' || c == '\r') {
                if (preserve) out += ' ';
                continue;
            }
            if (c == '\t') c = ' ';
            // Without preserve, leading spaces and repeated spaces are skipped, so "  a   b "
            // becomes "a b" once the trailing space is popped below.
            if (!preserve && c == ' ' && (out.empty() || out.back() == ' ')) continue;
            out += c;
        }
        if (!preserve && !out.empty() && out.back() == ' ') out.pop_back();
        return out;
    }

    // One line at the element's first x and y with the element's own font;
    // positions and fonts of spans are not read.
    void outlineText(ofxSvgText& text, const pugi::xml_node& node, const ofxSvgStyle& style,
                     const glm::dmat3& transform) {
        // Empty text keeps an empty path and logs nothing.
        if (text.text.empty()) return;
        ofxSvgOutline outline(text.getPath(), transform);
        if (!ofxSvgOutlineText(text.text, text.x, text.y, style, outline)) {
            ofLogWarning(logModule) << source << ": no font to draw " << describe(node) << " \"" << text.text << "\"";
        } else if (!outline.inRange()) {
            ofLogError(logModule) << source << ": " << describe(node)
                                  << " lies outside the usable coordinate range; left empty";
            text.getPath().clear();
        }
    }

    void paint(ofPath& path, const ofxSvgStyle& style, const glm::dmat3& transform) {
        // The even-odd fill rule maps to OF_POLY_WINDING_ODD; everything else fills nonzero.
        path.setPolyWindingMode(style.evenOdd ? OF_POLY_WINDING_ODD : OF_POLY_WINDING_NONZERO);
        path.setFilled(style.fill != ofxSvgStyle::Paint::None);
        path.setFillColor(style.resolvedFill());
        if (style.stroke != ofxSvgStyle::Paint::None && style.strokeWidth > 0) {
            // The line width follows the transform's average scale.
            const double scale = std::sqrt(std::fabs(glm::determinant(glm::dmat2(transform))));
            path.setStrokeColor(style.resolvedStroke());
            path.setStrokeWidth(float(style.strokeWidth * scale));
        } else {
            // Without a stroke the width is set to 0, so no outline is drawn.
            path.setStrokeWidth(0);
        }
    }

    void invalidValue(const pugi::xml_node& node, const std::string& name, const std::string& value) {
        ofLogWarning(logModule) << source << ": ignoring " << name << " \"" << value << "\" of " << describe(node);
    }

    // Gives "<path>" or, with an id, "<path> \"id\"" for log messages.
    static std::string describe(const pugi::xml_node& node) {
        std::string text = std::string("<") + node.name() + ">";
        const char* id = node.attribute("id").value();
        if (*id) text += std::string(" \"") + id + "\"";
        return text;
    }

    const std::string& source;
    ofxSvgLoader& document;
    // 100 per axis until readRoot replaces it; loadFromString parses the root's width and height
    // against this base.
    glm::dvec2 viewport{100.0};
    ofxSvgStyleSheet styleSheet;
    // Set by the first dropped group so the depth error is logged once.
    bool depthReported = false;
};

}  // namespace

// Removes the elements read so far and resets the size and viewBox to empty.
void ofxSvgLoader::clear() {
    elements.clear();
    filePath.clear();
    width = height = 0;
    viewBox = ofRectangle();
}

bool ofxSvgLoader::load(const std::string& path) {
    clear();
    // Relative paths resolve against the data folder, and the absolute result is what the log and
    // getFilePath report.
    const std::string resolved = ofToDataPath(path, true);
    filePath = resolved;
    std::error_code error;
    // Only regular files: a folder or a device would fail or never end.
    if (!std::filesystem::is_regular_file(resolved, error)) {
        ofLogError(logModule) << resolved << ": no such file";
        return false;
    }
    // Only a size that is known and zero is rejected; when file_size fails, reading the file
    // decides.
    if (std::filesystem::file_size(resolved, error) == 0 && !error) {
        ofLogError(logModule) << resolved << ": empty file";
        return false;
    }
    std::ifstream in(resolved, std::ios::binary);
    std::ostringstream contents;
    if (!in || !(contents << in.rdbuf())) {
        ofLogError(logModule) << resolved << ": cannot read the file";
        return false;
    }
    const bool ok = loadFromString(contents.str(), resolved);
    // loadFromString starts with clear(), which empties filePath, so it is set again here.
    filePath = resolved;
    return ok;
}

bool ofxSvgLoader::loadFromString(const std::string& text, const std::string& sourceName) {
    clear();
    pugi::xml_document xml;
    // The default options read no DTD and expand only the predefined
    // entities and character references: nothing outside the text is fetched.
    const pugi::xml_parse_result parsed = xml.load_buffer(text.data(), text.size(), pugi::parse_default);
    bool ok = true;
    if (!parsed) {
        ofLogError(logModule) << sourceName << ": not well-formed XML at offset " << parsed.offset << " ("
                              << parsed.description() << "); reading what came before";
        // The partial tree pugixml built is still read; only the return value reports the failure.
        ok = false;
    }
    const pugi::xml_node root = xml.document_element();
    if (!root || localName(root.name()) != "svg") {
        // When parsing already failed, that error was logged, so no second message is written.
        if (parsed) ofLogError(logModule) << sourceName << ": no <svg> root element";
        return false;
    }

    DocumentReader reader(sourceName, *this);
    double w = 0, h = 0;
    // Parsed against the reader's default 100 by 100 viewport, so width="50%" gives 50; zero or
    // negative sizes count as absent.
    const bool hasWidth = reader.parseLength(root.attribute("width").value(), Axis::X, w) && w > 0;
    const bool hasHeight = reader.parseLength(root.attribute("height").value(), Axis::Y, h) && h > 0;
    ofxSvgScanner box(root.attribute("viewBox").value());
    double v[4] = {0, 0, 0, 0};
    bool hasViewBox = true;
    box.skipSpace();
    // The viewBox needs four numbers separated by spaces or commas, and a positive width and
    // height.
    for (double& value : v) {
        hasViewBox = hasViewBox && box.number(value);
        box.skipSeparators();
    }
    hasViewBox = hasViewBox && v[2] > 0 && v[3] > 0;
    // An explicit width wins, then the viewBox width, then 0; height works the same way.
    width = float(hasWidth ? w : hasViewBox ? v[2] : 0);
    height = float(hasHeight ? h : hasViewBox ? v[3] : 0);
    viewBox = hasViewBox ? ofRectangle(float(v[0]), float(v[1]), float(v[2]), float(v[3]))
                         : ofRectangle(0, 0, width, height);

    // Read last, once the viewBox is set, so percentage lengths inside the document use it.
    reader.readRoot(root);
    return ok;
}
