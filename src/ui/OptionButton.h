#pragma once
// One option of an option list: the record listeners receive (the button and
// its value) and the button itself, which shows the list's hover colour under
// the mouse and the selected or normal colours otherwise.
//
// The button owns its record, so a record stays valid exactly as long as its
// button: a list hands retired buttons to the root's removal queue, which keeps
// both alive until the handlers of the current frame have returned.
#include <memory>
#include <string>
#include <utility>

#include "Button.h"

// The record of one option; `Button` is the list's option button type.
template <class T, class Button>
struct MenuOption {
    Button* button = nullptr;
    T value{};
};

template <class T, class ButtonT>
class OptionList;

// Menu is the owning list type; Option its record type.
template <class Menu, class Option>
class OptionButton : public kui::Button {
public:
    OptionButton(std::string title, float x, float y, float width, float height)
        : kui::Button(std::move(title), x, y, width, height) {}

    using MenuType = Menu;

    // Null once the list has let go of the button.
    Menu* menu = nullptr;

    void mouseEnter(ofMouseEventArgs&) override {
        if (!menu) return;
        bg = menu->hoverBg;
        label->fg = menu->hoverFg;
    }
    void mouseExit(ofMouseEventArgs&) override {
        if (!menu) return;
        const bool chosen = menu->selected && menu->selected->button == this;
        bg = chosen ? menu->selectedBg : menu->normalBg;
        label->fg = chosen ? menu->selectedFg : menu->normalFg;
    }

private:
    template <class, class>
    friend class OptionList;
    std::unique_ptr<Option> record;
};
