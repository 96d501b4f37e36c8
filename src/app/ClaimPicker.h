#pragma once
// What the Claim menu offers for an animation type's claim folder, in which
// order, and which option the picker selects by itself.
//
// A claim is a pair of SVG files "<name>-w.svg" / "<name>-b.svg"; the menu
// lists the "-w.svg" ones only. The option's value is the folder, "/" and
// <name> (the renderer adds the colour suffix); its label is <name> with every
// "-" as a blank and one leading blank dropped. Files whose names begin with
// the brand claim come first, the rest in byte order of their names.
//
// On a rebuild the picker selects the option carrying the preferred label
// (the caller's: the user's last pick); else, for an optional claim, the first
// claim after "None"; else the first option. Pure functions and a small
// record; no views, no settings.
#include <string>
#include <vector>

#include "ofFileUtils.h"

// The brand claim: default of the saved choice, and the names listed first.
inline constexpr const char* brandClaim = "Clarity in Motion";

// Strict less-than for std::stable_sort over a claim folder's files.
bool claimOrder(const ofFile& a, const ofFile& b);

struct ClaimOption {
    std::string label;
    std::string value;
};

// True for a white-rings claim file name ("…-w.svg", exact and case-sensitive).
bool isClaimFileName(const std::string& fileName);
// The option for one claim file of dir.
ClaimOption claimOptionFor(const std::string& dir, const std::string& fileName);
// The folder's claims in menu order; none for a missing or empty folder.
std::vector<ClaimOption> listClaims(const std::string& dir);

// The menu for a claim mode (0 none, 1 optional, 2 required) and which option
// the picker selects (-1: none, the menu is empty).
struct ClaimMenuPlan {
    std::vector<ClaimOption> options;
    int selectIndex = -1;
};
ClaimMenuPlan planClaimMenu(int claimMode, const std::vector<ClaimOption>& claims, const std::string& preferredLabel);

// What the menu was built from; it is rebuilt only when this changes.
class ClaimMenuSource {
public:
    // True (and remembers the pair) when dir or mode differ from the last build.
    bool changeTo(const std::string& dir, int claimMode);

private:
    std::string lastClaimDir;
    int lastHasClaims = 0;
};
