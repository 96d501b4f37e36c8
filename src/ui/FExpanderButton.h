#pragma once
// An option button of an inline expander: the expander's hover colour under
// the mouse, its selected or normal colours after the mouse leaves.
#include "OptionButton.h"

template <class T>
class FExpander;

template <class T>
class FExpanderButton : public OptionButton<FExpander<T>, MenuOption<T, FExpanderButton<T>>> {
public:
    using OptionButton<FExpander<T>, MenuOption<T, FExpanderButton<T>>>::OptionButton;
};
