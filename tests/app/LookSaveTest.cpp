#include <gtest/gtest.h>

#include "LookSave.h"

// A change is written at once after a quiet second, and at most about once a
// second while it goes on (a dragged slider); nothing unchanged is written.
TEST(LookSave, WritesAChangeAtOnceAndThenAtMostOnceASecond) {
    struct Case {
        bool changed;
        double sinceLastWrite;
        bool writes;
    };
    const Case cases[] = {
        {true, -1, true},     // the first change of the run
        {false, -1, false},   // nothing changed since the start
        {true, 0, false},     // changed again in the frame after a write
        {true, 0.5, false},   // a slider still being dragged
        {true, 0.99, false},
        {true, 1.0, true},    // a second after the last write
        {true, 30, true},     // a change after a long quiet time
        {false, 30, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(look_save::writeDue(c.changed, c.sinceLastWrite), c.writes)
            << "changed " << c.changed << ", " << c.sinceLastWrite << " s after the last write";
    }
}

// Only the keys whose text changed are written, in the file's order; the exit
// writes all five with their keys as the settings file names them.
TEST(LookSave, WritesOnlyTheChangedKeysInTheFilesOrder) {
    const look_save::Look before{"1", "0.5", "0.5", "middle", "black"};
    const auto keysOf = [](const std::vector<look_save::Write>& writes) {
        std::string keys;
        for (const auto& w : writes) keys += std::string(w.key) + "=" + w.value + "\n";
        return keys;
    };
    struct Case {
        look_save::Look shown;
        const char* written;
    };
    const Case cases[] = {
        {before, ""},
        {{"1", "0.8", "0.5", "middle", "black"}, "logo_size=0.8\n"},
        {{"0.9", "0.5", "0.5", "middle", "grey"}, "mask_zoom=0.9\nlogo_color=grey\n"},
        {{"1", "0.5", "0.25", "bottom", "black"}, "logo_vertical_position=0.25\nlogo_vertical=bottom\n"},
        // A menu with nothing selected shows an empty value, which is a change too.
        {{"1", "0.5", "0.5", "", "black"}, "logo_vertical=\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keysOf(look_save::changedWrites(c.shown, before)), c.written);
    }
    EXPECT_EQ(keysOf(look_save::exitWrites(before, before)),
              "mask_zoom=1\nlogo_size=0.5\nlogo_vertical_position=0.5\nlogo_vertical=middle\nlogo_color=black\n");
}

// A change is written outright, a key the file did not hold only where it is
// still missing; the exit hands over every key, those it did not change only
// where missing, so that a value another instance wrote meanwhile stays.
TEST(LookSave, ChangedKeysAreWrittenOutrightAndTheOthersOnlyWhereMissing) {
    const look_save::Look written{"1", "0.5", "0.5", "middle", "black"};
    const auto planOf = [](const std::vector<look_save::Write>& writes) {
        std::string plan;
        for (const auto& w : writes) plan += std::string(w.key) + (w.onlyIfMissing ? "?=" : "=") + w.value + "\n";
        return plan;
    };
    struct Case {
        look_save::Look written;
        look_save::Look shown;
        const char* changed;
        const char* atExit;
    };
    const look_save::Look firstStart{"", "", "", "", ""};
    const Case cases[] = {
        {written, written, "",
         "mask_zoom?=1\nlogo_size?=0.5\nlogo_vertical_position?=0.5\nlogo_vertical?=middle\nlogo_color?=black\n"},
        {written, {"1", "0.44", "0.5", "middle", "black"}, "logo_size=0.44\n",
         "mask_zoom?=1\nlogo_size=0.44\nlogo_vertical_position?=0.5\nlogo_vertical?=middle\nlogo_color?=black\n"},
        {written, {"1.5", "0.5", "0.5", "top", "grey"}, "mask_zoom=1.5\nlogo_vertical=top\nlogo_color=grey\n",
         "mask_zoom=1.5\nlogo_size?=0.5\nlogo_vertical_position?=0.5\nlogo_vertical=top\nlogo_color=grey\n"},
        // A first start: nothing in the file, every key only where still missing.
        {firstStart, written,
         "mask_zoom?=1\nlogo_size?=0.5\nlogo_vertical_position?=0.5\nlogo_vertical?=middle\nlogo_color?=black\n",
         "mask_zoom?=1\nlogo_size?=0.5\nlogo_vertical_position?=0.5\nlogo_vertical?=middle\nlogo_color?=black\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(planOf(look_save::changedWrites(c.shown, c.written)), c.changed);
        EXPECT_EQ(planOf(look_save::exitWrites(c.shown, c.written)), c.atExit);
    }
}

// The look as the file held it at the start: a key that reads as the value
// shown counts as unchanged, one missing, out of range or unknown keeps the
// file's text, so the value shown is written.
TEST(LookSave, AKeyReadAsTheValueShownIsUnchangedAnythingElseIsAChange) {
    struct Case {
        look_save::Look inFile;
        look_save::Look shown;
        look_save::Look asRead;
    };
    const look_save::Look shown{"1", "0.5", "0.25", "middle", "black"};
    const Case cases[] = {
        {shown, shown, shown},
        {{"1.0", "0.50", "2.5e-1", "middle", "black"}, shown, shown},
        {{"", "", "", "", ""}, shown, {"", "", "", "", ""}},
        {{"-3", "2", "0.25x", "sideways", "purple"}, shown, {"-3", "2", "0.25x", "sideways", "purple"}},
        {{"1", "0.5", "0.25", "Middle", "black"}, shown, {"1", "0.5", "0.25", "Middle", "black"}},
    };
    const auto text = [](const look_save::Look& l) {
        return l.maskZoom + "|" + l.logoSize + "|" + l.logoVerticalPosition + "|" + l.logoVertical + "|" + l.logoColor;
    };
    for (const Case& c : cases) EXPECT_EQ(text(look_save::asRead(c.inFile, c.shown)), text(c.asRead)) << text(c.inFile);
}
