#pragma once
// What the popup option menu and the inline expander share: option buttons in
// a child view, laid out in one column or in columns of maxRow + 1, each
// standing for a value. A press on an option makes it the selected one and is
// announced twice: first as the option record, then as the bare value.
//
// The list owns every option's button and record. removeAllOptions takes the
// buttons out of the view at once but hands them to the root's removal queue,
// so a choice handler may refill the list while the pressed button is still
// on the call stack; the record passed to listeners stays valid until the
// frame's removals run. Without a root they are deleted at once.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Container.h"
#include "OptionButton.h"
#include "Root.h"
#include "ofEvent.h"
#include "ofGraphics.h"

template <class T, class ButtonT>
class OptionList : public kui::Container {
public:
    using Option = MenuOption<T, ButtonT>;

    ~OptionList() override {
        for (Option* option : options) {
            ButtonT* button = option->button;
            ofRemoveListener(button->onPress, this, &OptionList::buttonPressed, 200);
            delete button;
        }
        options.clear();
    }

    kui::Container* view;
    ofEvent<Option> onSelectOption;
    ofEvent<T> onSelectValue;
    Option* selected = nullptr;
    std::vector<Option*> options;
    bool multiColumn = true;
    // A column holds maxRow + 1 options.
    int maxRow = 15;
    float columnWidth = 200;
    float columnGap = 1;
    // Each new option button is optionExtraHeight + 22 high; creators set it.
    float optionExtraHeight = 11;
    ofColor separatorColor = ofColor(75, 75, 75, 255);
    ofColor selectedFg = ofColor(0, 0, 0, 255);
    ofColor hoverFg = ofColor(50, 50, 50, 255);
    ofColor normalFg = ofColor(255, 255, 255, 255);
    ofColor selectedBg = ofColor(255, 255, 255, 255);
    ofColor hoverBg = ofColor(200, 200, 200, 255);
    ofColor normalBg = ofColor(0, 0, 0, 0);
    // Columns counted by the last layout; 0 in single-column mode.
    int numColumns = 0;
    // Where the next new button goes before the layout places it.
    float nextY = 0;

    virtual Option* addOption(std::string title, T value) {
        auto* button = new ButtonT(std::move(title), 0, nextY, view->width, optionExtraHeight + 22);
        button->menu = static_cast<typename ButtonT::MenuType*>(this);
        button->bg = normalBg;
        button->label->fg = normalFg;
        button->label->commit();
        button->label->horizontalAlign = kui::H_ALIGN_LEFT;
        ofAddListener(button->onPress, this, &OptionList::buttonPressed, 200);
        nextY += optionExtraHeight + 1;
        view->add(button);
        layout();
        button->record = std::make_unique<Option>();
        button->record->button = button;
        button->record->value = std::move(value);
        options.push_back(button->record.get());
        return button->record.get();
    }

    // Null outside 0..count-1.
    virtual Option* getOption(int index) {
        if (index < 0 || index >= getNumOptions()) return nullptr;
        return options[size_t(index)];
    }

    virtual void removeAllOptions() {
        std::vector<Option*> retired;
        retired.swap(options);
        selected = nullptr;
        nextY = 0;
        for (Option* option : retired) {
            ButtonT* button = option->button;
            ofRemoveListener(button->onPress, this, &OptionList::buttonPressed, 200);
            button->menu = nullptr;
            view->remove(button);
            if (kui::Root::INSTANCE) kui::Root::INSTANCE->safeRemoveAndDelete(button);
            else delete button;
        }
        handleLayout();
    }

    virtual int getNumOptions() { return int(options.size()); }
    virtual void addSeparator() {}

    // Listener on every option button's onPress.
    virtual void buttonPressed(const void* sender, ofTouchEventArgs&) {
        // Only one option matches; the handlers below may refill the list.
        Option* chosen = nullptr;
        for (Option* option : options) {
            if (option->button == sender) {
                chosen = option;
                break;
            }
        }
        if (!chosen) return;
        selected = chosen;
        ofNotifyEvent(onSelectOption, *chosen, this);
        ofNotifyEvent(onSelectValue, chosen->value, this);
    }

    // The chosen button in the selected colours, the others in the normal ones.
    void paintOptions(const ButtonT* chosenButton) {
        for (Option* option : options) {
            const bool chosen = option->button == chosenButton;
            option->button->bg = chosen ? selectedBg : normalBg;
            option->button->label->fg = chosen ? selectedFg : normalFg;
        }
    }

    // Column separators go over the drawn list, in the parent's coordinates.
    void handleDraw() override {
        kui::Container::handleDraw();
        if (!visible || numColumns <= 0) return;
        ofSetColor(separatorColor);
        for (int i = 1; i < numColumns; ++i) {
            const float lineX = separatorX(i);
            ofDrawLine(lineX, y + view->y, lineX, y + view->y + view->height);
        }
        ofSetColor(255);
    }

    // In the parent's coordinates: just right of column i - 1 (i from 1).
    float separatorX(int i) const { return x + view->x + float(i) * columnWidth + float(i - 1) * columnGap + 0.5f; }

protected:
    OptionList(float x, float y, float width, float height, float marginX, float marginY, const std::string& viewName)
        : kui::Container(x, y, width, height),
          ownedView(std::make_unique<kui::Container>(marginX, marginY, width - 2 * marginX, height - 2 * marginY)) {
        view = ownedView.get();
        view->name = viewName;
        view->ignoreEvents = true;
        opaque = true;
        bg = ofColor(0, 255);
        add(view);
    }

    // Places the option buttons inside the view and sizes the view. In columns
    // the view is as high as the lowest button's bottom edge (0 without
    // buttons); in one column the gap after the last row counts too.
    void layoutOptions(bool skipHidden) {
        float viewWidth = columnWidth, viewHeight = 0;
        if (multiColumn) {
            numColumns = 1;
            int row = 0;
            float columnX = 0, rowY = 0, lowest = 0;
            for (Container* child : std::vector<Container*>(view->children)) {
                if (skipHidden && !child->visible) continue;
                if (row > maxRow) {
                    columnX += columnGap + columnWidth;
                    ++numColumns;
                    row = 0;
                    rowY = 0;
                }
                child->setBounds(columnX, rowY, columnWidth, child->height);
                rowY += child->height + 1;
                lowest = std::max(lowest, rowY);
                ++row;
            }
            viewWidth = columnX + columnWidth;
            viewHeight = std::max(0.0f, lowest - 1);
        } else {
            numColumns = 0;
            float rowY = 0;
            for (Container* child : std::vector<Container*>(view->children)) {
                child->setBounds(0, rowY, columnWidth, child->height);
                rowY += child->height + 1;
            }
            viewHeight = rowY;
        }
        view->width = viewWidth;
        view->height = viewHeight;
    }

    // Stacks the list's own children (the view first) from (left, top) with
    // 1 unit between them; returns the union of their bounds.
    ofRectangle stackChildren(float left, float top) {
        float nextTop = top;
        for (Container* child : children) {
            child->x = left;
            child->y = nextTop;
            nextTop += child->height + 1;
        }
        return kui::L(children).boundingBox();
    }

private:
    std::unique_ptr<kui::Container> ownedView;
};
