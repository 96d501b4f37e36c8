// The Claim menu's contents and the picker's own selection, on temporary
// folders of claim files (the picker reads names only, so the files are empty).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "ClaimPicker.h"
#include "TestWindow.h"

namespace {

void touch(const testing_support::TempDir& dir, const std::vector<std::string>& names) {
    for (const std::string& name : names) std::ofstream(dir.file(name)) << "<svg/>";
}

std::vector<std::string> labels(const std::vector<ClaimOption>& options) {
    std::vector<std::string> out;
    for (const ClaimOption& o : options) out.push_back(o.label);
    return out;
}

std::vector<std::string> values(const std::vector<ClaimOption>& options) {
    std::vector<std::string> out;
    for (const ClaimOption& o : options) out.push_back(o.value);
    return out;
}

}  // namespace

// Brand-claim names lead, each group in byte order of the whole file name
// (a blank before "-", upper case before lower case); only "-w.svg" files
// become options, whatever else the folder holds. A name of dashes gives the
// brand claim's label but is no brand-claim name.
TEST(ClaimPicker, ListsWhiteVariantsBrandClaimFirstThenByteOrder) {
    testing_support::TempDir dir;
    touch(dir, {"zeta-w.svg", "zeta-b.svg", "Alpha-w.svg", "alpha-w.svg", "alpha-beta-w.svg",
                "Clarity in Motion-w.svg", "Clarity in Motion extra-w.svg", "-leading-dash-w.svg",
                "black-only-b.svg", "upper-W.SVG", "notes-w.txt", "Clarity-in-Motion-w.svg", "plain.svg"});

    const std::vector<ClaimOption> claims = listClaims(dir.path());

    EXPECT_EQ(labels(claims),
              (std::vector<std::string>{"Clarity in Motion extra", "Clarity in Motion", "leading dash", "Alpha",
                                        "Clarity in Motion", "alpha beta", "alpha", "zeta"}));
    const std::string d = dir.path() + "/";
    EXPECT_EQ(values(claims),
              (std::vector<std::string>{d + "Clarity in Motion extra", d + "Clarity in Motion", d + "-leading-dash",
                                        d + "Alpha", d + "Clarity-in-Motion", d + "alpha-beta", d + "alpha",
                                        d + "zeta"}));
}

TEST(ClaimPicker, MissingOrEmptyFolderListsNothing) {
    testing_support::TempDir dir;
    EXPECT_TRUE(listClaims(dir.path()).empty());
    EXPECT_TRUE(listClaims(dir.file("absent")).empty());
}

// claimOrder is a strict weak order that stable_sort can rely on: an entry is
// never before itself, and the brand-claim rule only applies between two
// different entries.
TEST(ClaimPicker, ClaimOrderIsStrict) {
    testing_support::TempDir dir;
    touch(dir, {"Clarity in Motion-w.svg", "a-w.svg"});
    const ofFile brand(dir.file("Clarity in Motion-w.svg"), ofFile::Reference);
    const ofFile other(dir.file("a-w.svg"), ofFile::Reference);
    EXPECT_FALSE(claimOrder(brand, brand));
    EXPECT_FALSE(claimOrder(other, other));
    EXPECT_TRUE(claimOrder(brand, other));
    EXPECT_FALSE(claimOrder(other, brand));
}

// The picker's own selection per claim mode, with and without an option
// carrying the preferred label, and for a folder without claims.
TEST(ClaimPicker, SelectionPerClaimMode) {
    const std::vector<ClaimOption> claims = {{"First", "/c/First"}, {"Clarity in Motion", "/c/Clarity-in-Motion"},
                                             {"Third", "/c/Third"}};
    struct Row {
        const char* what;
        int mode;
        std::vector<ClaimOption> claims;
        std::string preferred;
        std::vector<std::string> labels;
        int selected;
    };
    const std::vector<Row> rows = {
        {"optional, match", 1, claims, "Clarity in Motion", {"None", "First", "Clarity in Motion", "Third"}, 2},
        {"optional, no match: first claim", 1, claims, "Gone", {"None", "First", "Clarity in Motion", "Third"}, 1},
        {"optional, empty folder: None", 1, {}, "Clarity in Motion", {"None"}, 0},
        {"required, match", 2, claims, "Third", {"First", "Clarity in Motion", "Third"}, 2},
        {"required, no match: first", 2, claims, "Gone", {"First", "Clarity in Motion", "Third"}, 0},
        {"required, empty folder: nothing", 2, {}, "Clarity in Motion", {}, -1},
        {"no claim choice: None offered", 0, claims, "Gone", {"None", "First", "Clarity in Motion", "Third"}, 0},
        {"no claim choice, match", 0, claims, "First", {"None", "First", "Clarity in Motion", "Third"}, 1},
        {"the label None is no claim's", 1, claims, "None", {"None", "First", "Clarity in Motion", "Third"}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const ClaimMenuPlan plan = planClaimMenu(row.mode, row.claims, row.preferred);
        EXPECT_EQ(labels(plan.options), row.labels);
        EXPECT_EQ(plan.selectIndex, row.selected);
        if (row.mode != 2) {
            ASSERT_FALSE(plan.options.empty());
            EXPECT_EQ(plan.options[0].value, "");
        }
    }
}

// Two files giving the same label: the later one in menu order is selected,
// as clicking each match in turn leaves it.
TEST(ClaimPicker, LastOptionWithThePreferredLabelWins) {
    const std::vector<ClaimOption> claims = {{"Same", "/c/Same"}, {"Same", "/c/-Same"}};
    EXPECT_EQ(planClaimMenu(2, claims, "Same").selectIndex, 1);
}

// The menu is rebuilt only when the folder or the claim mode changes (Ending
// and Dealership share both, so switching between them keeps the choice).
TEST(ClaimPicker, RebuildOnlyWhenFolderOrModeChanges) {
    ClaimMenuSource source;
    EXPECT_TRUE(source.changeTo("/data/claims_ending", 2));
    EXPECT_FALSE(source.changeTo("/data/claims_ending", 2));
    EXPECT_TRUE(source.changeTo("/data/claims_ending_us", 2));
    EXPECT_TRUE(source.changeTo("/data/claims_ending_us", 1));
    EXPECT_FALSE(source.changeTo("/data/claims_ending_us", 1));
    EXPECT_TRUE(source.changeTo("/data/claims_opener", 0));
}
