#pragma once
// The editing engine under the text area (stb_textedit): its state type and
// the operations the text area uses. Positions are code point indices.
#define STB_TEXTEDIT_CHARTYPE unsigned int
#define STB_TEXTEDIT_POSITIONTYPE int
#define STB_TEXTEDIT_UNDOSTATECOUNT 99
#define STB_TEXTEDIT_UNDOCHARCOUNT 999
#include <stb/stb_textedit.h>

namespace kui {

class TextArea;

namespace textedit {

// Key codes understood by the engine.
enum : int {
    kShift = 0x4000,
    kOption = 0x2000,
    kLeft = 0x8001,
    kRight = 0x8002,
    kUp = 0x8003,
    kDown = 0x8004,
    kLineStart = 0x8005,
    kLineEnd = 0x8006,
    kDelete = 0x8007,
    kBackspace = 0x8008,
    kInsert = 0x8009,
    kWordLeft = 0xA001,
    kWordRight = 0xA002,
    kTextStart = 0xA005,
    kTextEnd = 0xA006,
    kUndo = 0xA07A,
    kRedo = 0xA079,
};

void initialize(STB_TexteditState* state);
// A cursor, selection or undo key (one of the codes above, with modifier bits).
void key(TextArea* area, STB_TexteditState* state, int keyCode);
// Inserts one code point at the cursor, replacing the selection (one undoable edit);
// false when the insert callback refused it.
bool typeCharacter(TextArea* area, STB_TexteditState* state, unsigned int codepoint);
// Replaces the selection with the code points as one undoable edit. The selection is deleted
// before the insert callback filters the code points; answers how many were inserted.
int paste(TextArea* area, STB_TexteditState* state, const unsigned int* codepoints, int count);
// Deletes the selection, or without one the character after the cursor.
void cut(TextArea* area, STB_TexteditState* state);
// The character index under a point in the text area's layout coordinates.
int locate(TextArea* area, float x, float y);
// Keeps the cursor and selection within the text.
void clamp(TextArea* area, STB_TexteditState* state);

}  // namespace textedit
}  // namespace kui
