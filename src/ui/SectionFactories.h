#pragma once
// The side panel's sections: popup dropdowns (makeDropdown) and inline
// expander dropdowns (makeExpanderDropdown) with one look. A header row shows
// the title on the left, optionally the current choice in grey on the right
// and an arrow glyph that points down while the section is open; the header
// turns grey under the mouse. An expander may carry an ExpanderSlider, tied
// to a small numeric box in its header that shows and takes the slider's
// value as 0 to 100.
//
// Opening one section closes every other section below the same parent.
// The returned dropdown belongs to the caller; the views and hooks the
// factory adds belong to the dropdown and go with it. Main thread only.
#include <optional>
#include <string>

#include "Container.h"
#include "ExpanderSlider.h"
#include "FDropdown.h"
#include "FExpanderDropdown.h"
#include "TextArea.h"

// A popup section at (220, 10), 150 x 35; the panel's layout places it.
template <class T>
FDropdown<T>* makeDropdown(const std::string& title, const std::string& question, const std::string& description,
                           bool showSelection);

// An inline section; slider, when given, goes below the options and into the
// header's numeric box. question and description are accepted and not shown.
template <class T>
FExpanderDropdown<T>* makeExpanderDropdown(const std::string& title, const std::string& question,
                                           const std::string& description, bool showSelection,
                                           ExpanderSlider* slider);

// Closes the list of every T below parent except opened's; closed ones stay closed.
template <class T>
void closeOthersImpl(kui::Container* parent, kui::Container* opened);

// The box shows the slider's value as a rounded percentage of its range.
void from_slider_to_text(ExpanderSlider* slider, kui::TextArea* box);
// The box's percentage ("," or "." as the decimal mark, under any locale),
// clamped, becomes the slider's value without telling its listeners. An empty
// box, or one that holds no number, leaves the slider as it is: only a number
// the user typed changes the value.
void from_text_to_slider(kui::TextArea* box, ExpanderSlider* slider);
// The user is done with the box (Return, Tab, a click elsewhere): one left
// empty, holding no number or a number past the range shows the slider's
// value again.
void finish_box_edit(kui::TextArea* box, ExpanderSlider* slider);
// A paste into the box is one number, taken whole or not at all: text that is
// wholly a number (either decimal mark, a sign, an exponent, blanks around it)
// sets the slider, a number past the range its end, and the box then shows the
// slider's value; any other text changes nothing.
void take_pasted_number(kui::TextArea* box, ExpanderSlider* slider, const std::string& pasted);
// The number pasted text is, blanks around it and a leading "+" allowed.
std::optional<double> readPastedNumber(const std::string& pasted);

// The number the box's text is, either decimal mark accepted; nothing when
// the text is empty or not wholly a number.
std::optional<double> readPercentText(std::string text);
