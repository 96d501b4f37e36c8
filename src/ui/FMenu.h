#pragma once
// The popup option list of a dropdown: option buttons in columns of maxRow + 1
// (or one column), on an opaque black panel. Children added to the menu itself
// rather than to `view` are stacked below the options.
//
// Size after layout: the view and the extra children stacked from (margin,
// margin) 1 apart, plus margin to the right and below; a menu without options
// measures columnWidth + 2 * margin by 2 * margin.
#include <string>

#include "FMenuButton.h"
#include "OptionList.h"

template <class T>
class FMenu : public OptionList<T, FMenuButton<T>> {
public:
    using Option = typename OptionList<T, FMenuButton<T>>::Option;

    FMenu(float x, float y, float width, float height)
        : OptionList<T, FMenuButton<T>>(x, y, width, height, 2, 2, "FMenu-view") {}

    // Left and top distance of the children, and the room added right and below.
    float margin = 2;

    void layout() override {
        this->layoutOptions(false);
        const ofRectangle content = this->stackChildren(margin, margin);
        this->width = content.getRight() + margin;
        this->height = content.getBottom() + margin;
    }
};
