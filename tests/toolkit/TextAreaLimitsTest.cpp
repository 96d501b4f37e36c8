// What a text area takes in: a paste of megabytes is cut to what the field
// holds, at a character boundary; Return in a one-line field and a refused
// character never replace the selection; a one-line field tells when the user
// is done with it.
#include <utf8cpp/utf8.h>

#include <string>
#include <vector>

#include "TextAreaFixture.h"

namespace {

using Strings = std::vector<std::string>;

class TextAreaLimitsTest : public toolkit_test::TextAreaFixture {};

// unit repeated to at least 15 MiB: under the window's 16 MiB clipboard cap.
std::string fifteenMiBOf(const std::string& unit) {
    const size_t size = size_t(15) << 20;
    std::string s;
    s.reserve(size + unit.size());
    while (s.size() < size) s += unit;
    return s;
}

std::string repeated(const std::string& unit, size_t times) {
    std::string s;
    for (size_t i = 0; i < times; ++i) s += unit;
    return s;
}

bool digitsOnly(unsigned int& c) { return c >= '0' && c <= '9'; }

TEST_F(TextAreaLimitsTest, AHugePasteIsCutToWhatTheFieldHoldsAndOneUndoTakesItBack) {
    struct Case {
        const char* name;
        const char* before;
        bool selectAll;
        size_t maxLength;  // 0: the text area's own default
        bool digits;
        bool singleLine;
        std::string unit;
        std::string expected;
    };
    // A text field holds 1000 characters unless told otherwise.
    const Case cases[] = {
        {"number box", "50", true, 4, true, true, "9876543210", "9876"},
        {"text field", "", true, 0, false, false, "word ", repeated("word ", 200)},
        {"two-byte characters", "", true, 7, false, false, "\xC3\xA9", repeated("\xC3\xA9", 7)},
        {"four-byte characters", "", true, 3, false, false, "\xF0\x9F\x98\x80", repeated("\xF0\x9F\x98\x80", 3)},
        {"what is left after the text", "abc", false, 10, false, false, "x", "abc" + repeated("x", 7)},
        {"one-line field drops line breaks", "", true, 6, false, true, "ab\n", "abab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kui::TextArea& a = make(c.before);
        if (c.maxLength) a.maxLength = c.maxLength;
        a.singleLine = c.singleLine;
        if (c.digits) a.onCharacterAdded.add(digitsOnly);
        Strings changes;
        a.onTextChange.add([&](std::string& s) { changes.push_back(s); });
        if (c.selectAll) command('a');
        clipboard = fifteenMiBOf(c.unit);
        command('v');
        clipboard.clear();
        const std::string held = a.getText();
        EXPECT_EQ(held.size(), c.expected.size()) << "held " << a.codepoints.size() << " characters";
        EXPECT_TRUE(held == c.expected) << "starts '" << held.substr(0, 40) << "'";
        EXPECT_TRUE(utf8::is_valid(held.begin(), held.end()));
        EXPECT_EQ(changes.size(), 1u);
        command('z');
        EXPECT_EQ(a.getText(), c.before);
    }
}

TEST_F(TextAreaLimitsTest, SetTextAndInsertAreCutLikeAPaste) {
    kui::TextArea& a = make("");
    a.maxLength = 5;
    a.setText(fifteenMiBOf("12"));
    EXPECT_EQ(a.getText(), "12121");
    a.setText("");
    a.insertTextAtCursor(fifteenMiBOf("\xE2\x82\xAC"), true);
    EXPECT_EQ(a.getText(), repeated("\xE2\x82\xAC", 5));
    EXPECT_EQ(selEnd() - selStart(), 5);
    // A full field takes no typed character.
    tap(OF_KEY_END, GLFW_KEY_END);
    typeChar('z');
    EXPECT_EQ(a.codepoints.size(), 5u);
}

TEST_F(TextAreaLimitsTest, ReturnOrARefusedCharacterKeepsTheSelectedText) {
    struct Case {
        const char* name;
        bool singleLine;
        bool digits;
        unsigned int typed;  // 0: Return
        const char* expected;
    };
    const Case cases[] = {
        {"one-line field, Return", true, false, 0, "50"},
        {"one-line number field, Return", true, true, 0, "50"},
        {"number field, Return", false, true, 0, "50"},
        {"number field, a letter", false, true, 'a', "50"},
        {"one-line number field, a digit", true, true, '7', "7"},
        {"multi-line field, Return", false, false, 0, "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kui::TextArea& a = make("50");
        a.singleLine = c.singleLine;
        if (c.digits) a.onCharacterAdded.add(digitsOnly);
        Strings changes;
        a.onTextChange.add([&](std::string& s) { changes.push_back(s); });
        command('a');
        const int selectedEnd = selEnd();
        if (c.typed) typeChar(c.typed);
        else EXPECT_TRUE(tap(OF_KEY_RETURN, GLFW_KEY_ENTER));
        EXPECT_EQ(a.getText(), c.expected);
        const bool kept = a.getText() == "50";
        if (kept) {
            // Still selected, with nothing to undo and no change told.
            EXPECT_EQ(selStart(), 0);
            EXPECT_EQ(selEnd(), selectedEnd);
            EXPECT_TRUE(changes.empty()) << "told '" << (changes.empty() ? "" : changes.back()) << "'";
            command('z');
            EXPECT_EQ(a.getText(), "50");
        } else {
            EXPECT_EQ(changes, Strings{c.expected});
        }
    }
}

// Return, Tab and a click outside end an edit of a one-line field: each is
// told once, with the text as it stands; Tab also gives up the keyboard focus.
// An edit begins with a key the field takes.
// A multi-line field takes Return and Tab as text and tells no end.
TEST_F(TextAreaLimitsTest, AOneLineFieldTellsOnceWhenTheUserIsDoneWithIt) {
    struct Case {
        const char* name;
        bool singleLine;
        int key;  // 0: a click outside the field
        int glfwKey;
        bool ended;
        bool keepsFocus;
    };
    const Case cases[] = {
        {"Return", true, OF_KEY_RETURN, GLFW_KEY_ENTER, true, true},
        {"Tab", true, OF_KEY_TAB, GLFW_KEY_TAB, true, false},
        {"a click outside", true, 0, 0, true, false},
        {"multi-line, Return", false, OF_KEY_RETURN, GLFW_KEY_ENTER, false, true},
        {"multi-line, Tab", false, OF_KEY_TAB, GLFW_KEY_TAB, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kui::TextArea& a = make("12");
        a.singleLine = c.singleLine;
        Strings ends;
        a.onEditEnd.add([&](std::string& s) { ends.push_back(s); });
        update();
        type("3");
        update();
        EXPECT_TRUE(ends.empty()) << "told '" << (ends.empty() ? "" : ends.back()) << "' while typing";
        if (c.key) {
            EXPECT_TRUE(tap(c.key, c.glfwKey));
        } else {
            press(50, 600);
            release(50, 600);
        }
        EXPECT_EQ(a.hasKeyboardFocus(), c.keepsFocus);
        update();
        update();
        EXPECT_EQ(ends, c.ended ? Strings{"123"} : Strings{}) << "told " << ends.size() << " times";
        if (c.singleLine) {
            EXPECT_EQ(a.getText(), "123");
        }
        // Leaving again without a key in between ends no second edit.
        press(50, 600);
        release(50, 600);
        update();
        EXPECT_EQ(ends.size(), c.ended ? 1u : 0u);
    }
}

}  // namespace
