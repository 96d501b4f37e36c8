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
// The keys whose value in shown differs from written, in the same order.
std::vector<Setting> changedSettings(const Look& shown, const Look& written);

// What the exit hands the settings store: the keys changed since the last
// write, to be written; the others only where the file holds no value for
// them (a first start), so that a value another instance wrote meanwhile
// stays. In the order of allSettings.
struct ExitSetting {
    const char* key;
    std::string value;
    bool onlyIfMissing;
};
std::vector<ExitSetting> exitSettings(const Look& shown, const Look& written);

// Whether a frame writes the changed choices now: something changed, and the
// last write of the run (seconds ago; negative: none yet) is at least the
// spacing ago.
bool writeDue(bool changed, double sinceLastWrite);

}  // namespace look_save
