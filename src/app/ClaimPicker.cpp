/*
 * Builds the Claim menu. listClaims reads a folder's svg files, sorts them with claimOrder and
 * turns each "-w.svg" name into an option. planClaimMenu puts "None" first unless the claim is
 * required, then picks the index to select. ClaimMenuSource tells the caller whether the folder or
 * mode changed since the last build.
 */
#include "ClaimPicker.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* whiteSuffix = "-w.svg";

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

bool claimOrder(const ofFile& a, const ofFile& b) {
    const std::string na = a.getFileName();
    const std::string nb = b.getFileName();
    const bool aLeads = startsWith(na, brandClaim);
    const bool bLeads = startsWith(nb, brandClaim);
    // The brand rule only decides when exactly one name starts with the brand claim. For example,
    // "Clarity in Motion-w.svg" sorts before "A-w.svg".
    if (aLeads != bLeads && a != b) return aLeads;
    // std::string compares by unsigned char: byte order, a prefix first.
    return na < nb;
}

bool isClaimFileName(const std::string& fileName) { return endsWith(fileName, whiteSuffix); }

ClaimOption claimOptionFor(const std::string& dir, const std::string& fileName) {
    // The caller passes names that passed isClaimFileName. For example, "-Bold-Claim-w.svg" gives
    // the value dir + "/-Bold-Claim" and the label "Bold Claim".
    const std::string name = fileName.substr(0, fileName.size() - std::strlen(whiteSuffix));
    std::string label = name;
    std::replace(label.begin(), label.end(), '-', ' ');
    if (!label.empty() && label.front() == ' ') label.erase(0, 1);
    return ClaimOption{label, dir + "/" + name};
}

std::vector<ClaimOption> listClaims(const std::string& dir) {
    ofDirectory folder;
    folder.allowExt("svg");
    folder.listDir(dir);
    std::vector<ofFile> files = folder.getFiles();
    // The stable sort keeps the listing's order for names the comparison leaves equal.
    std::stable_sort(files.begin(), files.end(), claimOrder);
    std::vector<ClaimOption> claims;
    for (const ofFile& file : files) {
        const std::string fileName = file.getFileName();
        if (isClaimFileName(fileName)) claims.push_back(claimOptionFor(dir, fileName));
    }
    return claims;
}

ClaimMenuPlan planClaimMenu(int claimMode, const std::vector<ClaimOption>& claims, const std::string& preferredLabel) {
    ClaimMenuPlan plan;
    // "None" is added for every mode except 2. The claims follow in every mode, mode 0 included.
    if (claimMode != 2) plan.options.push_back(ClaimOption{"None", ""});
    const int firstClaim = int(plan.options.size());
    plan.options.insert(plan.options.end(), claims.begin(), claims.end());
    // The last option carrying the label wins, as clicking each match in turn would.
    for (int i = firstClaim; i < int(plan.options.size()); ++i) {
        if (plan.options[size_t(i)].label == preferredLabel) plan.selectIndex = i;
    }
    if (plan.selectIndex >= 0) return plan;
    if (plan.options.empty()) return plan;
    // Mode 1 with at least one claim selects index 1, the first claim. Mode 2 with no claims
    // leaves the menu empty and the index at -1.
    plan.selectIndex = (claimMode == 1 && plan.options.size() > 1) ? 1 : 0;
    return plan;
}

bool ClaimMenuSource::changeTo(const std::string& dir, int claimMode) {
    // A first call with an empty folder and mode 0 matches the initial state and returns false.
    if (dir == lastClaimDir && claimMode == lastHasClaims) return false;
    lastClaimDir = dir;
    lastHasClaims = claimMode;
    return true;
}
