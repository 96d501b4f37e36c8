// Text area: layout, typing and its filters, shortcuts with the clipboard,
// undo and redo, indentation, word moves and caret geometry.
#include <algorithm>

#include "TextAreaFixture.h"

namespace {

using Strings = std::vector<std::string>;

// Each test gets a fresh root, the monospaced font at size 20 and the fake clipboard that
// command('c'), command('x') and command('v') read and write.
class TextAreaTest : public toolkit_test::TextAreaFixture {};
}  // namespace
namespace {

TEST_F(TextAreaTest, ConstructionLaysOutWithTheCursorAtTheEndAndNoHistory) {
    Strings changes;
    kui::TextArea& a = make("hello");
    a.onTextChange.add([&](std::string& s) { changes.push_back(s); });
    EXPECT_EQ(a.getText(), "hello");
    EXPECT_EQ(a.codepoints.size(), 5u);
    ASSERT_EQ(a.lines.size(), 1u);
    EXPECT_EQ(a.lineCharCounts, std::vector<int>{5});
    // The layout counts one more position than the five codepoints, the line's end, which is why a
    // select-all later ends at layoutCharCount rather than at the codepoint count.
    EXPECT_EQ(a.layoutCharCount, 6);
    // An undo_point of 0 means the constructor's text left no step in the history, so a first undo
    // has nothing to take back.
    EXPECT_EQ(a.editState->undostate.undo_point, 0);
    EXPECT_EQ(a.textView->cursor, kui::Cursor(kui::Cursor::IBeam));
    EXPECT_FALSE(a.textView->focusTransferable);
    EXPECT_TRUE(a.hasKeyboardFocus());
    // The keyboard belongs to the inner text view, not to the area itself; key events reach it
    // through the root's keyboardResponder.
    EXPECT_EQ(root->keyboardResponder, a.textView);
    // The listener was added after make(), so only the typed change is recorded and the
    // constructor's text is never told.
    typeChar('!');
    EXPECT_EQ(a.getText(), "hello!");
    EXPECT_EQ(changes, Strings{"hello!"});
}

TEST_F(TextAreaTest, EmptyTextLaysOutOneLineForTheCaret) {
    kui::TextArea& a = make("");
    ASSERT_EQ(a.lines.size(), 1u);
    // Even with no codepoints there is a line of positive height, so the caret at index 0 gets a
    // valid rectangle of that height.
    EXPECT_GT(a.lines[0].height, 0);
    const kui::TextArea::EditorCursor c = a.getEditorCursorForIndex(0);
    ASSERT_TRUE(c.valid);
    EXPECT_FLOAT_EQ(c.rect.height, a.lines[0].height);
    // alignBox places the text block inside the area; subtracting the area's x turns that into the
    // area's own coordinates, in which the caret rectangle is given.
    const ofRectangle r = kui::Helpers::alignBox(&a, a.boundingBox.width, a.boundingBox.height, a.horizontalAlign,
                                                 a.verticalAlign);
    EXPECT_FLOAT_EQ(c.rect.x, r.x - a.boundingBox.x);
    typeChar('x');
    EXPECT_EQ(a.getText(), "x");
}

// The table marks the boundaries: 0x1E is refused but 0x1F taken, 0x80 to 0x9F are refused, the
// surrogate halves 0xD800 to 0xDFFF and anything past 0x10FFFF are refused, while a no-break
// space, an accented letter and an emoji are taken.
TEST_F(TextAreaTest, RefusedCodepointsAreHandledButNotInserted) {
    struct Case {
        unsigned int codepoint;
        bool inserted;
    } cases[] = {{0x01, false}, {0x07, false}, {0x0B, false}, {0x1E, false}, {0x1F, true},  {0x20, true},
                 {0x80, false}, {0x9F, false}, {0xA0, true},  {0xE9, true},  {0xD800, false}, {0xDFFF, false},
                 {0x1F600, true}, {0x110000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codepoint);
        kui::TextArea& a = make("");
        // The event is built by hand rather than with tap() so key and codepoint both carry the
        // raw value, with no keycode or modifiers.
        ofKeyEventArgs k;
        k.type = ofKeyEventArgs::Pressed;
        k.key = int(c.codepoint);
        k.codepoint = c.codepoint;
        // The press must be reported as handled even when its codepoint is refused and nothing is
        // inserted.
        EXPECT_TRUE(ofEvents().notifyKeyEvent(k));
        k.type = ofKeyEventArgs::Released;
        ofEvents().notifyKeyEvent(k);
        EXPECT_EQ(a.codepoints.size(), c.inserted ? 1u : 0u);
        if (c.inserted) {
            EXPECT_EQ(a.codepoints[0], c.codepoint);
        }
    }
}

TEST_F(TextAreaTest, KeysWithoutACodepointTypeNothing) {
    kui::TextArea& a = make("ab");
    const int keys[] = {OF_KEY_F1, OF_KEY_F1 + 11, OF_KEY_INSERT, OF_KEY_LEFT_SHIFT, OF_KEY_RIGHT_CONTROL,
                        OF_KEY_CAPS_LOCK, OF_KEY_MENU, OF_KEY_UNKNOWN};
    // tap() gets no keycode here; each key must still count as handled while the text stays "ab".
    for (int key : keys) EXPECT_TRUE(tap(key, 0)) << key;
    EXPECT_EQ(a.getText(), "ab");
}

TEST_F(TextAreaTest, DigitsOnlyFilterDropsLettersAndReportsOnlyAcceptedCharacters) {
    kui::TextArea& a = make("");
    Strings changes;
    // A listener returning false drops the character; the cursor moves and a change is told only
    // for accepted ones, so "a1b2c" ends with the cursor at 2 and two changes.
    a.onCharacterAdded.add([](unsigned int& c) { return c >= '0' && c <= '9'; });
    a.onTextChange.add([&](std::string& s) { changes.push_back(s); });
    type("a1b2c");
    EXPECT_EQ(a.getText(), "12");
    EXPECT_EQ(cursor(), 2);
    EXPECT_EQ(changes, (Strings{"1", "12"}));
    // Undo takes back exactly what was inserted.
    command('z');
    // Only the "2" is taken back, so each accepted typed character is its own step in the history.
    EXPECT_EQ(a.getText(), "1");
}

TEST_F(TextAreaTest, FilterMayRewriteACharacter) {
    kui::TextArea& a = make("");
    // The listener returns nothing and rewrites the character through the reference; the rewritten
    // codepoint is the one inserted.
    a.onCharacterAdded.add([](unsigned int& c) {
        if (c >= 'a' && c <= 'z') c = c - 'a' + 'A';
    });
    type("ab");
    EXPECT_EQ(a.getText(), "AB");
}

TEST_F(TextAreaTest, SelectAllThenTypeReplacesEverything) {
    kui::TextArea& a = make("hello world");
    EXPECT_TRUE(command('a'));
    EXPECT_EQ(selStart(), 0);
    // The selection runs to one past the last character, and typing over it leaves only the typed
    // character with the cursor after it.
    EXPECT_EQ(selEnd(), a.layoutCharCount);
    typeChar('x');
    EXPECT_EQ(a.getText(), "x");
    EXPECT_EQ(cursor(), 1);
}

TEST_F(TextAreaTest, CutCopyAndFilteredPasteWithUndo) {
    kui::TextArea& a = make("5");
    a.onCharacterAdded.add([](unsigned int& c) { return c >= '0' && c <= '9'; });
    // Home puts the cursor at 0 so the paste lands before the "5".
    tap(OF_KEY_HOME, GLFW_KEY_HOME);
    ASSERT_EQ(cursor(), 0);
    clipboard = "a1";
    Strings changes;
    a.onTextChange.add([&](std::string& s) { changes.push_back(s); });
    // The filter runs on each pasted character: "a" is dropped, "1" inserted, and the whole paste
    // is told as one change.
    command('v');
    EXPECT_EQ(a.getText(), "15");
    EXPECT_EQ(cursor(), 1);
    EXPECT_EQ(changes, Strings{"15"});
    command('z');
    EXPECT_EQ(a.getText(), "5");
    // Undo restores the cursor as well as the text.
    EXPECT_EQ(cursor(), 0);

    // Copy and cut take the selection.
    a.setText("123");
    // The selection is set straight on the edit state; 1 to 3 covers "23".
    a.editState->select_start = 1;
    a.editState->select_end = 3;
    command('c');
    EXPECT_EQ(clipboard, "23");
    EXPECT_EQ(a.getText(), "123");
    command('x');
    EXPECT_EQ(clipboard, "23");
    EXPECT_EQ(a.getText(), "1");
    // Without a selection cut empties the clipboard and deletes the character after the cursor.
    tap(OF_KEY_HOME, GLFW_KEY_HOME);
    // The cursor is at 0 in "1", so the cut has a character after it to delete.
    command('x');
    EXPECT_EQ(clipboard, "");
    EXPECT_EQ(a.getText(), "");
}

TEST_F(TextAreaTest, PasteOfRefusedCharactersLeavesTheSelectionDeletedUntilUndo) {
    kui::TextArea& a = make("42");
    a.onCharacterAdded.add([](unsigned int& c) { return c >= '0' && c <= '9'; });
    command('a');
    clipboard = "abc";
    // Every pasted character is refused, yet the selected "42" is still deleted; only the undo
    // brings it back.
    command('v');
    EXPECT_EQ(a.getText(), "");
    command('z');
    EXPECT_EQ(a.getText(), "42");
}

TEST_F(TextAreaTest, InvalidUtf8IsRepairedNotFatal) {
    kui::TextArea& a = make("ok");
    // The explicit length keeps every byte; the bad sequences must come out as U+FFFD so the
    // codepoint count matches utf8_strlen of what getText returns.
    a.setText(std::string("a\xff" "b\xc3", 4));
    EXPECT_EQ(a.utf8_strlen(a.getText()), a.codepoints.size());
    EXPECT_EQ(a.codepoints.front(), unsigned('a'));
    EXPECT_EQ(a.codepoints[1], 0xFFFDu);
    command('a');
    clipboard = std::string("x\xe2\x82", 3);
    command('v');
    EXPECT_EQ(a.codepoints.front(), unsigned('x'));
    // The clipboard ends in an incomplete sequence, which still yields exactly one codepoint after
    // the 'x'.
    EXPECT_EQ(a.codepoints.size(), 2u);
    // Built directly and never added to the root; only the trailing 'z' has to survive the invalid
    // lead bytes.
    kui::TextArea bad(std::string("\xc0\xc1z", 3), 0, 0, 100, 30);
    EXPECT_EQ(bad.codepoints.back(), unsigned('z'));
}

TEST_F(TextAreaTest, UndoAndRedoIncludingSetText) {
    kui::TextArea& a = make("ab");
    Strings changes;
    a.onTextChange.add([&](std::string& s) { changes.push_back(s); });
    a.setText("xyz");
    EXPECT_EQ(a.getText(), "xyz");
    EXPECT_TRUE(changes.empty());  // setText is not announced
    command('z');
    EXPECT_EQ(a.getText(), "ab");
    command('z', GLFW_MOD_SHIFT);  // Shift+z arrives as 'Z': redo
    EXPECT_EQ(a.getText(), "xyz");
    // After an undo, Command+Y redoes just as Shift+Command+Z does.
    command('z');
    command('y');
    EXPECT_EQ(a.getText(), "xyz");
    typeChar('!');
    // The two backspaces delete "!" and then "z", each a separate step undone below.
    tap(OF_KEY_BACKSPACE, GLFW_KEY_BACKSPACE);
    tap(OF_KEY_BACKSPACE, GLFW_KEY_BACKSPACE);
    EXPECT_EQ(a.getText(), "xy");
    command('z');
    command('z');
    EXPECT_EQ(a.getText(), "xyz!");
    // setText itself is not told, but every undo and redo is: ab, xyz, ab, xyz from the undo and
    // redo pairs, then xyz!, xyz, xy from typing and backspaces, and xyz, xyz! from the last two
    // undos.
    EXPECT_EQ(changes, (Strings{"ab", "xyz", "ab", "xyz", "xyz!", "xyz", "xy", "xyz", "xyz!"}));
}

TEST_F(TextAreaTest, TabIndentsAndShiftTabUnindentsTheSelectedLines) {
    kui::TextArea& a = make("a\nb", 300, 80);
    tap(OF_KEY_TAB, GLFW_KEY_TAB);  // no selection: a tab character
    EXPECT_EQ(a.getText(), "a\nb\t");
    command('z');
    // The selection 0 to 3 spans both lines of "a\nb"; the indent adds a tab at each line's start
    // and the selection grows by two, to 5.
    a.editState->select_start = 0;
    a.editState->select_end = 3;
    tap(OF_KEY_TAB, GLFW_KEY_TAB);
    EXPECT_EQ(a.getText(), "\ta\n\tb");
    EXPECT_EQ(selStart(), 0);
    EXPECT_EQ(selEnd(), 5);
    // Shift+Tab removes both tabs and shrinks the selection back to 3.
    tap(OF_KEY_TAB, GLFW_KEY_TAB, GLFW_MOD_SHIFT);
    EXPECT_EQ(a.getText(), "a\nb");
    EXPECT_EQ(selEnd(), 3);
    // A selection starting inside a line indents from the line's start.
    a.editState->select_start = 3;
    a.editState->select_end = 2;
    tap(OF_KEY_TAB, GLFW_KEY_TAB);
    EXPECT_EQ(a.getText(), "a\n\tb");
    // The whole indent is one step in the history.
    command('z');
    EXPECT_EQ(a.getText(), "a\nb");
}

TEST_F(TextAreaTest, WordMovesStopAtSpacesAndPunctuation) {
    struct Case {
        const char* text;
        int left;
    } cases[] = {{"ab+cd", 2}, {"ab cd", 3}, {"abcd", 0}, {"a.b", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        make(c.text);
        tap(OF_KEY_LEFT, GLFW_KEY_LEFT, GLFW_MOD_ALT);
        EXPECT_EQ(cursor(), c.left);
    }
    make("ab cd");
    tap(OF_KEY_HOME, GLFW_KEY_HOME);
    // Alt+Right from the start of "ab cd" stops at 3, past the space.
    tap(OF_KEY_RIGHT, GLFW_KEY_RIGHT, GLFW_MOD_ALT);
    EXPECT_EQ(cursor(), 3);
}

TEST_F(TextAreaTest, CursorKeysWithModifiers) {
    kui::TextArea& a = make("abc\ndef", 300, 80);
    // Control stands for Command here, so Command+Up goes to the text start.
    tap(OF_KEY_UP, GLFW_KEY_UP, GLFW_MOD_CONTROL);
    EXPECT_EQ(cursor(), 0);
    tap(OF_KEY_RIGHT, GLFW_KEY_RIGHT, GLFW_MOD_SHIFT);
    tap(OF_KEY_RIGHT, GLFW_KEY_RIGHT, GLFW_MOD_SHIFT);
    EXPECT_EQ(selStart(), 0);
    EXPECT_EQ(selEnd(), 2);
    tap(OF_KEY_RIGHT, GLFW_KEY_RIGHT, GLFW_MOD_CONTROL);  // line end
    EXPECT_EQ(cursor(), 3);
    // Down from the end of "abc" (3) lands at 7, the end of "def".
    tap(OF_KEY_DOWN, GLFW_KEY_DOWN);
    EXPECT_EQ(cursor(), 7);
    tap(OF_KEY_LEFT, GLFW_KEY_LEFT, GLFW_MOD_CONTROL);  // line start
    EXPECT_EQ(cursor(), 4);
    tap(OF_KEY_HOME, GLFW_KEY_HOME, GLFW_MOD_ALT);  // text start
    EXPECT_EQ(cursor(), 0);
    tap(OF_KEY_DOWN, GLFW_KEY_DOWN, GLFW_MOD_CONTROL);  // text end
    EXPECT_EQ(cursor(), 7);
    // Shift+Return still inserts a line break at the cursor.
    tap(OF_KEY_RETURN, GLFW_KEY_ENTER, GLFW_MOD_SHIFT);
    EXPECT_EQ(a.getText(), "abc\ndef\n");
    // Backspace with Option does nothing; Escape and paging keys change nothing but are taken.
    EXPECT_TRUE(tap(OF_KEY_BACKSPACE, GLFW_KEY_BACKSPACE, GLFW_MOD_ALT));
    EXPECT_TRUE(tap(OF_KEY_ESC, GLFW_KEY_ESCAPE));
    EXPECT_TRUE(tap(OF_KEY_PAGE_DOWN, GLFW_KEY_PAGE_DOWN));
    EXPECT_EQ(a.getText(), "abc\ndef\n");
    // Other Command keys pass on to the application.
    EXPECT_FALSE(command('q'));
}

TEST_F(TextAreaTest, CaretGeometryWithFixedAdvances) {
    kui::TextArea& a = make("abc");
    // The advance is ten zeros' width divided by ten, so with the monospaced font each caret step
    // is one advance.
    const float adv = advance();
    const ofRectangle r = kui::Helpers::alignBox(&a, a.boundingBox.width, a.boundingBox.height, a.horizontalAlign,
                                                 a.verticalAlign);
    const float ox = r.x - a.boundingBox.x, oy = r.y - a.boundingBox.y;
    const float h = a.lines[0].height;
    for (int i = 0; i <= 3; ++i) {
        SCOPED_TRACE(i);
        const ofRectangle c = a.getEditorCursorForIndex(i).rect;
        // Caret i sits i advances to the right of the aligned text origin.
        EXPECT_NEAR(c.x, ox + i * adv, 1e-3);
        EXPECT_NEAR(c.y, oy - 0.9 * h, 1e-3);  // the end shares the band of the others
        EXPECT_FLOAT_EQ(c.height, h);
    }
    // Widths for the engine are caret differences.
    EXPECT_NEAR(a.layout_width_impl(0, 1), adv, 1e-3);
}

TEST_F(TextAreaTest, LongTextWrapsAndScrollsTheCaretIntoView) {
    kui::TextArea& a = make("", 200, 40);
    // Eight lines of "word word", each ended by Return, overflow the 40-high area and force
    // vertical scrolling.
    for (int i = 0; i < 8; ++i) {
        type("word word");
        tap(OF_KEY_RETURN, GLFW_KEY_ENTER);
    }
    EXPECT_GE(a.lines.size(), 8u);
    EXPECT_TRUE(a.hasScrollY);
    EXPECT_GT(a.maxScrollY, 0);
    // Moving the caret out of view starts an eased scroll towards targetY instead of jumping
    // there.
    ASSERT_TRUE(a.easingToTarget);
    EXPECT_GT(a.targetY, 0);
    // Up from the last line and back to the text start scrolls back to the top.
    advanceMillis(300);
    update();
    EXPECT_FLOAT_EQ(a.currentScrollY, a.maxScrollY);
    tap(OF_KEY_UP, GLFW_KEY_UP, GLFW_MOD_CONTROL);
    // The target for the first caret is clamped at zero, the top.
    EXPECT_FLOAT_EQ(a.targetY, std::max(0.0f, a.getEditorCursorForIndex(0).rect.y));
}

TEST_F(TextAreaTest, InsertTextAtCursorSelectsWhatWasInserted) {
    kui::TextArea& a = make("ac");
    a.onCharacterAdded.add([](unsigned int& c) { return c != 'x'; });
    a.editState->cursor = a.editState->select_start = a.editState->select_end = 1;
    // With the 'x' refused, "bxb" inserted at 1 gives "abbc"; the selection covers the two
    // inserted characters, 1 to 3, with the cursor at its end.
    a.insertTextAtCursor("bxb", true);
    EXPECT_EQ(a.getText(), "abbc");
    EXPECT_EQ(selStart(), 1);
    EXPECT_EQ(selEnd(), 3);
    EXPECT_EQ(cursor(), 3);
    // The filtered insert is taken back in one undo.
    command('z');
    EXPECT_EQ(a.getText(), "ac");
}

// A filter that reads the current text (the side panel's numeric boxes take a character only
// while the text is shorter than four bytes) must see the text with the selection already gone.
// A character typed over a selection replaces it in one step of the history:
// one undo gives back what was typed over (not an empty selection), one redo
// the typed character again.
TEST_F(TextAreaTest, UndoAfterTypingOverASelectionGivesBackTheSelectedText) {
    struct Case {
        const char* name;
        const char* text;
        int from, to;  // the selection; -1: select all with Command+A
        unsigned int typed;
        const char* replaced;
    };
    const Case cases[] = {
        {"all, with Command+A", "80", -1, -1, '3', "3"},
        {"the middle", "12.5", 1, 3, '7', "175"},
        {"backwards, to the start", "abc", 2, 0, 'x', "xc"},
        {"the end", "hello", 5, 3, '!', "hel!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kui::TextArea& a = make(c.text);
        Strings changes;
        a.onTextChange.add([&](std::string& s) { changes.push_back(s); });
        // Command+A selects to layoutCharCount; otherwise the selection is set by hand with the
        // cursor at "to", so the backwards case has select_end 0 below select_start 2.
        if (c.from < 0) {
            command('a');
        } else {
            a.editState->select_start = c.from;
            a.editState->select_end = a.editState->cursor = c.to;
        }
        typeChar(c.typed);
        EXPECT_EQ(a.getText(), c.replaced);
        command('z');
        EXPECT_EQ(a.getText(), c.text);
        command('y');
        EXPECT_EQ(a.getText(), c.replaced);
        command('z');
        EXPECT_EQ(a.getText(), c.text);
        // Each of the four steps, typing, undo, redo and undo, is told once with the full text.
        EXPECT_EQ(changes, (Strings{c.replaced, c.text, c.replaced, c.text}));
    }
}

TEST_F(TextAreaTest, ReplacingTextDeletesTheSelectionBeforeTheFilterSeesIt) {
    kui::TextArea& a = make("12.5");
    // The filter accepts only while the text is under four bytes, so a character over a full
    // selection passes only if the selection is gone before the check.
    a.onCharacterAdded.add([&a](unsigned int&) { return a.getText().size() < 4; });

    // setText replaces the whole text, also with a value of the same length.
    a.setText("12.5");
    EXPECT_EQ(a.getText(), "12.5");
    a.setText("40.0");
    EXPECT_EQ(a.getText(), "40.0");
    EXPECT_EQ(cursor(), 4);
    command('z');
    EXPECT_EQ(a.getText(), "12.5");

    // Ctrl+V over a full selection.
    command('a');
    clipboard = "7.25";
    // "7.25" goes in over the full selection; its last character is checked against "7.2", three
    // bytes, and passes.
    command('v');
    EXPECT_EQ(a.getText(), "7.25");
    command('z');
    EXPECT_EQ(a.getText(), "12.5");
    command('y');
    EXPECT_EQ(a.getText(), "7.25");

    // insertTextAtCursor over part of the text.
    a.editState->select_start = 1;
    a.editState->select_end = 3;
    // "00" replaces ".2" in "7.25", giving "7" + "00" + "5"; the selection 1 to 3 covers what was
    // inserted.
    a.insertTextAtCursor("00", true);
    EXPECT_EQ(a.getText(), "7005");
    EXPECT_EQ(selStart(), 1);
    EXPECT_EQ(selEnd(), 3);
    command('z');
    EXPECT_EQ(a.getText(), "7.25");

    // Without a selection nothing is deleted first: a full box refuses more, and the refused
    // insert leaves no step in the history.
    a.editState->cursor = a.editState->select_start = a.editState->select_end = 4;
    a.insertTextAtCursor("9", false);
    EXPECT_EQ(a.getText(), "7.25");
    EXPECT_EQ(cursor(), 4);
    // The refused insert added no step, so this undo goes past it and takes back the paste, giving
    // "12.5".
    command('z');
    EXPECT_EQ(a.getText(), "12.5");
}

TEST_F(TextAreaTest, TextHelpersCountCodepoints) {
    // The é takes two bytes and the € three, so byte and codepoint counts differ.
    kui::TextArea& a = make(u8"h\u00e9llo \u20ac");
    EXPECT_EQ(a.utf8_strlen(a.getText()), 7u);
    EXPECT_EQ(a.substr_utf8(1, 4), u8"\u00e9llo");
    // substr_utf8 takes a start and a length in codepoints; asking for 10 from 6 gets only what
    // remains, the €.
    EXPECT_EQ(a.substr_utf8(6, 10), u8"\u20ac");
    EXPECT_EQ(a.substr_utf8(2, 0), "");
    EXPECT_EQ(a.utf8_to_utf32(u8"\u20acx"), (std::vector<unsigned int>{0x20AC, 'x'}));
    // byteOffsets holds the byte start of each of the seven codepoints: the é at 1 takes two
    // bytes, so the next 'l' starts at 3.
    EXPECT_EQ(a.byteOffsets, (std::vector<size_t>{0, 1, 3, 4, 5, 6, 7}));
    a.editState->cursor = a.editState->select_start = a.editState->select_end = 2;
    // Backspace at cursor 2 removes the é as a whole codepoint, both of its bytes.
    tap(OF_KEY_BACKSPACE, GLFW_KEY_BACKSPACE);
    EXPECT_EQ(a.getText(), u8"hllo \u20ac");
}

TEST_F(TextAreaTest, AutoHeightAndNotScrollable) {
    kui::TextArea& a = make("one");
    // With autoHeight and a minHeight of 5 the area takes the text view's height, below the 40 it
    // was made with.
    a.autoHeight = 1;
    a.scrollable = false;
    a.minHeight = 5;
    // The settings take effect only with commit(), which also turns off both scroll directions.
    a.commit();
    EXPECT_FALSE(a.canScrollX);
    EXPECT_FALSE(a.canScrollY);
    EXPECT_FLOAT_EQ(a.height, a.textView->height);
    EXPECT_LT(a.height, 40);
    EXPECT_FLOAT_EQ(a.textView->width, a.width);
}

}  // namespace

namespace {

TEST_F(TextAreaTest, UndoRestoresTextTheFilterWouldNowRefuse) {
    kui::TextArea& a = make("ab");
    a.onCharacterAdded.add([](unsigned int& c) { return c >= '0' && c <= '9'; });
    a.setText("7");
    EXPECT_EQ(a.getText(), "7");
    // Undo puts back "ab" without running the filter, though the filter would refuse both letters
    // now; redo likewise restores "7".
    command('z');
    EXPECT_EQ(a.getText(), "ab");
    command('y');
    EXPECT_EQ(a.getText(), "7");
}

}  // namespace
