#pragma once
// A text area on a fresh root with a monospaced font (every character has
// the same advance), a fake clock and a fake clipboard; keys go through the
// platform's key events with GLFW modifier bits, Control standing for Command.
#include <GLFW/glfw3.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "Helpers.h"
#include "TextArea.h"
#include "TextAreaView.h"
#include "ToolkitFixture.h"

namespace toolkit_test {

inline const char* monoFontPath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"; }

class TextAreaFixture : public RootFixture {
protected:
    void SetUp() override {
        RootFixture::SetUp();
        ofxFontStash2::Fonts* fonts = kui::Helpers::getFontStash();
        if (fonts->getAtlasSize() == 0) fonts->setup(512);
        savedScale = fonts->fontScale;
        savedDensity = fonts->pixelDensity;
        fonts->fontScale = 1;
        fonts->pixelDensity = 1;
        savedSet = kui::TextArea::setClipboard;
        savedGet = kui::TextArea::getClipboard;
        kui::TextArea::setClipboard = [this](const std::string& s) {
            clipboard = s;
            ++clipboardWrites;
        };
        kui::TextArea::getClipboard = [this] { return clipboard; };
    }
    void TearDown() override {
        area.reset();
        kui::TextArea::setClipboard = savedSet;
        kui::TextArea::getClipboard = savedGet;
        kui::Helpers::getFontStash()->fontScale = savedScale;
        kui::Helpers::getFontStash()->pixelDensity = savedDensity;
        RootFixture::TearDown();
    }

    // A text area at (100, 100) of w x h with the monospaced font, holding the keyboard focus.
    kui::TextArea& make(const std::string& text, float w = 300, float h = 40) {
        area.reset();
        kui::TextArea* a = new kui::TextArea(text, 100, 100, w, h);
        a->fontName = monoFontPath();
        a->fontSize = 20;
        a->commit();
        root->add(a);
        a->requestKeyboardFocus();
        area.reset(a);
        return *a;
    }
    float advance() {
        ofxFontStashStyle style(monoFontPath(), 20);
        kui::Helpers::loadFont(monoFontPath());
        return kui::Helpers::getFontStash()->getTextBounds("0000000000", style, 0, 0).width / 10;
    }

    bool typeChar(unsigned int c, int mods = 0) {
        const int keycode = c < 128 && std::isalpha(int(c)) ? std::toupper(int(c)) : int(c);
        return tap(int(c), keycode, mods);
    }
    void type(const std::string& s) {
        for (unsigned char c : s) typeChar(c);
    }
    bool command(char c, int extraMods = 0) {
        return tap(c, std::toupper(c), GLFW_MOD_CONTROL | extraMods);
    }
    int cursor() { return area->editState->cursor; }
    int selStart() { return area->editState->select_start; }
    int selEnd() { return area->editState->select_end; }

    std::unique_ptr<kui::TextArea> area;
    std::string clipboard;
    int clipboardWrites = 0;
    std::function<void(const std::string&)> savedSet;
    decltype(kui::TextArea::getClipboard) savedGet;
    float savedScale = 1, savedDensity = 1;
};

}  // namespace toolkit_test
