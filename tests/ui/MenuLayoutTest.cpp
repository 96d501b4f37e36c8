/*
 * Checks the layout of popup menus and expanders. Typed tests run the same checks on int and
 * string variants of both. Each option is 33 high on a 34 pitch, and options wrap into 200-wide
 * columns with a 1-unit gap after maxRow + 1 options, inside a 2-unit margin, with extra children
 * stacked below. Untyped tests compare how the two kinds size themselves, skip hidden buttons and
 * place column separators. `makeMenu` always runs `handleLayout` before returning, so positions
 * can be read straight away.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FExpander.h"
#include "FMenu.h"
#include "UiFixture.h"

namespace {

using ui_test::titleOf;
using ui_test::UiFixture;
using ui_test::valueOf;

// `T` follows each variant's option value type, so `valueOf<T>` yields values of the matching
// type.
template <class M>
class MenuLayoutTest : public UiFixture {
protected:
    using T = decltype(std::declval<typename M::Option>().value);

    // Options are 33 high (11 + 22): a row every 34 units.
    M* makeMenu(int count, int maxRow = 15, bool multiColumn = true) {
        // The 200 given as width comes back as each option button's width and column width in the
        // checks below.
        M* menu = this->template make<M>(100, 50, 200, 20);
        menu->optionExtraHeight = 11;
        menu->maxRow = maxRow;
        menu->multiColumn = multiColumn;
        for (int i = 0; i < count; ++i) menu->addOption(titleOf(i), valueOf<T>(i));
        menu->handleLayout();
        return menu;
    }
    static ofVec2f at(M* menu, int index) {
        kui::Container* button = menu->getOption(index)->button;
        return ofVec2f(button->x, button->y);
    }
};

using MenuTypes = ::testing::Types<FMenu<int>, FMenu<std::string>, FExpander<int>, FExpander<std::string>>;
TYPED_TEST_SUITE(MenuLayoutTest, MenuTypes);

TYPED_TEST(MenuLayoutTest, ColumnsBreakAfterMaxRowPlusOneOptions) {
    struct Case {
        int maxRow, count, index;
        float x, y;
        int columns;
    };
    // With maxRow 15 and 17 options, the 16th option still sits in column 0 at y 510, and the 17th
    // starts column 1 at x 201. With maxRow 1, two options fit per column, so index 4 opens a
    // third column at x 402, and the view is 3 * 200 + 2 = 602 wide.
    const Case cases[] = {
        {15, 17, 15, 0, 15 * 34, 2},  // the 16th closes the first column
        {15, 17, 16, 201, 0, 2},      // the 17th opens the second
        {13, 15, 13, 0, 13 * 34, 2},
        {13, 15, 14, 201, 0, 2},
        {13, 14, 13, 0, 13 * 34, 1},
        {1, 5, 4, 402, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("maxRow " + std::to_string(c.maxRow) + ", option " + std::to_string(c.index + 1));
        auto* menu = this->makeMenu(c.count, c.maxRow);
        EXPECT_EQ(this->at(menu, c.index), ofVec2f(c.x, c.y));
        EXPECT_EQ(menu->getOption(c.index)->button->width, 200);
        EXPECT_EQ(menu->numColumns, c.columns);
        EXPECT_EQ(menu->view->width, 200 * c.columns + (c.columns - 1));
        EXPECT_EQ(menu->view->x, 2);
        EXPECT_EQ(menu->view->y, 2);
    }
}

// Three options in columns give a view of 101, which drops the gap after the last row. One column
// keeps it at 102. The menu adds 4 for margins: 105 versus 106. Turning off multiColumn reports
// zero columns rather than one.
TYPED_TEST(MenuLayoutTest, OneColumnIsOneUnitTallerThanColumnsWithTheSameOptions) {
    auto* columns = this->makeMenu(3);
    auto* single = this->makeMenu(3, 15, false);
    EXPECT_EQ(columns->view->height, 3 * 34 - 1);
    EXPECT_EQ(single->view->height, 3 * 34);
    EXPECT_EQ(single->height, columns->height + 1);
    EXPECT_EQ(single->numColumns, 0);
    EXPECT_EQ(columns->numColumns, 1);
    EXPECT_EQ(columns->height, 3 * 34 - 1 + 4);
}

// An empty menu keeps only its two 2-unit margins.
TYPED_TEST(MenuLayoutTest, WithoutOptionsOnlyTheMarginsRemain) {
    auto* empty = this->makeMenu(0);
    EXPECT_EQ(empty->view->height, 0);
    EXPECT_EQ(empty->height, 4);
    // Emptied after being filled: the same.
    auto* emptied = this->makeMenu(20);
    // Emptying must also reset the next row position and the selection, not just drop the buttons.
    emptied->removeAllOptions();
    EXPECT_EQ(emptied->getNumOptions(), 0);
    EXPECT_EQ(emptied->view->children.size(), 0u);
    EXPECT_EQ(emptied->height, 4);
    EXPECT_EQ(emptied->nextY, 0);
    EXPECT_EQ(emptied->selected, nullptr);
}

TYPED_TEST(MenuLayoutTest, ExtraChildrenStackBelowTheOptions) {
    auto* menu = this->makeMenu(2);
    kui::Container* extra = this->template make<kui::Container>(0, 0, 50, 20);
    menu->add(extra);
    menu->handleLayout();
    // The extra child goes below the 2 margin and the 67-high view, plus 1: y 70. The menu then
    // ends 2 below it, at 92.
    EXPECT_EQ(extra->y, 2 + (2 * 34 - 1) + 1);
    EXPECT_EQ(menu->height, extra->y + 20 + 2);
}

TYPED_TEST(MenuLayoutTest, OptionsAreFoundByIndexOnly) {
    auto* menu = this->makeMenu(3);
    // Out-of-range indices on either side return null rather than failing.
    EXPECT_EQ(menu->getOption(-1), nullptr);
    EXPECT_EQ(menu->getOption(3), nullptr);
    ASSERT_NE(menu->getOption(2), nullptr);
    EXPECT_EQ(menu->getOption(2)->value, valueOf<typename TestFixture::T>(2));
    EXPECT_EQ(menu->getOption(2)->button->label->text, titleOf(2));
    EXPECT_EQ(menu->getOption(2)->button->menu, menu);
}

// Only the popup menu's size follows its content; the owner sets the expander's width.
TEST_F(UiFixture, MenuSizesItselfButTheExpanderKeepsItsWidth) {
    // Seventeen options with the default maxRow make two columns, 401 wide. The popup menu grows
    // to 405 with margins, while the expander stays at its set 260. An extra child in the expander
    // spans that full width.
    auto* menu = make<FMenu<int>>(0, 0, 50, 20);
    auto* expander = make<FExpander<int>>(0, 0, 260, 20);
    for (int i = 0; i < 17; ++i) {
        menu->addOption(titleOf(i), i);
        expander->addOption(titleOf(i), i);
    }
    menu->handleLayout();
    expander->handleLayout();
    EXPECT_EQ(menu->width, 2 + 401 + 2);
    EXPECT_EQ(expander->width, 260);

    auto* extra = make<kui::Container>(0, 0, 50, 20);
    expander->add(extra);
    expander->handleLayout();
    EXPECT_EQ(extra->x, 0);
    EXPECT_EQ(extra->width, 260);
}

// Hidden option buttons leave no gap in a multi-column expander; a popup
// menu, and an expander in one column, keep their rows.
TEST_F(UiFixture, HiddenButtonsAreSkippedInMultiColumnExpandersOnly) {
    struct Case {
        const char* what;
        bool expander, multiColumn;
        ofVec2f third, fourth;
    };
    // With maxRow 1 and button 1 hidden, the multi-column expander moves button 2 into slot 1 (0,
    // 34) and button 3 into slot 2 (201, 0). The other two layouts leave slot 1 empty.
    const Case cases[] = {
        {"expander in columns", true, true, {0, 34}, {201, 0}},
        {"expander in one column", true, false, {0, 68}, {0, 102}},
        {"menu in columns", false, true, {201, 0}, {201, 34}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<kui::Container*> buttons;
        kui::Container* list;
        if (c.expander) {
            auto* expander = make<FExpander<int>>(0, 0, 300, 20);
            expander->maxRow = 1;
            expander->multiColumn = c.multiColumn;
            for (int i = 0; i < 4; ++i) buttons.push_back(expander->addOption(titleOf(i), i)->button);
            list = expander;
        } else {
            auto* menu = make<FMenu<int>>(0, 0, 300, 20);
            menu->maxRow = 1;
            for (int i = 0; i < 4; ++i) buttons.push_back(menu->addOption(titleOf(i), i)->button);
            list = menu;
        }
        buttons[1]->visible = false;
        list->handleLayout();
        EXPECT_EQ(ofVec2f(buttons[2]->x, buttons[2]->y), c.third);
        EXPECT_EQ(ofVec2f(buttons[3]->x, buttons[3]->y), c.fourth);
    }
}

// maxRow 0 puts one option per column, giving three 120-wide columns 5 apart at view x 0, 125 and
// 250. The view itself sits at 102.
TEST_F(UiFixture, SeparatorsSitInTheGapRightOfEachColumnButTheLast) {
    auto* menu = make<FMenu<std::string>>(100, 50, 20, 20);
    menu->columnWidth = 120;
    menu->columnGap = 5;
    menu->maxRow = 0;
    for (int i = 0; i < 3; ++i) menu->addOption(titleOf(i), titleOf(i));
    menu->handleLayout();
    ASSERT_EQ(menu->numColumns, 3);
    // Column i starts at view x + i * (width + gap); its separator lies just left of it.
    EXPECT_FLOAT_EQ(menu->separatorX(1), 100 + 2 + 120 + 0.5f);
    // Separator 1 is at 102 + 120 + 0.5 = 222.5, inside the 222–227 gap. Separator 2 is at 102 +
    // 245 + 0.5 = 347.5, inside 347–352.
    EXPECT_FLOAT_EQ(menu->separatorX(2), 100 + 2 + 240 + 5 + 0.5f);
    EXPECT_LT(menu->separatorX(1), 100 + 2 + menu->getOption(1)->button->x);
    EXPECT_GT(menu->separatorX(2), 100 + 2 + menu->getOption(1)->button->x + 120);
}

}  // namespace
