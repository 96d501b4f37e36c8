// The side panel's sections as the factories make them: one open at a time,
// the popup's placement, and the header's numeric box tied to its slider.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "DrawnWidgetFixture.h"
#include "Helpers.h"
#include "SectionFactories.h"
#include "TestWindow.h"
#include "UiFixture.h"
#include "ofxVelmarIconFont.h"

namespace {

// Stacks its visible children from the top, as the side panel does.
class Stack : public kui::Container {
public:
    Stack() : kui::Container(0, 0, 320, 900) {}
    void layout() override {
        float y = top;
        for (kui::Container* child : children) {
            if (!child->visible || child->parent != this) continue;
            child->x = 0;
            child->y = y;
            child->width = width;
            y += child->height - 1;
        }
    }
    float top = 0;
};

// The text areas paste from `clipboard` while it lives.
class ClipboardSwap {
public:
    explicit ClipboardSwap(const std::string& clipboard) {
        kui::TextArea::getClipboard = [&clipboard] { return clipboard; };
    }
    ~ClipboardSwap() { kui::TextArea::getClipboard = saved; }
    ClipboardSwap(const ClipboardSwap&) = delete;
    ClipboardSwap& operator=(const ClipboardSwap&) = delete;

private:
    decltype(kui::TextArea::getClipboard) saved = kui::TextArea::getClipboard;
};

class SectionFactoriesTest : public ui_test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        ofxFontStash2::Fonts* fonts = kui::Helpers::getFontStash();
        if (fonts->getAtlasSize() == 0) fonts->setup(512);
        stack = make<Stack>();
    }
    void TearDown() override {
        sections.clear();
        sliders.clear();
        UiFixture::TearDown();
    }
    template <class S>
    S* own(S* section) {
        sections.emplace_back(section);
        stack->add(section);
        return section;
    }
    ExpanderSlider* slider(float min, float max, float value) {
        sliders.push_back(std::make_unique<ExpanderSlider>(min, max, value));
        return sliders.back().get();
    }
    kui::TextArea* boxOf(kui::Container* section) {
        auto boxes = section->findChildrenOfType<kui::TextArea>();
        return boxes.empty() ? nullptr : boxes.front();
    }
    kui::Label* arrowOf(kui::Container* section) {
        for (kui::Container* child : section->children) {
            auto* label = dynamic_cast<kui::Label*>(child);
            if (label && label->width == 15) return label;
        }
        return nullptr;
    }
    void layoutAll() { root->handleLayout(); }
    void typeChar(unsigned int c) { tap(int(c), int(c)); }

    ui_test::ResourceFolder resources;
    testing_support::TestWindow window{1200, 900};
    Stack* stack = nullptr;
    std::vector<std::unique_ptr<ExpanderSlider>> sliders;
    std::vector<std::unique_ptr<kui::Container>> sections;
};

TEST_F(SectionFactoriesTest, OpeningOneSectionClosesTheOtherAndThePanelRestacks) {
    auto* claim = own(makeDropdown<std::string>("Claim", "", "", true));
    auto* color = own(makeExpanderDropdown<std::string>("Ring Color", "", "", true, nullptr));
    auto* below = own(makeExpanderDropdown<int>("Timing", "", "", false, nullptr));
    claim->addOption("Claim A", "a.svg");
    color->addOption("Black", "black");
    color->addOption("Grey", "grey");
    layoutAll();
    const float closedBelowY = below->y;

    clickIn(color, 50, 5);
    layoutAll();
    ASSERT_TRUE(color->menu->visible);
    EXPECT_EQ(arrowOf(color)->text, ofxVelmarIconFont::arrow_down);
    EXPECT_GT(below->y, closedBelowY);

    clickIn(claim, 50, 5);
    layoutAll();
    EXPECT_TRUE(claim->menu->visible);
    EXPECT_FALSE(color->menu->visible);
    EXPECT_EQ(color->menu->parent, nullptr);
    EXPECT_EQ(arrowOf(color)->text, ofxVelmarIconFont::forward);
    EXPECT_EQ(arrowOf(claim)->text, ofxVelmarIconFont::arrow_down);
    EXPECT_EQ(below->y, closedBelowY);

    // And the other way round: the popup goes when the expander opens.
    clickIn(color, 50, 5);
    update();
    layoutAll();
    EXPECT_TRUE(color->menu->visible);
    EXPECT_FALSE(claim->menu->visible);
    EXPECT_EQ(arrowOf(claim)->text, ofxVelmarIconFont::forward);
    EXPECT_GT(below->y, closedBelowY);
}

TEST_F(SectionFactoriesTest, PopupOpensAboveTheHeaderAndStaysAboveTheWindowBottom) {
    auto* claim = own(makeDropdown<std::string>("Claim", "", "", true));
    for (int i = 0; i < 10; ++i) claim->addOption("Claim " + std::to_string(i), std::to_string(i));
    for (float top : {200.f, 850.f}) {
        stack->top = top;
        layoutAll();
        clickIn(claim, 50, 5);
        ASSERT_TRUE(claim->menu->visible);
        const ofRectangle popup = claim->menu->getGlobalBounds();
        EXPECT_EQ(popup.x, claim->getGlobalPosition().x + claim->width);
        if (top < 500) EXPECT_EQ(popup.y, claim->getGlobalPosition().y - 29) << top;
        else EXPECT_EQ(popup.getBottom(), 900 - 30) << top;
        // The next layout pass keeps the placement.
        layoutAll();
        EXPECT_EQ(claim->menu->getGlobalBounds(), popup);
        clickIn(claim, 50, 5);  // the press outside the popup closes it
        update();
    }
}

TEST_F(SectionFactoriesTest, SliderValueShowsAsARoundedPercentage) {
    struct Case {
        float min, max, value;
        const char* text;
    };
    const Case cases[] = {
        {0, 1, 0.5f, "50"},   {1.25f, 0.75f, 1, "50"},  {0, 1, 1, "100"},       {0, 1, 0.004f, "0"},
        {0, 1, 2, "100"},     {1.25f, 0.75f, 1.25f, "0"}, {1.25f, 0.75f, 0.5f, "100"},
    };
    auto* section = own(makeExpanderDropdown<std::string>("Ring Size", "", "", true, slider(0, 1, 0.5f)));
    kui::TextArea* box = boxOf(section);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text, "50");
    for (const Case& c : cases) {
        ExpanderSlider s(c.min, c.max, c.value);
        from_slider_to_text(&s, box);
        EXPECT_EQ(box->text, c.text) << c.min << ".." << c.max << " at " << c.value;
    }
}

// Only a number moves the slider: an empty box and one that holds no number
// (as the user leaves it while typing) leave it where it was.
TEST_F(SectionFactoriesTest, TextBecomesTheClampedSliderValueWithEitherDecimalMark) {
    constexpr float kUnchanged = -9;
    struct Case {
        const char* text;
        float min, max, expected;
    };
    const Case cases[] = {
        {"50", 0, 1, 0.5f},           {"50", 1.25f, 0.75f, 1},     {"12.5", 0, 1, 0.125f},
        {"12,5", 0, 1, 0.125f},       {"150", 0, 1, 1},            {"100", 1.25f, 0.75f, 0.75f},
        {"75.", 0, 1, 0.75f},         {",5", 0, 1, 0.005f},        {"", 0, 1, kUnchanged},
        {"", 1.25f, 0.75f, kUnchanged}, {".", 0, 1, kUnchanged},   {",", 0, 1, kUnchanged},
        {"1.2.", 0, 1, kUnchanged},   {"..", 0, 1, kUnchanged},
    };
    auto* section = own(makeExpanderDropdown<std::string>("Ring Size", "", "", true, slider(0, 1, 0.5f)));
    kui::TextArea* box = boxOf(section);
    for (const Case& c : cases) {
        ExpanderSlider s(c.min, c.max, kUnchanged);
        box->text = c.text;
        from_text_to_slider(box, &s);
        EXPECT_FLOAT_EQ(s.value, c.expected) << '"' << c.text << "\" on " << c.min << ".." << c.max;
    }
    EXPECT_EQ(readPercentText("12,5"), 12.5);
    EXPECT_EQ(readPercentText("12.5"), 12.5);
    EXPECT_EQ(readPercentText("7x"), std::nullopt);
    EXPECT_EQ(readPercentText(""), std::nullopt);
}

TEST_F(SectionFactoriesTest, TypingFiltersCharactersAndMovesTheSliderSilently) {
    ExpanderSlider* size = slider(0, 1, 0.5f);
    int notified = 0;
    size->onValueChange.add([&] { ++notified; });
    auto* section = own(makeExpanderDropdown<std::string>("Ring Size", "", "", true, size));
    kui::TextArea* box = boxOf(section);
    clickIn(section, 50, 5);  // open, so the box shows beside the slider
    layoutAll();
    ASSERT_TRUE(box->visible);

    struct Step {
        unsigned int typed;
        const char* text;
        float value;
    };
    // Each row: the character typed, then the box and the slider.
    const Step steps[] = {
        {'7', "7", 0.07f},  {'5', "75", 0.75f},     {'a', "75", 0.75f},    {'-', "75", 0.75f},
        {'.', "75.", 0.75f}, {'5', "75.5", 0.755f}, {'1', "75.5", 0.755f},
    };
    clickCentre(box);  // focusing selects all, so the first key replaces "50"
    for (const Step& s : steps) {
        typeChar(s.typed);
        EXPECT_EQ(box->text, s.text) << "after " << char(s.typed);
        EXPECT_FLOAT_EQ(size->value, s.value) << "after " << char(s.typed);
    }
    EXPECT_EQ(notified, 0);

    // Dragging the slider rewrites the box.
    size->setValueAndNotify(0.333f);
    EXPECT_EQ(box->text, "33");
}

// Each numeric box of the side panel, with its slider's range: select-all then
// Return or a refused key keeps what the box shows, and 15 MiB of digits from
// the clipboard are one number past the range: its end, shown in four characters.
TEST_F(SectionFactoriesTest, NumericBoxesKeepTheSelectedValueOnReturnAndTakeInFourCharacters) {
    struct Case {
        const char* title;
        float min, max, value;
        float pastedValue;  // a number past 100 %: the range's end
    };
    const Case cases[] = {
        {"Ring Size", 0, 1, 0.5f, 1},
        {"Background Scale", 1.25f, 0.75f, 1, 0.75f},
        {"Ring Position", 0, 1, 0.5f, 1},
    };
    std::string clipboard;
    const ClipboardSwap swap(clipboard);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ExpanderSlider* s = slider(c.min, c.max, c.value);
        int notified = 0;
        s->onValueChange.add([&] { ++notified; });
        auto* section = own(makeExpanderDropdown<std::string>(c.title, "", "", true, s));
        kui::TextArea* box = boxOf(section);
        clickIn(section, 50, 5);
        layoutAll();
        ASSERT_TRUE(box->visible);
        clickCentre(box);  // focusing selects all
        ASSERT_TRUE(box->hasKeyboardFocus());
        tap('a', 'A', GLFW_MOD_CONTROL);
        tap(OF_KEY_RETURN, GLFW_KEY_ENTER);
        EXPECT_EQ(box->text, "50");
        EXPECT_FLOAT_EQ(s->value, c.value);
        typeChar('x');
        EXPECT_EQ(box->text, "50");
        EXPECT_FLOAT_EQ(s->value, c.value);

        clipboard.assign(size_t(15) << 20, '0');
        for (size_t i = 0; i < clipboard.size(); ++i) clipboard[i] = char('9' - i % 10);
        tap('a', 'A', GLFW_MOD_CONTROL);
        tap('v', 'V', GLFW_MOD_CONTROL);
        clipboard.clear();
        EXPECT_TRUE(box->text == "100") << box->text.size() << " bytes, starting '" << box->text.substr(0, 20) << "'";
        EXPECT_FLOAT_EQ(s->value, c.pastedValue);
        tap(OF_KEY_RETURN, GLFW_KEY_ENTER);
        EXPECT_TRUE(box->text == "100") << box->text.size() << " bytes";
        EXPECT_EQ(notified, 0);
        section->visible = false;
    }
}

// A paste into a numeric box is one number, taken whole or refused whole,
// through real keys in each box with its slider's range: a number past the
// range gives the range's end, and the box then shows the value the slider
// holds; text that is not wholly a number changes neither.
TEST_F(SectionFactoriesTest, APasteIsOneNumberTakenWholeOrRefusedWhole) {
    struct Box {
        const char* title;
        float min, max;
    };
    const Box boxes[] = {{"Ring Size", 0, 1}, {"Ring Position", 0, 1}, {"Background Scale", 1.25f, 0.75f}};
    constexpr double kRefused = -1;
    struct Case {
        const char* pasted;
        double percent;  // of the range, or kRefused
        const char* shown;
    };
    const Case cases[] = {
        {"-5", 0, "0"},
        {"1e9", 100, "100"},
        {"99999999999999999999", 100, "100"},
        {"1e400", 100, "100"},
        {"-1e400", 0, "0"},
        {"1e-400", 0, "0"},
        {"1e+400", 100, "100"},
        {"0.00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000001",
         0, "0"},
        {"0.0001e-320", 0, "0"},
        {"100000e-400", 0, "0"},
        {"150", 100, "100"},
        {"37.4", 37, "37"},
        {"12,7", 13, "13"},
        {" 42\n", 42, "42"},
        {"+8", 8, "8"},
        {"0", 0, "0"},
        {"5a", kRefused, nullptr},
        {"1e", kRefused, nullptr},
        {"--5", kRefused, nullptr},
        {"abc", kRefused, nullptr},
        {"inf", kRefused, nullptr},
        {"nan", kRefused, nullptr},
        {"", kRefused, nullptr},
        {"5 5", kRefused, nullptr},
    };
    std::string clipboard;
    const ClipboardSwap swap(clipboard);
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.title);
        const float start = ofMap(60, 0, 100, b.min, b.max);
        ExpanderSlider* s = slider(b.min, b.max, start);
        auto* section = own(makeExpanderDropdown<std::string>(b.title, "", "", true, s));
        kui::TextArea* box = boxOf(section);
        clickIn(section, 50, 5);
        layoutAll();
        ASSERT_TRUE(box->visible);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string("pasted \"") + c.pasted + "\"");
            s->setValueAndNotify(start);
            ASSERT_EQ(box->text, "60");
            if (!box->hasKeyboardFocus()) clickCentre(box);
            ASSERT_TRUE(box->hasKeyboardFocus());
            // The caret after the last digit, nothing selected: a paste still
            // replaces the value, never adds to it.
            tap(OF_KEY_END, GLFW_KEY_END);
            clipboard = c.pasted;
            tap('v', 'V', GLFW_MOD_CONTROL);
            if (c.percent == kRefused) {
                EXPECT_EQ(box->text, "60");
                EXPECT_FLOAT_EQ(s->value, start);
            } else {
                EXPECT_EQ(box->text, c.shown);
                EXPECT_NEAR(s->value, ofMap(float(c.percent), 0, 100, b.min, b.max), 1e-6);
            }
            tap(OF_KEY_RETURN, GLFW_KEY_ENTER);
            update();
            EXPECT_EQ(box->text, c.shown ? c.shown : "60") << "after Return";
        }
        section->visible = false;
    }
}

// A number typed past the range moves the slider to the range's end and,
// once the box is left, the box shows that end.
TEST_F(SectionFactoriesTest, ANumberTypedPastTheRangeShowsTheRangesEndOnceLeft) {
    ExpanderSlider* s = slider(1.25f, 0.75f, 1);
    auto* section = own(makeExpanderDropdown<std::string>("Background Scale", "", "", true, s));
    kui::TextArea* box = boxOf(section);
    clickIn(section, 50, 5);
    layoutAll();
    clickCentre(box);
    ASSERT_TRUE(box->hasKeyboardFocus());
    tap('a', 'A', GLFW_MOD_CONTROL);
    for (unsigned int c : {'1', '5', '0'}) typeChar(c);
    EXPECT_EQ(box->text, "150");
    EXPECT_FLOAT_EQ(s->value, 0.75f);
    tap(OF_KEY_RETURN, GLFW_KEY_ENTER);
    update();
    EXPECT_EQ(box->text, "100");
    EXPECT_FLOAT_EQ(s->value, 0.75f);
}

TEST_F(SectionFactoriesTest, HeaderPlacesSelectionBoxAndArrowFromTheRightEdge) {
    ExpanderSlider* size = slider(0, 1, 0.5f);
    auto* section = own(makeExpanderDropdown<std::string>("Ring Size", "", "", true, size));
    auto* plain = own(makeExpanderDropdown<std::string>("Help", "", "", false, nullptr));
    section->addOption("Large", "large");
    section->setSelectedValue("large");
    layoutAll();
    kui::TextArea* box = boxOf(section);
    const float W = section->width;
    EXPECT_EQ(arrowOf(section)->x, W - 37.5f);
    EXPECT_EQ(box->x, W - 45 - box->width);
    EXPECT_EQ(box->y, 7);
    auto* selection = dynamic_cast<kui::Label*>(section->children[1]);
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->text, "Large");
    EXPECT_EQ(selection->x + selection->width, W - 45 - box->width - 10);

    size->visible = false;
    layoutAll();
    EXPECT_FALSE(box->visible);
    EXPECT_EQ(selection->x + selection->width, W - 45);

    plain->addOption("Manual", "m");
    plain->setSelectedValue("m");
    layoutAll();
    EXPECT_EQ(dynamic_cast<kui::Label*>(plain->children[1])->text, "");
    EXPECT_EQ(plain->label->text, "Help");
}

// Each numeric box of the side panel, with its slider's range, through real
// keys and clicks: undo after typing over the selected value gives the value
// back; a box left empty or holding no number (Return, Tab, a click
// elsewhere) shows its last value again and leaves the slider alone; a
// number typed and left the same ways is kept.
TEST_F(SectionFactoriesTest, NumericBoxesLeftEmptyOrUnreadableShowTheirLastValueAgain) {
    struct Case {
        const char* title;
        float min, max, value;
        const char* shown;
    };
    const Case cases[] = {
        {"Ring Size", 0, 1, 0.8f, "80"},
        {"Background Scale", 1.25f, 0.75f, 0.85f, "80"},
        {"Ring Position", 0, 1, 0.3f, "30"},
    };
    enum Leave { Return, Tab, ClickElsewhere };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ExpanderSlider* s = slider(c.min, c.max, c.value);
        auto* section = own(makeExpanderDropdown<std::string>(c.title, "", "", true, s));
        kui::TextArea* box = boxOf(section);
        clickIn(section, 50, 5);
        layoutAll();
        ASSERT_TRUE(box->visible);
        ASSERT_EQ(box->text, c.shown);
        auto leave = [&](Leave how) {
            if (how == Return) tap(OF_KEY_RETURN, GLFW_KEY_ENTER);
            if (how == Tab) tap(OF_KEY_TAB, GLFW_KEY_TAB);
            if (how == ClickElsewhere) clickIn(section->menu, 5, 5);  // beside the options: toggles nothing
            update();
        };
        auto focusAndSelectAll = [&] {
            if (!box->hasKeyboardFocus()) clickCentre(box);
            ASSERT_TRUE(box->hasKeyboardFocus());
            tap('a', 'A', GLFW_MOD_CONTROL);
        };

        // Select all, type 3, undo: the value typed over comes back.
        focusAndSelectAll();
        typeChar('3');
        EXPECT_EQ(box->text, "3");
        tap('z', 'Z', GLFW_MOD_CONTROL);
        EXPECT_EQ(box->text, c.shown);
        EXPECT_FLOAT_EQ(s->value, c.value);
        leave(Return);
        EXPECT_EQ(box->text, c.shown);
        EXPECT_FLOAT_EQ(s->value, c.value);

        for (Leave how : {Return, Tab, ClickElsewhere}) {
            SCOPED_TRACE(how == Return ? "Return" : how == Tab ? "Tab" : "a click elsewhere");
            // Emptied: the slider keeps its value while the box is empty and after.
            focusAndSelectAll();
            tap(OF_KEY_BACKSPACE, GLFW_KEY_BACKSPACE);
            EXPECT_EQ(box->text, "");
            EXPECT_FLOAT_EQ(s->value, c.value);
            leave(how);
            EXPECT_EQ(box->text, c.shown);
            EXPECT_FLOAT_EQ(s->value, c.value);
            // No number in it.
            focusAndSelectAll();
            typeChar('.');
            EXPECT_EQ(box->text, ".");
            EXPECT_FLOAT_EQ(s->value, c.value);
            leave(how);
            EXPECT_EQ(box->text, c.shown);
            EXPECT_FLOAT_EQ(s->value, c.value);
        }

        // A number typed is the new value, and stays when the box is left.
        focusAndSelectAll();
        typeChar('2');
        typeChar('5');
        leave(ClickElsewhere);
        EXPECT_EQ(box->text, "25");
        EXPECT_FLOAT_EQ(s->value, ofMap(25, 0, 100, c.min, c.max));
        section->visible = false;
    }
}

}  // namespace
