// The engine's implementation, bound to the text area's callbacks.
#include "TextEditEngine.h"

#include <cctype>
#include <cstring>

#include "TextArea.h"

namespace {

bool isSpace(unsigned int c) { return c < 128 && std::isspace(static_cast<int>(c)); }

// Punctuation that also ends a word for word moves.
bool is_cool_coding_char(unsigned int c) {
    switch (c) {
        case '!': case '#': case '&': case '(': case ')': case '+': case ',': case '-': case '.': case ':':
        case ';': case '=': case '[': case ']': case '^': case '_': case '{': case '|': case '}':
            return true;
        default: return false;
    }
}

bool isWordBoundary(kui::TextArea* area, int index) {
    if (index <= 0) return true;
    const unsigned int previous = area->codepoints[size_t(index - 1)];
    const unsigned int current = area->codepoints[size_t(index)];
    return (isSpace(previous) && !isSpace(current)) || is_cool_coding_char(current);
}

int moveWordLeft(kui::TextArea* area, int c) {
    --c;
    while (c >= 0 && !isWordBoundary(area, c)) --c;
    return c < 0 ? 0 : c;
}

int moveWordRight(kui::TextArea* area, int c) {
    const int length = int(area->codepoints.size());
    ++c;
    while (c < length && !isWordBoundary(area, c)) ++c;
    return c > length ? length : c;
}

}  // namespace

#define STB_TEXTEDIT_STRING kui::TextArea
#define STB_TEXTEDIT_STRINGLEN(obj) int((obj)->codepoints.size())
#define STB_TEXTEDIT_LAYOUTROW(r, obj, n) (obj)->layout_func_impl((r), (n))
#define STB_TEXTEDIT_GETWIDTH(obj, n, i) (obj)->layout_width_impl((n), (i))
// Characters reach the engine through typeCharacter, never as key codes.
#define STB_TEXTEDIT_KEYTOTEXT(k) (-1)
#define STB_TEXTEDIT_GETCHAR(obj, i) ((obj)->codepoints[size_t(i)])
#define STB_TEXTEDIT_NEWLINE 10u
#define STB_TEXTEDIT_DELETECHARS(obj, i, n) (obj)->delete_chars_impl((i), (n))
#define STB_TEXTEDIT_INSERTCHARS(obj, i, c, n) (obj)->insert_chars_impl((i), (c), (n))
#define STB_TEXTEDIT_K_SHIFT kui::textedit::kShift
#define STB_TEXTEDIT_K_LEFT kui::textedit::kLeft
#define STB_TEXTEDIT_K_RIGHT kui::textedit::kRight
#define STB_TEXTEDIT_K_UP kui::textedit::kUp
#define STB_TEXTEDIT_K_DOWN kui::textedit::kDown
#define STB_TEXTEDIT_K_LINESTART kui::textedit::kLineStart
#define STB_TEXTEDIT_K_LINEEND kui::textedit::kLineEnd
#define STB_TEXTEDIT_K_TEXTSTART kui::textedit::kTextStart
#define STB_TEXTEDIT_K_TEXTEND kui::textedit::kTextEnd
#define STB_TEXTEDIT_K_DELETE kui::textedit::kDelete
#define STB_TEXTEDIT_K_BACKSPACE kui::textedit::kBackspace
#define STB_TEXTEDIT_K_UNDO kui::textedit::kUndo
#define STB_TEXTEDIT_K_REDO kui::textedit::kRedo
#define STB_TEXTEDIT_K_INSERT kui::textedit::kInsert
#define STB_TEXTEDIT_K_WORDLEFT kui::textedit::kWordLeft
#define STB_TEXTEDIT_K_WORDRIGHT kui::textedit::kWordRight
// Never sent: paging keys do nothing in the text area.
#define STB_TEXTEDIT_K_PGUP 0x10001
#define STB_TEXTEDIT_K_PGDOWN 0x10002
#define STB_TEXTEDIT_MOVEWORDLEFT moveWordLeft
#define STB_TEXTEDIT_MOVEWORDRIGHT moveWordRight
#define STB_TEXTEDIT_IMPLEMENTATION

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include <stb/stb_textedit.h>
#pragma GCC diagnostic pop

namespace kui {
namespace textedit {

void initialize(STB_TexteditState* state) { stb_textedit_initialize_state(state, 0); }

void key(TextArea* area, STB_TexteditState* state, int keyCode) { stb_textedit_key(area, state, keyCode); }

bool typeCharacter(TextArea* area, STB_TexteditState* state, unsigned int codepoint) {
    // Typed over a selection, the character replaces it as one edit of the
    // history, so one undo gives back the text that was typed over.
    if (STB_TEXT_HAS_SELECTION(state)) return paste(area, state, &codepoint, 1) > 0;
    // The engine's own typing path, without reading the code point as a key code.
    stb_textedit_clamp(area, state);
    if (!area->insert_chars_impl(state->cursor, &codepoint, 1)) return false;
    stb_text_makeundo_insert(state, state->cursor, 1);
    ++state->cursor;
    state->has_preferred_x = 0;
    return true;
}

int paste(TextArea* area, STB_TexteditState* state, const unsigned int* codepoints, int count) {
    stb_textedit_clamp(area, state);
    count = count < 0 ? 0 : count;
    // The selection goes before any character is offered to the filter, so the filter judges
    // the text the paste lands in. Deletion and insertion share one record of the history, so
    // one undo brings the old text back.
    StbUndoRecord* record = nullptr;
    if (STB_TEXT_HAS_SELECTION(state)) {
        stb_textedit_sortselection(state);
        const int where = state->select_start;
        const int removed = state->select_end - where;
        unsigned int* saved = stb_text_createundo(&state->undostate, where, removed, count);
        if (saved) {
            for (int i = 0; i < removed; ++i) saved[i] = STB_TEXTEDIT_GETCHAR(area, where + i);
            record = &state->undostate.undo_rec[state->undostate.undo_point - 1];
        }
        area->delete_chars_impl(where, removed);
        state->select_end = state->select_start = state->cursor = where;
    }
    const int where = state->cursor;
    const int inserted = count > 0 ? area->insert_chars_impl(where, codepoints, count) : 0;
    // The filter may have refused some characters: the record undoes only what went in.
    if (record) record->delete_length = inserted;
    else if (inserted > 0) stb_text_makeundo_insert(state, where, inserted);
    state->cursor = where + inserted;
    state->has_preferred_x = 0;
    return inserted;
}

void cut(TextArea* area, STB_TexteditState* state) { stb_textedit_key(area, state, kDelete); }

int locate(TextArea* area, float x, float y) { return stb_text_locate_coord(area, x, y); }

void clamp(TextArea* area, STB_TexteditState* state) { stb_textedit_clamp(area, state); }

}  // namespace textedit
}  // namespace kui
