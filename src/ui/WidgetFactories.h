#pragma once
// One flat look for the dialogs' and the side panel's push buttons, close
// buttons, radio buttons and checkboxes: grey text and white outlines on the
// dark panels, recoloured on hover by listeners on the widget's own handler
// lists. Each widget is made at (0, 0); the caller places it, adds it to a
// container and owns it (containers do not delete their children).
#include <string>

#include "Button.h"
#include "FaButton.h"
#include "ToggleButton.h"

// 100 x 35: grey text in a white frame, a white block with dark text under the mouse.
kui::Button* makeButton(std::string title);
// 22 x 22 cancel glyph, grey, white under the mouse; no frame or background.
FaButton* makeCloseButton();
// 100 x 35 toggle with a ring left of its text; the dot shows the state.
kui::ToggleButton* makeRadioButton(std::string title);
// 100 x 35 toggle with a square left of its text, ticked while selected.
kui::ToggleButton* makeCheckbox(std::string title);
