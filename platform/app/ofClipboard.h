#pragma once
// Reading the X display's CLIPBOARD selection with a deadline.
//
// On X the clipboard's text lives in the program that copied it: a reader
// asks that owner and waits for its answer. An owner that hangs or dies while
// asked never answers, and a reader that waits without a limit (GLFW's own
// getter does) holds the program for good, deaf to the window's close and to
// termination signals. Here the whole conversation (the UTF-8 request, the
// Latin-1 fallback and a transfer in parts) gets one deadline; a termination
// signal, or the loss of the display, ends the wait at once; the owner's
// window closing ends it as soon as the server says so.
//
// The conversation runs on a connection of its own, opened for the read and
// closed after it: no event the window's toolkit is waiting for is taken from
// its queue. When this program itself holds the clipboard (the toolkit's
// hidden window answers for it, but only from the event loop that is busy
// with this very read), the text it wrote is answered without asking.
//
// A failed read is logged once per kind of failure in the program's run.
#include <chrono>
#include <string>

struct _XDisplay;

// How long an owner is given to answer, all of it, in the running program.
constexpr std::chrono::milliseconds ofClipboardPatience{1000};
// More text than this in the clipboard is refused: it is not read into memory.
constexpr size_t ofClipboardMaxBytes = size_t(16) << 20;

// What this program last put on the clipboard and the window that owns the
// selection for it (0: the program has not written to it).
struct ofClipboardWrite {
    unsigned long owner = 0;
    std::string text;
};

enum class ofClipboardOutcome {
    text,           // the owner answered (also with an empty text); or the text is the program's own
    noText,         // nobody owns the clipboard, or its owner offers no text
    timedOut,       // the owner did not answer in time
    ownerGone,      // the owner's window closed before it answered
    tooLarge,       // more than ofClipboardMaxBytes
    exitPending,    // the program was told to end meanwhile
    noConnection,   // the display could not be reached
};

struct ofClipboardReading {
    ofClipboardOutcome outcome = ofClipboardOutcome::noText;
    std::string text;  // UTF-8 as the owner gave it (Latin-1 converted); empty unless outcome is text

    // Whether the clipboard was read: an empty clipboard counts, a failed read does not.
    bool read() const { return outcome == ofClipboardOutcome::text || outcome == ofClipboardOutcome::noText; }
};

// Call right after the toolkit made the program the clipboard's owner on
// display (the window's connection) with text: records which window owns it.
ofClipboardWrite ofNoteClipboardWrite(_XDisplay* display, const std::string& text);

// Reads the clipboard of display (the window's connection; only its name and
// the selection's owner are taken from it). Returns within patience, at once
// when the program is told to end.
ofClipboardReading ofReadClipboard(_XDisplay* display, const ofClipboardWrite& ownWrite,
                                   std::chrono::milliseconds patience = ofClipboardPatience);
