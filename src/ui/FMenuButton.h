#pragma once
// An option button of a popup option menu: the menu's hover colour under the
// mouse, its selected or normal colours after the mouse leaves.
#include "OptionButton.h"

template <class T>
class FMenu;

template <class T>
class FMenuButton : public OptionButton<FMenu<T>, MenuOption<T, FMenuButton<T>>> {
public:
    using OptionButton<FMenu<T>, MenuOption<T, FMenuButton<T>>>::OptionButton;
};
