/*
 * Typed tests run one set of checks against both dropdown kinds, the popup FDropdown whose list
 * opens in the root and the inline FExpanderDropdown whose list grows inside it, each with int and
 * string values; Kind supplies the expectations that differ between them. Each test starts from a
 * 150 x 30 dropdown at (20, 30) with three options made by titleOf and valueOf, and an EventLog
 * that records every event it and its list raise, in order. Clicks, pointer moves and key taps go
 * through UiFixture's input helpers, and update() runs a frame. Refiller covers handlers that
 * replace the options while a choice is still being announced. The last tests cover popup
 * placement, Escape, inline header-only toggling and inline growth within a stacking parent.
 */
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FDropdown.h"
#include "FExpanderDropdown.h"
#include "UiFixture.h"

namespace {

using ui_test::show;
using ui_test::titleOf;
using ui_test::UiFixture;
using ui_test::valueOf;

// Only the two specialisations exist, so any other dropdown type in DropdownTypes fails to
// compile; inlineList is true for the expander, whose list lives inside the dropdown and stays
// open after a choice by default.
template <class D>
struct Kind;
template <class T>
struct Kind<FDropdown<T>> {
    static constexpr bool inlineList = false;
};
template <class T>
struct Kind<FExpanderDropdown<T>> {
    static constexpr bool inlineList = true;
};

// Writes every event of a dropdown, and of its list's own value event, into one log.
template <class D>
struct EventLog {
    using Option = typename D::Option;
    using T = decltype(std::declval<Option>().value);

    // The sender and touch are kept for ClickAndNotifyPressesWithoutOpening, which checks that the
    // synthetic touch sits at (75, 15), the centre of the 150 x 30 header in its own coordinates
    // rather than the root's (95, 45).
    void press(const void* sender, ofTouchEventArgs& touch) {
        log.push_back("press");
        lastSender = sender;
        lastTouch = touch;
    }
    // lastOption keeps the address of the announced record, so tests can compare it with
    // getSelected() to see that the record sent is the one the dropdown holds.
    void option(const void* sender, Option& o) {
        log.push_back("option " + o.button->label->text);
        lastSender = sender;
        lastOption = &o;
    }
    void value(const void*, T& v) { log.push_back("value " + show(v)); }
    void menuValue(const void*, T& v) { log.push_back("menu value " + show(v)); }
    // Registers on the dropdown's press, option and value events and on its list's own value
    // event, so one log shows their relative order; onOpenChange adds the "open" and "closed"
    // entries.
    void listen(D* d) {
        ofAddListener(d->onPress, this, &EventLog::press);
        ofAddListener(d->onSelectOption, this, &EventLog::option);
        ofAddListener(d->onSelectValue, this, &EventLog::value);
        ofAddListener(d->menu->onSelectValue, this, &EventLog::menuValue);
        d->onOpenChange.add([this](bool& open) { log.push_back(open ? "open" : "closed"); });
    }

    std::vector<std::string> log;
    const void* lastSender = nullptr;
    ofTouchEventArgs lastTouch;
    Option* lastOption = nullptr;
};

// Replaces every option with four new ones from inside a choice handler.
template <class D>
struct Refiller {
    using Option = typename D::Option;
    using T = decltype(std::declval<Option>().value);
    // Runs inside the choice announcement and clears every option, then adds titleOf and valueOf
    // for 5 to 8; after it, index 2 holds value 7 and index 3 holds title 8, as
    // AChoiceHandlerMayRefillTheList expects.
    void refill(const void*, Option&) {
        dropdown->removeAllOptions();
        for (int i = 5; i < 9; ++i) dropdown->addOption(titleOf(i), valueOf<T>(i));
    }
    // Adapts refill to the value event's signature; refill ignores both arguments, so a
    // value-initialised Option is enough.
    void refillOnValue(const void* sender, T&) {
        Option none{};
        refill(sender, none);
    }
    D* dropdown = nullptr;
};

template <class D>
class DropdownTest : public UiFixture {
protected:
    using Option = typename D::Option;
    using T = decltype(std::declval<Option>().value);
    static constexpr bool kInline = Kind<D>::inlineList;

    // The options are added before the log starts listening, so set-up raises no logged events;
    // the placeholder "Choose" shows only after deselect, since a fresh dropdown shows "-".
    void SetUp() override {
        UiFixture::SetUp();
        dropdown = make<D>(20, 30, 150, 30);
        dropdown->menu->optionExtraHeight = 11;
        dropdown->placeholder = "Choose";
        for (int i = 0; i < 3; ++i) dropdown->addOption(titleOf(i), valueOf<T>(i));
        events.listen(dropdown);
    }

    // The header row is the whole closed dropdown, 30 high.
    void clickHeader() { clickIn(dropdown, 20, 15); }
    // Clicks the centre of the option's button, so it only chooses something while the list is
    // open and on screen.
    void clickOption(int i) { clickCentre(dropdown->getOption(i)->button); }
    // Open means the list is both visible and attached to a parent; checking both tells an open
    // list apart from one that is only hidden or only detached.
    bool isOpen() { return dropdown->menu->visible && dropdown->menu->parent != nullptr; }
    // Collects each option button's background in order, so a test can compare all of a list's
    // colours in one expectation.
    std::vector<ofColor> backgrounds() {
        std::vector<ofColor> colours;
        for (int i = 0; i < dropdown->getNumOptions(); ++i) colours.push_back(dropdown->getOption(i)->button->bg);
        return colours;
    }

    D* dropdown = nullptr;
    EventLog<D> events;
};

using DropdownTypes = ::testing::Types<FDropdown<int>, FDropdown<std::string>, FExpanderDropdown<int>,
                                       FExpanderDropdown<std::string>>;
TYPED_TEST_SUITE(DropdownTest, DropdownTypes);

// By default only the popup kind closes after a choice; both kinds start with label updating and
// the arrow on, the header showing "-" and the list shut.
TYPED_TEST(DropdownTest, ClosedByDefaultOnlyWhenThePopupKind) {
    EXPECT_EQ(this->dropdown->closeOnSelect, !TestFixture::kInline);
    EXPECT_TRUE(this->dropdown->updateLabel);
    EXPECT_TRUE(this->dropdown->showArrow);
    EXPECT_EQ(this->dropdown->label->text, "-");
    EXPECT_FALSE(this->isOpen());
}

TYPED_TEST(DropdownTest, ChoosingAnnouncesTheRecordThenTheValueAndClosesWhenAsked) {
    using T = typename TestFixture::T;
    // Each round starts from a closed list with an empty log, closing the list the previous round
    // left open when closeOnSelect was false.
    for (bool closeOnSelect : {true, false}) {
        SCOPED_TRACE(closeOnSelect ? "closeOnSelect" : "stays open");
        if (this->isOpen()) this->clickHeader();
        this->update();
        this->events.log.clear();
        this->dropdown->closeOnSelect = closeOnSelect;

        this->clickHeader();
        EXPECT_EQ(this->events.log, (std::vector<std::string>{"press", "open"}));
        ASSERT_TRUE(this->isOpen());
        this->events.log.clear();

        // Expected order: the option record, then the dropdown's value, then "closed" when the
        // list closes, and the list's own value event last of all.
        this->clickOption(1);
        const std::string v = show(valueOf<T>(1));
        std::vector<std::string> expected = {"option " + titleOf(1), "value " + v};
        if (closeOnSelect) expected.push_back("closed");
        expected.push_back("menu value " + v);
        EXPECT_EQ(this->events.log, expected);
        EXPECT_EQ(this->isOpen(), !closeOnSelect);
        EXPECT_EQ(this->events.lastSender, this->dropdown);
        EXPECT_EQ(this->events.lastOption, this->dropdown->getSelected());
        EXPECT_EQ(this->dropdown->getSelected(), this->dropdown->getOption(1));
        EXPECT_EQ(this->dropdown->label->text, titleOf(1));
        const auto* menu = this->dropdown->menu;
        // Only the chosen row takes the selected colours; the other two keep the normal background
        // and text colour.
        EXPECT_EQ(this->backgrounds(), (std::vector<ofColor>{menu->normalBg, menu->selectedBg, menu->normalBg}));
        EXPECT_EQ(this->dropdown->getOption(1)->button->label->fg, menu->selectedFg);
        EXPECT_EQ(this->dropdown->getOption(0)->button->label->fg, menu->normalFg);
    }
}

TYPED_TEST(DropdownTest, WithoutUpdateLabelAChoiceLeavesTheHeaderText) {
    this->dropdown->updateLabel = false;
    this->clickHeader();
    this->clickOption(2);
    EXPECT_EQ(this->dropdown->label->text, "-");
    EXPECT_EQ(this->dropdown->getSelected(), this->dropdown->getOption(2));
}

// The two kinds close differently: the inline header handles the press itself and shrinks back to
// 30 high, while for the popup the root closes the list when the press goes down, so the header
// logs no press.
TYPED_TEST(DropdownTest, PressingTheHeaderOfAnOpenListClosesItWithoutReopening) {
    this->clickHeader();
    this->update();
    ASSERT_TRUE(this->isOpen());
    this->events.log.clear();
    this->clickHeader();
    this->update();
    EXPECT_FALSE(this->isOpen());
    if (TestFixture::kInline) {
        EXPECT_EQ(this->events.log, (std::vector<std::string>{"press", "closed"}));
        EXPECT_EQ(this->dropdown->height, 30);
    } else {
        // The press went down while the list was open: the root closed the popup, the header ignored it.
        EXPECT_EQ(this->events.log, (std::vector<std::string>{"closed"}));
        EXPECT_EQ(this->root->popupMenu, nullptr);
    }
    // The next press opens it again.
    this->events.log.clear();
    this->clickHeader();
    this->update();
    EXPECT_TRUE(this->isOpen());
    EXPECT_EQ(this->events.log, (std::vector<std::string>{"press", "open"}));
}

// The second and third clicks come before update(), so the reopening press lands while the close
// is still pending; the list must end the frame open.
TYPED_TEST(DropdownTest, AListReopenedInTheFrameItClosedStaysOpen) {
    this->clickHeader();
    this->update();
    this->clickHeader();  // closes
    this->clickHeader();  // reopens before the frame's removals run
    this->update();
    EXPECT_TRUE(this->isOpen());
    ASSERT_FALSE(this->events.log.empty());
    EXPECT_EQ(this->events.log.back(), "open");
}

// clickAndNotify returns false here and raises only the press event; it does not open the list.
TYPED_TEST(DropdownTest, ClickAndNotifyPressesWithoutOpening) {
    EXPECT_FALSE(this->dropdown->clickAndNotify());
    this->update();
    EXPECT_EQ(this->events.log, (std::vector<std::string>{"press"}));
    EXPECT_FALSE(this->isOpen());
    EXPECT_EQ(this->events.lastTouch.x, 75);
    EXPECT_EQ(this->events.lastTouch.y, 15);
}

TYPED_TEST(DropdownTest, DeselectResetsLabelSelectionAndColoursAndClosesAnOpenList) {
    const auto* menu = this->dropdown->menu;
    // Runs with the list closed and then open: deselect restores the placeholder, drops the
    // selection, resets every row's colours, and logs "closed" only when it had a list to close.
    for (bool open : {false, true}) {
        SCOPED_TRACE(open ? "open list" : "closed list");
        this->dropdown->setSelectedIndex(1);
        if (open) this->clickHeader();
        this->update();
        ASSERT_EQ(this->isOpen(), open);
        this->events.log.clear();

        this->dropdown->deselect();
        this->update();
        EXPECT_EQ(this->dropdown->label->text, "Choose");
        EXPECT_EQ(this->dropdown->getSelected(), nullptr);
        EXPECT_EQ(this->backgrounds(), std::vector<ofColor>(3, menu->normalBg));
        EXPECT_EQ(this->dropdown->getOption(1)->button->label->fg, menu->normalFg);
        EXPECT_FALSE(this->isOpen());
        EXPECT_EQ(this->events.log, open ? std::vector<std::string>{"closed"} : std::vector<std::string>{});
    }
}

TYPED_TEST(DropdownTest, SetSelectedIndexClampsAndClicksWithEveryEvent) {
    using T = typename TestFixture::T;
    // Pairs of requested index and expected option: with three options, -3 clamps to 0, 7 clamps
    // to the last index 2, and 1 stays 1.
    const std::pair<int, int> cases[] = {{-3, 0}, {7, 2}, {1, 1}};
    for (auto [index, chosen] : cases) {
        SCOPED_TRACE("index " + std::to_string(index));
        this->events.log.clear();
        auto* option = this->dropdown->setSelectedIndex(index);
        EXPECT_EQ(option, this->dropdown->getOption(chosen));
        EXPECT_EQ(this->dropdown->getSelected(), option);
        const std::string v = show(valueOf<T>(chosen));
        // A selection by index raises the same three events as a click, but no open or close,
        // since the list stays shut.
        EXPECT_EQ(this->events.log,
                  (std::vector<std::string>{"option " + titleOf(chosen), "value " + v, "menu value " + v}));
        EXPECT_EQ(this->dropdown->label->text, titleOf(chosen));
    }
    // The template keyword is needed because make comes from a dependent base; a dropdown without
    // options returns nullptr and raises no event.
    auto* empty = this->template make<TypeParam>(0, 400, 100, 30);
    EventLog<TypeParam> emptyLog;
    emptyLog.listen(empty);
    EXPECT_EQ(empty->setSelectedIndex(0), nullptr);
    EXPECT_TRUE(emptyLog.log.empty());
}

TYPED_TEST(DropdownTest, SetSelectedValueChoosesQuietlyAndRecoloursOnlyInTheExpander) {
    using T = typename TestFixture::T;
    const auto* menu = this->dropdown->menu;
    // setSelectedValue raises no event and updates the label; only the expander recolours the
    // chosen row, while the popup's rows keep the normal background.
    auto* option = this->dropdown->setSelectedValue(valueOf<T>(2));
    ASSERT_EQ(option, this->dropdown->getOption(2));
    EXPECT_EQ(this->dropdown->getSelected(), option);
    EXPECT_EQ(this->dropdown->label->text, titleOf(2));
    EXPECT_TRUE(this->events.log.empty());
    const ofColor chosen = TestFixture::kInline ? menu->selectedBg : menu->normalBg;
    EXPECT_EQ(this->backgrounds(), (std::vector<ofColor>{menu->normalBg, menu->normalBg, chosen}));

    // A value that matches no option returns nullptr and leaves the previous selection and label
    // as they were.
    EXPECT_EQ(this->dropdown->setSelectedValue(valueOf<T>(9)), nullptr);
    EXPECT_EQ(this->dropdown->getSelected(), option);
    EXPECT_EQ(this->dropdown->label->text, titleOf(2));

    // With updateLabel off the selection still moves to option 0, but the header keeps the title
    // of option 2.
    this->dropdown->updateLabel = false;
    this->dropdown->setSelectedValue(valueOf<T>(0));
    EXPECT_EQ(this->dropdown->label->text, titleOf(2));
    EXPECT_EQ(this->dropdown->getSelected(), this->dropdown->getOption(0));
    EXPECT_TRUE(this->events.log.empty());
}

// A choice handler that refills the list must not pull the chosen record or
// its button away from the events still to come (run under ASan as well).
TYPED_TEST(DropdownTest, AChoiceHandlerMayRefillTheList) {
    using T = typename TestFixture::T;
    // After the refill the dispatch still finishes with the list's value event, the four new
    // options stand, no option is selected, and the header keeps the chosen title 1.
    Refiller<TypeParam> refiller{this->dropdown};
    ofAddListener(this->dropdown->onSelectOption, &refiller, &Refiller<TypeParam>::refill, 100);
    this->clickHeader();
    this->clickOption(1);
    const std::string v = show(valueOf<T>(1));
    EXPECT_EQ(this->events.log[this->events.log.size() - 1], "menu value " + v);
    EXPECT_EQ(this->dropdown->getNumOptions(), 4);
    EXPECT_EQ(this->dropdown->getSelected(), nullptr);
    EXPECT_EQ(this->dropdown->label->text, titleOf(1));
    this->update();

    // Through code as well, and the new options work as any other.
    ofRemoveListener(this->dropdown->onSelectOption, &refiller, &Refiller<TypeParam>::refill, 100);
    // The second refill runs from the list's value event during setSelectedIndex(2); the log's
    // value handler still reports 7, the value at index 2 of the refilled 5-to-8 list.
    ofAddListener(this->dropdown->menu->onSelectValue, &refiller, &Refiller<TypeParam>::refillOnValue, 100);
    this->events.log.clear();
    this->dropdown->setSelectedIndex(2);
    EXPECT_EQ(this->events.log.back(), "menu value " + show(valueOf<T>(7)));
    ofRemoveListener(this->dropdown->menu->onSelectValue, &refiller, &Refiller<TypeParam>::refillOnValue, 100);
    this->update();
    if (!this->isOpen()) this->clickHeader();
    this->update();
    this->events.log.clear();
    // After the list is reopened, clicking the fourth new option announces title 8 and selects it,
    // as with any original option.
    this->clickOption(3);
    EXPECT_EQ(this->events.log.front(), "option " + titleOf(8));
    EXPECT_EQ(this->dropdown->getSelected(), this->dropdown->getOption(3));
}

TYPED_TEST(DropdownTest, RefreshOptionsRefillsOnOpenAndKeepsTheChosenValue) {
    using T = typename TestFixture::T;
    this->dropdown->setSelectedIndex(1);
    // The callback only adds options, yet the count after opening is 2, so the old options are
    // gone before it runs; "Fresh B" carries value 1, the value chosen before, so the selection
    // and header move to it.
    this->dropdown->refreshOptions = [](TypeParam* d) {
        d->addOption("Fresh A", valueOf<T>(4));
        d->addOption("Fresh B", valueOf<T>(1));
    };
    this->events.log.clear();
    this->clickHeader();
    EXPECT_EQ(this->dropdown->getNumOptions(), 2);
    ASSERT_NE(this->dropdown->getSelected(), nullptr);
    EXPECT_EQ(this->dropdown->getSelected()->button->label->text, "Fresh B");
    EXPECT_EQ(this->dropdown->label->text, "Fresh B");
    // Refilling on open raises only the press and open events, not a choice.
    EXPECT_EQ(this->events.log, (std::vector<std::string>{"press", "open"}));
}

TYPED_TEST(DropdownTest, TheMouseOverAnOptionShowsTheHoverColours) {
    const auto* menu = this->dropdown->menu;
    this->dropdown->setSelectedIndex(0);
    this->clickHeader();
    this->update();
    // For the selected row 0 and the plain row 1, the pointer 10 pixels inside shows the hover
    // colours, and moving to (5, 5), outside the list and the header, restores each row's own
    // colours.
    for (int i : {0, 1}) {
        auto* button = this->dropdown->getOption(i)->button;
        const ofVec2f p = button->getGlobalPosition();
        this->moveTo(p.x + 10, p.y + 10);
        this->update();
        EXPECT_EQ(button->bg, menu->hoverBg);
        EXPECT_EQ(button->label->fg, menu->hoverFg);
        this->moveTo(5, 5);
        this->update();
        EXPECT_EQ(button->bg, i == 0 ? menu->selectedBg : menu->normalBg);
        EXPECT_EQ(button->label->fg, i == 0 ? menu->selectedFg : menu->normalFg);
    }
}

using PopupDropdownTest = DropdownTest<FDropdown<int>>;

TEST_F(PopupDropdownTest, TheListOpensBesideTheHeaderInsideTheRoot) {
    clickHeader();
    EXPECT_EQ(root->popupMenu, dropdown->menu);
    // The popup opens at x 170, the header's right edge (20 + 150), level with its top at y 30.
    EXPECT_EQ(dropdown->menu->x, 170);
    EXPECT_EQ(dropdown->menu->y, 30);
    clickHeader();
    update();

    // A header at x 1100 would push a list opening to its right past the 1200-wide root, so the
    // list is moved left until its right edge meets the root's edge.
    auto* nearEdge = make<FDropdown<int>>(1100, 40, 150, 30);
    nearEdge->addOption("one", 1);
    clickIn(nearEdge, 10, 10);
    EXPECT_EQ(nearEdge->menu->x, 1200 - nearEdge->menu->width);
    // Another list opening closes the first.
    clickHeader();
    update();
    EXPECT_FALSE(nearEdge->menu->visible);
    EXPECT_EQ(nearEdge->menu->parent, nullptr);
    EXPECT_TRUE(isOpen());
}

TEST_F(PopupDropdownTest, EscapeClosesTheList) {
    clickHeader();
    update();
    events.log.clear();
    // tap returns true when the key was handled; Escape closes the list with only a "closed"
    // event.
    EXPECT_TRUE(tap(OF_KEY_ESC, GLFW_KEY_ESCAPE));
    update();
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(events.log, (std::vector<std::string>{"closed"}));
}

using InlineDropdownTest = DropdownTest<FExpanderDropdown<std::string>>;

TEST_F(InlineDropdownTest, OnlyTheHeaderRowTogglesTheList) {
    // The bottom edge of the closed header still counts.
    clickIn(dropdown, 20, 30);
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(events.log, (std::vector<std::string>{"press", "open"}));

    // A touch on the open list that reaches the dropdown below its header row does nothing.
    dropdown->menu->ignoreEvents = true;
    events.log.clear();
    clickIn(dropdown, 3, 31);
    clickIn(dropdown, 3, dropdown->height - 1);
    EXPECT_TRUE(isOpen());
    EXPECT_TRUE(events.log.empty());
    EXPECT_FALSE(dropdown->pressed);

    clickIn(dropdown, 20, 30);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(events.log, (std::vector<std::string>{"press", "closed"}));
}

// A parent that stacks its children top to bottom, as the side panel does.
struct StackLayout : kui::LayoutHandler {
    // Places each child directly below the previous one at its current height, so a child's growth
    // moves every later sibling down.
    void layout(kui::Container* c) override {
        float y = 0;
        for (kui::Container* child : c->children) {
            child->y = y;
            y += child->height;
        }
    }
};

TEST_F(InlineDropdownTest, OpeningGrowsTheDropdownAndMovesTheViewsBelowInTheSameFrame) {
    StackLayout stack;
    auto* panel = make<kui::Container>(0, 0, 300, 800);
    panel->layoutHandler = &stack;
    panel->add(dropdown);
    auto* below = make<kui::Container>(0, 0, 300, 40);
    panel->add(below);
    panel->handleLayout();
    ASSERT_EQ(below->y, 30);

    clickHeader();
    const float listHeight = dropdown->menu->height;
    // Worked number: 2 + 3 * 34 - 1 + 2 = 105, so the open dropdown is 135 high and the view below
    // moves to y 135 without an update() call.
    EXPECT_EQ(listHeight, 2 + 3 * 34 - 1 + 2);
    EXPECT_EQ(dropdown->menu->y, 30);
    EXPECT_EQ(dropdown->menu->width, 150);
    EXPECT_EQ(dropdown->height, 30 + listHeight);
    EXPECT_EQ(below->y, 30 + listHeight);

    clickHeader();
    EXPECT_EQ(dropdown->height, 30);
    EXPECT_EQ(below->y, 30);
    // The layout handler is a local of this test while the fixture owns the panel, so the panel
    // must not keep a pointer to it after the test.
    panel->layoutHandler = nullptr;
}

}  // namespace
