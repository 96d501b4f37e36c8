#pragma once
// A dropdown whose option list opens inline, directly below the header row,
// growing the dropdown so that the views after it move down. Only touches on
// the header row (y up to the label's height, inclusive) open or close it.
// Opening re-lays out the parent; closing re-lays out the whole tree.
#include "FExpander.h"
#include "OptionDropdown.h"

template <class T>
class FExpanderDropdown : public OptionDropdown<T, FExpander<T>, FExpanderDropdown<T>> {
    using Base = OptionDropdown<T, FExpander<T>, FExpanderDropdown<T>>;

public:
    using Option = typename Base::Option;

    FExpanderDropdown(float x, float y, float width, float height)
        : Base(x, y, width, height, false, "some-FExpanderDropdown") {}

    // The label keeps its height; the arrow takes 17 units on the right.
    void update() override { this->label->width = this->width - 17; }

    // Header, then the list below it while open.
    void layout() override {
        kui::Label* label = this->label;
        FExpander<T>* expander = this->menu;
        label->width = this->width;
        expander->x = 0;
        expander->y = label->height;
        expander->width = this->width;
        this->height = expander->visible ? expander->y + expander->height : label->height;
    }

    void touchDown(ofTouchEventArgs& touch) override {
        if (onHeader(touch)) this->pressed = true;
    }
    void touchMoved(ofTouchEventArgs& touch) override {
        if (onHeader(touch)) this->pressed = true;
    }
    void touchMovedOutside(ofTouchEventArgs&) override { this->pressed = false; }
    void touchUpOutside(ofTouchEventArgs&) override { this->pressed = false; }
    void touchCanceled(ofTouchEventArgs&) override { this->pressed = false; }

    void touchUp(ofTouchEventArgs& touch) override {
        this->pressed = false;
        if (!onHeader(touch)) return;
        ofNotifyEvent(this->onPress, touch, this);
        FExpander<T>* expander = this->menu;
        if (expander->visible) {
            this->remove(expander);
            expander->visible = false;
            return;
        }
        this->refill();
        this->add(expander);
        expander->visible = true;
        this->onOpenChange.notify(true);
        if (this->parent) this->parent->handleLayout();
    }

protected:
    bool onHeader(const ofTouchEventArgs& touch) const { return !(touch.y > this->label->height); }

    void menuClosed() override {
        this->menu->visible = false;
        if (kui::Root::INSTANCE) kui::Root::INSTANCE->handleLayout();
        this->onOpenChange.notify(false);
    }
    void markSelected(Option* option) override { this->menu->setSelected(option); }
    float headerHeight() override { return this->label->height; }
};
