#pragma once
// A fresh root per test (see ToolkitFixture.h) with pinned text metrics, the
// widgets of the test owned here and destroyed before the root, option values
// for both value types, and clicks sent through the root.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Container.h"
#include "Label.h"
#include "ToolkitFixture.h"

namespace ui_test {

// Option values per value type, and how the event logs print them.
template <class T>
T valueOf(int i);
template <>
inline int valueOf<int>(int i) {
    return 10 * i;
}
template <>
inline std::string valueOf<std::string>(int i) {
    return "value-" + std::to_string(i);
}
inline std::string show(int v) { return std::to_string(v); }
inline std::string show(const std::string& v) { return v; }
inline std::string titleOf(int i) { return "Option " + std::to_string(i); }

// Every byte advances 7 units; boxes are 10 high.
inline ofRectangle fixedAdvance(const std::string& text, const ofxFontStashStyle&) {
    return ofRectangle(0, -8, float(text.size() * 7), 10);
}

class UiFixture : public toolkit_test::RootFixture {
protected:
    void SetUp() override {
        RootFixture::SetUp();
        kui::Label::measureText = &fixedAdvance;
    }
    void TearDown() override {
        widgets.clear();
        kui::Label::measureText = &kui::Label::measureWithFontStash;
        RootFixture::TearDown();
    }

    // A widget owned by the test and added to the root.
    template <class W, class... Args>
    W* make(Args&&... args) {
        auto owned = std::make_unique<W>(std::forward<Args>(args)...);
        W* widget = owned.get();
        widgets.push_back(std::move(owned));
        root->add(widget);
        return widget;
    }

    // Press and release at a point given in view's coordinates.
    void clickIn(kui::Container* view, float dx, float dy) {
        const ofVec2f p = view->getGlobalPosition();
        press(p.x + dx, p.y + dy);
        release(p.x + dx, p.y + dy);
    }
    void clickCentre(kui::Container* view) { clickIn(view, view->width / 2, view->height / 2); }

    std::vector<std::unique_ptr<kui::Container>> widgets;
};

}  // namespace ui_test
