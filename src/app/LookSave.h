#pragma once
// When the look's saved choices (ring size, background scale, ring position
// and its menu, ring colour) reach the settings file during a run. The exit
// writes them too, but a program that is killed, crashes or loses its power
// never gets there: so a change is written soon after it is made, and a
// slider being dragged rewrites the file about once a second, not every
// frame. Only keys whose value this run changed are written, so a choice
// made in another instance on the same file is never put back. Pure.
#include <string>
#include <utility>
#include <vector>

namespace look_save {

// Seconds between two writes of the look at the least; a change waits at
// most this long (and a frame) to be written.
constexpr double kWriteSpacing = 1.0;

// The five choices as the settings file holds them.
struct Look {
    std::string maskZoom;
    std::string logoSize;
    std::string logoVerticalPosition;
    std::string logoVertical;
    std::string logoColor;
};

using Setting = std::pair<const char*, std::string>;

// Every key of the look with its value, in the order the file gets them.
std::vector<Setting> allSettings(const Look& look);

// The look as the file held it at the start, to tell the run's changes by:
// a key whose text reads as the value shown (the same text, or the same
// number written otherwise, "1.0" for "1") counts as the shown text; one the
// file did not hold, or held with a value the window could not show (out of
// range, unknown), keeps its text from the file, so that the value shown is
// written as a change.
Look asRead(const Look& inFile, const Look& shown);

// One key for the settings store to write: outright, or only where the file
// holds no value for it (then a value another instance wrote meanwhile stays).
struct Write {
    const char* key;
    std::string value;
    bool onlyIfMissing;
};
// The keys whose value in shown differs from written, in the order of
// allSettings; one the file did not hold at all is written only where it is
// still missing.
std::vector<Write> changedWrites(const Look& shown, const Look& written);
// What the exit hands the store: the changed keys as above, every other key
// only where the file holds none (a file emptied meanwhile gets them back).
std::vector<Write> exitWrites(const Look& shown, const Look& written);

// Whether a frame writes the changed choices now: something changed, and the
// last write of the run (seconds ago; negative: none yet) is at least the
// spacing ago.
bool writeDue(bool changed, double sinceLastWrite);

}  // namespace look_save
