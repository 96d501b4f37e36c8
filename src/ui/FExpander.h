#pragma once
// The option list that opens inside an expander dropdown. As the popup menu,
// except: hidden option buttons take no place in multi-column mode (one
// column keeps their rows); the owner sets the width, the layout never changes
// it; children added to the expander itself are stacked below the options and
// stretched over its full width.
#include <string>

#include "FExpanderButton.h"
#include "OptionList.h"

template <class T>
class FExpander : public OptionList<T, FExpanderButton<T>> {
public:
    using Option = typename OptionList<T, FExpanderButton<T>>::Option;

    FExpander(float x, float y, float width, float height)
        : OptionList<T, FExpanderButton<T>>(x, y, width, height, 2, 2, "FExpander-view") {}

    // Distance of the children from the left edge.
    float marginX = 2;
    // Distance of the children from the top edge, and the room added below.
    float marginY = 2;

    // Makes option the selected one and recolours the buttons; null deselects all.
    virtual void setSelected(Option* option) {
        this->selected = option;
        this->paintOptions(option ? option->button : nullptr);
    }

    void layout() override {
        this->layoutOptions(true);
        const ofRectangle content = this->stackChildren(marginX, marginY);
        this->height = content.getBottom() + marginY;
        for (kui::Container* child : this->children) {
            if (child == this->view) continue;
            child->x = 0;
            child->width = this->width;
        }
    }
};
