#pragma once
// The rules of <style> elements, as drawing programs write them
// (".st0{fill:#FFFFFF;}"): simple selectors by element name, class and id,
// alone or joined ("path.st0"), and lists of them. Rules with combinators or
// pseudo-classes are skipped, as are at-rules.
#include <string>
#include <utility>
#include <vector>

class ofxSvgStyleSheet {
public:
    void addRules(const std::string& css);
    bool empty() const { return rules.empty(); }

    // The declarations that apply to an element, weakest first (by
    // specificity, then by order in the sheet).
    std::vector<std::pair<std::string, std::string>> declarationsFor(const std::string& elementName,
                                                                     const std::string& id,
                                                                     const std::string& classAttribute) const;

private:
    struct Selector {
        std::string element;  // empty or "*" for any
        std::string id;
        std::vector<std::string> classes;
        int specificity = 0;
    };
    struct Rule {
        Selector selector;
        size_t order = 0;
        std::vector<std::pair<std::string, std::string>> declarations;
    };
    static bool parseSelector(const std::string& text, Selector& out);

    std::vector<Rule> rules;
};
