/*
 * Builds the settings sections. Each is a header that opens either a popup option list (FDropdown)
 * or an inline expander (FExpanderDropdown), and the expander may hold a slider whose value a
 * small text box mirrors as a percentage. Each factory styles the header and its list, adds a
 * right-aligned selection label and an arrow glyph, and hangs layout, open, draw and removal hooks
 * on the dropdown. A shared token kept in one of the dropdown's own handler lists keeps those
 * extra views alive, and hooks on objects that may outlive the dropdown hold it weakly. The
 * functions after the anonymous namespace turn typed or pasted text into a percentage, map it onto
 * the slider's range and write the slider's value back rounded.
 */
#include "SectionFactories.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

#include "Label.h"
#include "Root.h"
#include "TextAreaView.h"
#include "kui.h"
#include "ofGraphics.h"
#include "ofMath.h"
#include "ofUtils.h"
#include "ofxVelmarIconFont.h"

namespace {

const char* const kBoldFont = "fonts/VelmarType-Bold_4.03.ttf";
const char* const kGlyphFont = "fonts/velmar-type-glyphs.ttf";

constexpr float kArrowWidth = 15;
constexpr float kRightMargin = 30;
// The selection label starts this far from the header's left edge.
constexpr float kSelectionX = 60;
// The popup opens this far above its header and stays this far above the window's bottom.
constexpr float kPopupRaise = 29;
constexpr float kPopupBottomGap = 30;
// A percentage as the box shows it: up to "100" or "12.5".
constexpr size_t kBoxCharacters = 4;

// The views a section's hooks work on, beside its title label.
struct HeaderViews {
    // box stays null unless the section has a slider.
    kui::Label* selection = nullptr;
    kui::Label* arrow = nullptr;
    kui::TextArea* box = nullptr;
};

// The title goes into both the placeholder and the label. updateLabel is false so the label keeps
// the title, because the current choice is shown in a separate selection label.
template <class Dropdown>
void setUpHeader(Dropdown* dropdown, const std::string& title) {
    dropdown->placeholder = title;
    kui::Label* label = dropdown->label;
    label->fontName = kBoldFont;
    label->fontSize = 12;
    label->text = title;
    label->fg = ofColor(255);
    label->inset.left = 30;
    label->commit();
    dropdown->closeOnSelect = true;
    dropdown->updateLabel = false;
    dropdown->showArrow = false;
    dropdown->bg = ofColor(0, 0);
}

// maxRow 13 gives columns of 14 options. Every background is transparent, so only the text colour
// (white against grey) marks the selected or hovered option.
template <class List>
void styleList(List* list) {
    list->maxRow = 13;
    list->columnGap = 30;
    list->optionExtraHeight = 11;
    list->separatorColor = ofColor(102);
    list->selectedFg = ofColor(255);
    list->hoverFg = ofColor(255);
    list->normalFg = ofColor(154);
    list->selectedBg = ofColor(0, 0);
    list->hoverBg = ofColor(0, 0);
    list->normalBg = ofColor(0, 0);
    list->opaque = true;
}

template <class Dropdown>
HeaderViews addHeaderLabels(Dropdown* dropdown) {
    HeaderViews views;
    const float h = dropdown->label->height;
    views.selection = new kui::Label("", 0, 0, 200, h);
    views.selection->fontSize = dropdown->label->fontSize;
    views.selection->horizontalAlign = kui::H_ALIGN_RIGHT;
    views.selection->fg = ofColor(154);
    views.selection->commit();
    views.arrow = new kui::Label(ofxVelmarIconFont::forward, 0, 0, kArrowWidth, h);
    views.arrow->fontName = kGlyphFont;
    views.arrow->fontSize = 12;
    views.arrow->useMHeight = false;
    views.arrow->inset.top = 3;
    views.arrow->commit();
    dropdown->add(views.selection);
    dropdown->add(views.arrow);
    return views;
}

// The header's labels and box are children the dropdown owns: the last copy
// of the returned token, kept in one of the dropdown's own handler lists,
// frees them when the dropdown goes. Hooks on lists that may outlive the
// dropdown (its queued option list, the caller's slider) hold the token
// weakly and do nothing once it has expired.
using ViewsToken = std::shared_ptr<const void>;

// The handler added to onAfterAdd does nothing; it only holds a copy of owned, so the views live
// as long as that handler list. Deleting a null box, as in a section without a slider, does
// nothing.
ViewsToken keepWith(kui::Container* owner, const HeaderViews& views) {
    struct Owned {
        HeaderViews views;
        ~Owned() {
            delete views.box;
            delete views.arrow;
            delete views.selection;
        }
    };
    auto owned = std::make_shared<Owned>();
    owned->views = views;
    owner->onAfterAdd.add([owned](kui::Container*) {});
    return owned;
}

void placeArrow(kui::Container* dropdown, kui::Label* arrow, float h) {
    // Centred on a point 30 in from the right edge: a header 150 wide puts the arrow at x = 150 -
    // 7.5 - 30 = 112.5.
    arrow->setBounds(dropdown->width - kArrowWidth / 2 - kRightMargin, 0, kArrowWidth, std::trunc(h));
}

// Empty text when nothing is selected, so the selection label is blank.
template <class Option>
std::string titleOf(Option* option) {
    return option ? option->button->label->text : std::string();
}

// Solid grey while the list is open, translucent grey under the mouse, and nothing otherwise.
void drawHeaderBackground(kui::Container* dropdown, bool listVisible) {
    if (listVisible) {
        ofSetColor(76);
    } else if (dropdown->isMouseOver()) {
        ofSetColor(76, 100);
    } else {
        return;
    }
    ofDrawRectangle(0, 0, dropdown->width, dropdown->height);
    ofSetColor(255);
}

// The siblings may be sections of any of the four kinds, so each kind is searched; a header with
// no parent has no siblings to close.
void closeAllOtherSections(kui::Container* dropdown) {
    kui::Container* parent = dropdown->parent;
    if (!parent) return;
    closeOthersImpl<FExpanderDropdown<std::string>>(parent, dropdown);
    closeOthersImpl<FExpanderDropdown<int>>(parent, dropdown);
    closeOthersImpl<FDropdown<std::string>>(parent, dropdown);
    closeOthersImpl<FDropdown<int>>(parent, dropdown);
}

// Right of the section, raised a little, and kept above the window's bottom.
void placePopup(kui::Container* dropdown, kui::Container* popup) {
    const ofVec2f at = dropdown->getGlobalPosition();
    const ofVec2f origin = popup->parent ? popup->parent->getGlobalPosition() : ofVec2f(0, 0);
    float gy = at.y - kPopupRaise;
    // The root the popup lives in is as high as the window.
    const float windowHeight = kui::Root::INSTANCE ? kui::Root::INSTANCE->height : kuiGetHeight();
    const float excess = gy + popup->height - (windowHeight - kPopupBottomGap);
    if (excess > 0) gy -= excess;
    popup->x = at.x + dropdown->width - origin.x;
    popup->y = gy - origin.y;
}

// Only digits, a point or a comma, and only while the text is shorter than 4 characters: "100"
// accepts one more character and "1005" accepts none.
bool acceptedInBox(unsigned int c, const std::string& text) {
    const bool allowed = (c >= '0' && c <= '9') || c == '.' || c == ',';
    return allowed && text.size() < kBoxCharacters;
}

// The box starts with the text "x", which from_slider_to_text replaces once the section is built.
// The text view is given 29 x 20 when either size is zero, negative or NaN.
kui::TextArea* makeNumericBox() {
    auto* box = new kui::TextArea("x", 0, 0, 36, 20);
    box->fontName = kBoldFont;
    box->fontSize = 12;
    box->selectAllOnFocus = true;
    box->singleLine = true;
    box->maxLength = kBoxCharacters;
    box->drawFocusFrame = false;
    box->canScrollX = false;
    box->canScrollY = false;
    if (box->textView && (!(box->textView->width > 0) || !(box->textView->height > 0))) {
        box->textView->width = 29;
        box->textView->height = 20;
    }
    return box;
}

// The box's hooks capture it and the slider directly, because both live exactly as long as the
// dropdown. The slider's hook checks the token first, because the slider may outlive the dropdown.
void tieBoxToSlider(kui::Container* dropdown, kui::TextArea* box, ExpanderSlider* slider, const ViewsToken& token) {
    box->onCharacterAdded.add([box](unsigned int& c) -> bool { return acceptedInBox(c, box->text); });
    // A frame drawn over the box, reaching 4 units past its left edge.
    box->onDrawAbove.add([box] {
        ofNoFill();
        ofDrawRectangle(-4, 0, box->width + 4, box->height);
        ofFill();
    });
    // A paste is read as a number and written as the slider's percentage, and the box is then
    // rewritten from the slider.
    box->onPaste.add([box, slider](std::string& pasted) -> bool {
        take_pasted_number(box, slider, pasted);
        return true;
    });
    box->onTextChange.add([box, slider] { from_text_to_slider(box, slider); });
    box->onEditEnd.add([box, slider] { finish_box_edit(box, slider); });
    slider->onValueChange.add([box, slider, alive = std::weak_ptr<const void>(token)] {
        if (!alive.expired()) from_slider_to_text(slider, box);
    });
    // The box shows and hides with the slider at each header layout, and the selection label then
    // gives up room only for a visible box.
    dropdown->onLayout.add([box, slider] { box->visible = slider->visible; });
}

}  // namespace

namespace {
// Where the first significant digit of a number written in full stands: 1
// for "5", 2 for "50", 0 for "0.5", -1 for "0.05", moved by the exponent. A
// number is below 1 exactly when its order is at most 0, whichever of its
// digits and its exponent say so ("0.000...1" without one, "1e-400" with).
long long decimalOrder(const std::string& text) {
    const size_t exponentAt = std::min(text.find_first_of("eE"), text.size());
    const size_t point = std::min(text.find('.'), exponentAt);
    const size_t first = std::min(text.find_first_of("123456789"), exponentAt);
    // For "12.5e3": point 2, first 0, so order 2, and the exponent makes it 5, the digit count of
    // 12500.
    long long order = first < point ? (long long)(point - first) : -(long long)(first - point - 1);
    if (exponentAt < text.size()) {
        // A '+' after the 'e' is skipped because from_chars reads no leading plus.
        const size_t digits = exponentAt + 1 + (text.compare(exponentAt + 1, 1, "+") == 0 ? 1 : 0);
        long long exponent = 0;
        const auto read = std::from_chars(text.data() + digits, text.data() + text.size(), exponent);
        // An exponent too long to hold lies past any count of digits.
        if (read.ec == std::errc::result_out_of_range) exponent = text[digits] == '-' ? -(1LL << 40) : 1LL << 40;
        order += exponent;
    }
    return order;
}
}  // namespace

std::optional<double> readPercentText(std::string text) {
    // A comma counts as the decimal point, so "12,5" reads as 12.5.
    for (char& c : text) {
        if (c == ',') c = '.';
    }
    const char* const end = text.data() + text.size();
    double value = 0;
    // from_chars ignores the C locale, so "12.5" means 12.5 everywhere.
    const auto result = std::from_chars(text.data(), end, value);
    // Text that is empty or has anything after the number reads as nothing: "12%" fails.
    if (text.empty() || result.ptr != end) return std::nullopt;
    if (result.ec == std::errc::result_out_of_range) {
        // Wholly a number, too large or too small for a double: 1e400 lies
        // past any range, 1e-400 is 0.
        const double magnitude = decimalOrder(text) <= 0 ? 0 : HUGE_VAL;
        return text[0] == '-' ? -magnitude : magnitude;
    }
    // Text such as "inf" or "nan" parses to a value that is not finite, and reads as nothing.
    if (result.ec != std::errc() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<double> readPastedNumber(const std::string& pasted) {
    const char* const space = " \t\r\n\f\v";
    const size_t first = pasted.find_first_not_of(space);
    if (first == std::string::npos) return std::nullopt;
    std::string number = pasted.substr(first, pasted.find_last_not_of(space) + 1 - first);
    // One leading '+' is dropped for from_chars, but "+-5" keeps it and fails, and so does a lone
    // "+".
    if (number.size() > 1 && number[0] == '+' && number[1] != '-') number.erase(0, 1);
    return readPercentText(std::move(number));
}

void take_pasted_number(kui::TextArea* box, ExpanderSlider* slider, const std::string& pasted) {
    const std::optional<double> percent = readPastedNumber(pasted);
    if (!percent) return;
    // Clamped to 0..100 before mapping: a pasted 150 sets the slider to its max, and the box then
    // shows "100".
    slider->value = ofMap(float(std::clamp(*percent, 0.0, 100.0)), 0, 100, slider->min, slider->max, true);
    from_slider_to_text(slider, box);
}

void from_slider_to_text(ExpanderSlider* slider, kui::TextArea* box) {
    // Rounded to a whole percent: a slider from 0 to 2 at 0.5 shows "25".
    const float percent = ofMap(slider->value, slider->min, slider->max, 0, 100, true);
    box->setText(ofToString(percent, 0));
}

void from_text_to_slider(kui::TextArea* box, ExpanderSlider* slider) {
    const std::optional<double> percent = readPercentText(box->text);
    // Text that cannot be read while typing leaves the slider unchanged, and values outside 0..100
    // reach only the slider's ends, because ofMap clamps.
    if (!percent) return;
    slider->value = ofMap(float(*percent), 0, 100, slider->min, slider->max, true);
}

void finish_box_edit(kui::TextArea* box, ExpanderSlider* slider) {
    const std::optional<double> percent = readPercentText(box->text);
    // When editing ends, text that cannot be read or lies outside 0..100 is replaced by the
    // slider's percentage; valid text such as "12.5" stays as typed.
    if (!percent || *percent < 0 || *percent > 100) from_slider_to_text(slider, box);
}

template <class T>
void closeOthersImpl(kui::Container* parent, kui::Container* opened) {
    if (!parent) return;
    for (T* section : parent->findChildrenOfType<T>()) {
        if (static_cast<kui::Container*>(section) == opened) continue;
        kui::Container* list = section->menu;
        // A list without a parent is already closed; an open one is taken out of its parent and
        // hidden.
        if (!list->parent) continue;
        list->remove();
        list->visible = false;
    }
}

template <class T>
FDropdown<T>* makeDropdown(const std::string& title, const std::string&, const std::string&, bool showSelection) {
    auto* dropdown = new FDropdown<T>(220, 10, 150, 35);
    setUpHeader(dropdown, title);
    FMenu<T>* menu = dropdown->menu;
    styleList(menu);
    menu->margin = 30;
    menu->bg = ofColor(76);

    const HeaderViews views = addHeaderLabels(dropdown);
    // The token lives in the dropdown's handler list; this local copy lets the removal hook below
    // take a weak reference to it.
    const ViewsToken token = keepWith(dropdown, views);

    dropdown->onLayout.add([dropdown, views, showSelection] {
        const float h = dropdown->label->height;
        dropdown->label->x = 0;
        if (showSelection) {
            views.selection->text = titleOf(dropdown->menu->selected);
            views.selection->setBounds(kSelectionX, 0, dropdown->width - 75 - kRightMargin, std::trunc(h));
            views.selection->commit();
        }
        // The popup is placed only while it shows, and onOpenChange places it again when it opens.
        if (dropdown->menu->visible) placePopup(dropdown, dropdown->menu);
        placeArrow(dropdown, views.arrow, h);
    });
    dropdown->onOpenChange.add([dropdown, views](bool& open) {
        if (open) closeAllOtherSections(dropdown);
        views.arrow->setText(open ? ofxVelmarIconFont::arrow_down : ofxVelmarIconFont::forward);
        placePopup(dropdown, dropdown->menu);
    });
    dropdown->onDrawBackground.add([dropdown] { drawHeaderBackground(dropdown, dropdown->menu->visible); });
    // Closing the list lays the header out again, updating its selection text; the hook is weak
    // because the removed list may be waiting in the removal queue.
    menu->onAfterRemove.add([dropdown, alive = std::weak_ptr<const void>(token)] {
        if (!alive.expired()) dropdown->handleLayout();
    });
    return dropdown;
}

template <class T>
FExpanderDropdown<T>* makeExpanderDropdown(const std::string& title, const std::string&, const std::string&,
                                           bool showSelection, ExpanderSlider* slider) {
    auto* dropdown = new FExpanderDropdown<T>(220, 10, 150, 35);
    setUpHeader(dropdown, title);
    FExpander<T>* expander = dropdown->menu;
    styleList(expander);
    expander->marginX = 30;
    expander->marginY = 11;
    expander->bg = ofColor(36);

    HeaderViews views = addHeaderLabels(dropdown);
    // The slider goes inside the expander, below its options, and the box goes into the header.
    if (slider) {
        expander->add(slider);
        views.box = makeNumericBox();
        dropdown->add(views.box);
    }
    // Made after the box exists, so the token owns the box as well.
    const ViewsToken token = keepWith(dropdown, views);
    if (slider) tieBoxToSlider(dropdown, views.box, slider, token);

    dropdown->onLayout.add([dropdown, views, showSelection] {
        const float h = dropdown->label->height;
        dropdown->label->x = 0;
        if (showSelection) {
            // For a header 400 wide: right = 355, the box sits at 319, right becomes 309 and the
            // selection label is 249 wide.
            float right = dropdown->width - kRightMargin - kArrowWidth;
            if (views.box && views.box->visible) {
                views.box->x = right - views.box->width;
                views.box->y = 7;
                right -= views.box->width + 10;
            }
            views.selection->text = titleOf(dropdown->menu->selected);
            views.selection->setBounds(kSelectionX, 0, right - kSelectionX, std::trunc(h));
            views.selection->commit();
        }
        placeArrow(dropdown, views.arrow, h);
    });
    dropdown->onOpenChange.add([dropdown, views](bool& open) {
        views.arrow->setText(open ? ofxVelmarIconFont::arrow_down : ofxVelmarIconFont::forward);
        if (open) closeAllOtherSections(dropdown);
    });
    dropdown->onDrawBackground.add([dropdown] { drawHeaderBackground(dropdown, dropdown->menu->visible); });
    // As with the popup, closing the expander lays the header out again; the weak token skips this
    // once the dropdown is gone.
    expander->onAfterRemove.add([dropdown, alive = std::weak_ptr<const void>(token)] {
        if (!alive.expired()) dropdown->handleLayout();
    });
    if (views.box) {
        views.box->commit();
        // The box shows the slider's current percentage at once, in place of its starting "x".
        from_slider_to_text(slider, views.box);
    }
    return dropdown;
}

// The templates are defined only in this file, so each element type the rest of the program uses
// gets its own copy here.
template FDropdown<int>* makeDropdown<int>(const std::string&, const std::string&, const std::string&, bool);
template FDropdown<std::string>* makeDropdown<std::string>(const std::string&, const std::string&,
                                                           const std::string&, bool);
template FExpanderDropdown<int>* makeExpanderDropdown<int>(const std::string&, const std::string&,
                                                           const std::string&, bool, ExpanderSlider*);
template FExpanderDropdown<std::string>* makeExpanderDropdown<std::string>(const std::string&, const std::string&,
                                                                           const std::string&, bool,
                                                                           ExpanderSlider*);
template void closeOthersImpl<FDropdown<int>>(kui::Container*, kui::Container*);
template void closeOthersImpl<FDropdown<std::string>>(kui::Container*, kui::Container*);
template void closeOthersImpl<FExpanderDropdown<int>>(kui::Container*, kui::Container*);
template void closeOthersImpl<FExpanderDropdown<std::string>>(kui::Container*, kui::Container*);
