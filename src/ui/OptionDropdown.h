#pragma once
// What the popup dropdown and the inline expander dropdown share: a header bar
// with a label (a title, or the chosen option's text) and an open/closed
// arrow, owning an option list (Menu: FMenu<T> or FExpander<T>) that its
// subclass opens and closes. A choice in the list updates the label, colours
// the chosen button, is announced as the option record and then as the value,
// and closes the list when closeOnSelect is set.
//
// Every closing path ends with the list leaving the view tree; the subclass's
// menuClosed then hides it and tells onOpenChange false. The dropdown owns its
// list and hands it to the root's removal queue when it goes.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "Container.h"
#include "EventHandler.h"
#include "KuiConfig.h"
#include "Label.h"
#include "Root.h"
#include "ofEvent.h"
#include "ofGraphics.h"

// Self is the concrete dropdown, as refreshOptions receives it.
template <class T, class Menu, class Self>
class OptionDropdown : public kui::Container {
public:
    using Option = typename Menu::Option;

    ~OptionDropdown() override {
        ofRemoveListener(menu->onSelectOption, this, &OptionDropdown::optionSelected, 200);
        for (auto& listener : menu->onAfterRemove.functions) {
            if (listener.id == afterRemoveListener) listener.reset();
        }
        if (kui::Root::INSTANCE) {
            kui::Root::INSTANCE->safeRemoveAndDelete(menu);
        } else {
            delete menu;
        }
    }

    // A child of the dropdown, owned by it.
    kui::Label* label;
    // Label text after deselect.
    std::string placeholder;
    bool closeOnSelect;
    // Copy the chosen option's title into the label.
    bool updateLabel = true;
    bool showArrow = true;
    // Every accepted touch up on the header, and clickAndNotify.
    ofEvent<ofTouchEventArgs> onPress;
    ofEvent<Option> onSelectOption;
    // After onSelectOption, with the option's value.
    ofEvent<T> onSelectValue;
    // True after the list opened, false after it left the view tree.
    kui::EventHandler<bool> onOpenChange{this};
    // When set, refills the options each time the list opens.
    std::function<void(Self*)> refreshOptions;
    Menu* menu;
    // Header shown pressed.
    bool pressed = false;

    // Fills the whole dropdown, with red, green and blue halved while pressed.
    void drawBackground() override {
        if (pressed) ofSetColor(bg.r / 2, bg.g / 2, bg.b / 2, bg.a);
        else ofSetColor(bg);
        ofDrawRectangle(0, 0, width, height);
        ofSetColor(255);
    }

    // The arrow in the current colour: down while closed, up while open.
    void draw() override {
        if (!showArrow) return;
        const float cx = width - 7, cy = height / 2;
        if (menu->visible) ofDrawTriangle(cx - 5, cy + 3, cx + 5, cy + 3, cx, cy - 3);
        else ofDrawTriangle(cx - 5, cy - 3, cx + 5, cy - 3, cx, cy + 3);
    }

    void touchDoubleTap(ofTouchEventArgs&) override {}

    // Back to no choice: normal colours, the placeholder, the list closed.
    virtual void deselect() {
        menu->paintOptions(nullptr);
        menu->selected = nullptr;
        label->text = placeholder;
        label->commit();
        menu->remove();
    }
    virtual Option* addOption(std::string title, T value) { return menu->addOption(std::move(title), std::move(value)); }
    virtual Option* getOption(int index) { return menu->getOption(index); }
    virtual int getNumOptions() { return menu->getNumOptions(); }
    // Null when none.
    virtual Option* getSelected() { return menu->selected; }

    // Chooses the first option holding value without any event; null and no
    // change when none does.
    virtual Option* setSelectedValue(T value) {
        auto found = std::find_if(menu->options.begin(), menu->options.end(),
                                  [&](Option* option) { return option->value == value; });
        if (found == menu->options.end()) return nullptr;
        Option* option = *found;
        markSelected(option);
        if (updateLabel) label->text = option->button->label->text;
        label->commit();
        return option;
    }

    // Clicks the option at index, clamped to the options, with every event;
    // nothing without options. When a handler refilled the list, the record
    // returned is the retired one, valid until the frame's removals run.
    virtual Option* setSelectedIndex(int index) {
        if (menu->options.empty()) return nullptr;
        Option* option = menu->options[size_t(std::clamp(index, 0, getNumOptions() - 1))];
        option->button->clickAndNotify();
        return option;
    }

    virtual void removeAllOptions() { menu->removeAllOptions(); }
    virtual void fitWidthToLabel(int both) { fitWidthToLabel(both, both); }
    // The width of the label's text widened by left and right; stops shortening.
    virtual void fitWidthToLabel(int left, int right) {
        label->ellipsisMode = false;
        label->commit();
        width = label->box(0, float(right), 0, float(left)).width;
    }

    // Fires onPress as a press in the header's centre would; the list stays as it is.
    virtual bool clickAndNotify() {
        ofTouchEventArgs touch;
        touch.x = width / 2;
        touch.y = headerHeight() / 2;
        return ofNotifyEvent(onPress, touch, self());
    }

    // Listener on the list's onSelectOption.
    void optionSelected(const void*, Option& option) {
        if (updateLabel) {
            label->text = option.button->label->text;
            label->commit();
        }
        menu->paintOptions(option.button);
        ofNotifyEvent(onSelectOption, option, self());
        ofNotifyEvent(onSelectValue, option.value, self());
        if (closeOnSelect) menu->remove();
    }

protected:
    OptionDropdown(float x, float y, float width, float height, bool closeOnSelect, const std::string& viewName)
        : kui::Container(x, y, width, height),
          closeOnSelect(closeOnSelect),
          ownedLabel(std::make_unique<kui::Label>("-", 0, 0, width, height)) {
        label = ownedLabel.get();
        label->x = 5;
        label->horizontalAlign = kui::H_ALIGN_LEFT;
        label->verticalAlign = kui::V_ALIGN_MIDDLE;
        label->fg = ofColor(255);
        label->fontSize = kui::KuiConfig::fontSize;
        label->ellipsisMode = true;
        label->commit();
        add(label);
        bg = ofColor(128, 50);
        opaque = true;
        name = viewName;
        menu = new Menu(0, 0, 200, 20);
        menu->visible = false;
        afterRemoveListener = menu->onAfterRemove.add([this] { menuClosed(); });
        ofAddListener(menu->onSelectOption, this, &OptionDropdown::optionSelected, 200);
    }

    Self* self() { return static_cast<Self*>(this); }

    // The list has left the view tree.
    virtual void menuClosed() {
        menu->visible = false;
        onOpenChange.notify(false);
    }
    // Makes option the list's selected one without events.
    virtual void markSelected(Option* option) = 0;
    // The height of the row that opens and closes the list.
    virtual float headerHeight() = 0;

    // With refreshOptions set: refills the list and chooses the remembered value again.
    void refill() {
        if (!refreshOptions) return;
        T remembered = menu->selected ? menu->selected->value : T{};
        removeAllOptions();
        refreshOptions(self());
        setSelectedValue(remembered);
    }

private:
    std::unique_ptr<kui::Label> ownedLabel;
    int afterRemoveListener = -1;
};
