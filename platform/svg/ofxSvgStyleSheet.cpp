/*
 * Collects CSS rules from style element text and answers which declarations apply to an element.
 * addRules strips comments, finds each block by matching braces, skips at-rules and splits the
 * prelude at commas, storing one Rule per valid simple selector together with its running order.
 * declarationsFor keeps the rules whose element, id and classes all match, sorts them weakest
 * first by specificity and then by order, and concatenates their declarations, so a caller that
 * applies them in sequence lets the stronger ones win.
 */
#include "ofxSvgStyleSheet.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "ofxSvgScanner.h"
#include "ofxSvgStyle.h"

namespace {

// An unterminated comment drops the rest of the text.
std::string withoutComments(const std::string& css) {
    std::string out;
    size_t pos = 0;
    while (pos < css.size()) {
        const size_t open = css.find("/*", pos);
        if (open == std::string::npos) {
            out += css.substr(pos);
            break;
        }
        out += css.substr(pos, open - pos);
        const size_t close = css.find("*/", open + 2);
        if (close == std::string::npos) break;
        pos = close + 2;
    }
    return out;
}

std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && ofxSvgIsSpace(s[b])) ++b;
    while (e > b && ofxSvgIsSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; }

}  // namespace

// Specificity counts 1 for an element name, 10 per class and 100 per id, so "path.st0" scores 11;
// "*" matches any element and scores 0.
bool ofxSvgStyleSheet::parseSelector(const std::string& text, Selector& out) {
    const std::string s = trim(text);
    if (s.empty()) return false;
    size_t pos = 0;
    auto name = [&]() {
        const size_t start = pos;
        while (pos < s.size() && isNameChar(s[pos])) ++pos;
        return s.substr(start, pos - start);
    };
    if (s[pos] == '*') {
        ++pos;
    } else if (isNameChar(s[pos])) {
        out.element = name();
        out.specificity += 1;
    }
    while (pos < s.size()) {
        const char kind = s[pos++];
        const std::string part = name();
        // A trailing '.' or '#' without a name, or a doubled one, rejects the selector.
        if (part.empty()) return false;
        if (kind == '.') {
            out.classes.push_back(part);
            out.specificity += 10;
        } else if (kind == '#') {
            out.id = part;
            out.specificity += 100;
        } else {
            // A space before a name also lands here, so descendant selectors are rejected.
            return false;  // combinators, attributes, pseudo-classes
        }
    }
    return true;
}

void ofxSvgStyleSheet::addRules(const std::string& cssText) {
    const std::string css = withoutComments(cssText);
    size_t pos = 0;
    while (pos < css.size()) {
        const size_t open = css.find('{', pos);
        if (open == std::string::npos) break;
        const std::string prelude = trim(css.substr(pos, open - pos));
        // The block ends at its matching brace (at-rules may nest blocks).
        size_t close = open + 1;
        int depth = 1;
        // Ends one past the matching '}', or at the end of the text when the block is never
        // closed.
        for (; close < css.size() && depth > 0; ++close) {
            if (css[close] == '{') ++depth;
            if (css[close] == '}') --depth;
        }
        // For "a{x}", open is 1 and close is 4, giving the body "x"; when the block is unclosed,
        // the +1 keeps its last character.
        const std::string body = css.substr(open + 1, close - open - 2 + (depth > 0 ? 1 : 0));
        pos = close;
        // At-rules are skipped together with any blocks nested inside them.
        if (prelude.empty() || prelude[0] == '@') continue;
        const auto declarations = ofxSvgParseStyleAttribute(body);
        std::stringstream list(prelude);
        std::string item;
        // Each selector in a comma list becomes its own rule with a copy of the declarations; an
        // invalid selector drops only itself.
        while (std::getline(list, item, ',')) {
            Rule rule;
            if (!parseSelector(item, rule.selector)) continue;
            rule.order = rules.size();
            rule.declarations = declarations;
            rules.push_back(std::move(rule));
        }
    }
}

std::vector<std::pair<std::string, std::string>> ofxSvgStyleSheet::declarationsFor(
    const std::string& elementName, const std::string& id, const std::string& classAttribute) const {
    std::vector<std::string> classes;
    std::stringstream words(classAttribute);
    // The class attribute is split on white space.
    for (std::string word; words >> word;) classes.push_back(word);

    std::vector<const Rule*> matching;
    for (const Rule& rule : rules) {
        const Selector& s = rule.selector;
        // An empty element or id in the selector matches any element.
        if (!s.element.empty() && s.element != elementName) continue;
        if (!s.id.empty() && s.id != id) continue;
        const bool allClasses = std::all_of(s.classes.begin(), s.classes.end(), [&](const std::string& c) {
            return std::find(classes.begin(), classes.end(), c) != classes.end();
        });
        if (allClasses) matching.push_back(&rule);
    }
    // Equal specificity falls back to sheet order, so the later rule comes later and wins when
    // applied.
    std::stable_sort(matching.begin(), matching.end(), [](const Rule* a, const Rule* b) {
        return a->selector.specificity != b->selector.specificity ? a->selector.specificity < b->selector.specificity
                                                                  : a->order < b->order;
    });
    std::vector<std::pair<std::string, std::string>> result;
    for (const Rule* rule : matching) result.insert(result.end(), rule->declarations.begin(), rule->declarations.end());
    return result;
}
