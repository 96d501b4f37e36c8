#pragma once
// A dropdown whose option list opens as the root's popup, beside the header's
// right edge. A touch up on the header opens a closed list (refilling it
// first when refreshOptions is set) or closes an open one; a press that went
// down while the list was open is ignored, because that press already made the
// root close the popup.
#include "FMenu.h"
#include "OptionDropdown.h"

template <class T>
class FDropdown : public OptionDropdown<T, FMenu<T>, FDropdown<T>> {
    using Base = OptionDropdown<T, FMenu<T>, FDropdown<T>>;

public:
    using Option = typename Base::Option;

    FDropdown(float x, float y, float width, float height) : Base(x, y, width, height, true, "some-fdropdown") {}

    // The list was open when the current touch went down.
    bool menuWasOpen = false;

    // The 17 units on the right hold the arrow.
    void update() override {
        this->label->width = this->width - 17;
        this->label->height = this->height;
    }
    void layout() override {
        this->label->width = this->width;
        this->label->height = this->height;
    }

    void touchDown(ofTouchEventArgs&) override {
        menuWasOpen = this->menu->visible;
        if (!menuWasOpen) this->pressed = true;
    }
    void touchMoved(ofTouchEventArgs&) override {
        if (!menuWasOpen) this->pressed = true;
    }
    void touchMovedOutside(ofTouchEventArgs&) override {
        if (!menuWasOpen) this->pressed = false;
    }
    void touchUpOutside(ofTouchEventArgs&) override { this->pressed = false; }
    void touchCanceled(ofTouchEventArgs&) override { this->pressed = false; }

    void touchUp(ofTouchEventArgs& touch) override {
        if (menuWasOpen) return;
        this->pressed = false;
        ofNotifyEvent(this->onPress, touch, this);
        FMenu<T>* menu = this->menu;
        if (menu->visible) {
            menu->remove();
            menu->visible = false;
            return;
        }
        this->refill();
        if (kui::Root* root = kui::Root::INSTANCE) {
            // A list closed earlier in this frame may still wait in the root's
            // removal queue; reopened now, it must not be taken away again.
            root->forgetQueued(menu);
            root->showPopupMenu(menu, this, this->width, 0, kui::H_ALIGN_LEFT, kui::V_ALIGN_TOP);
        }
        menu->visible = true;
        this->onOpenChange.notify(true);
    }

protected:
    void markSelected(Option* option) override { this->menu->selected = option; }
    float headerHeight() override { return this->height; }
};
