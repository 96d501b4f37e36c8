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
    using Settings = std::vector<look_save::Setting>;
    const auto keysOf = [](const Settings& settings) {
        std::string keys;
        for (const auto& s : settings) keys += std::string(s.first) + "=" + s.second + "\n";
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
        EXPECT_EQ(keysOf(look_save::changedSettings(c.shown, before)), c.written);
    }
    EXPECT_EQ(keysOf(look_save::allSettings(before)),
              "mask_zoom=1\nlogo_size=0.5\nlogo_vertical_position=0.5\nlogo_vertical=middle\nlogo_color=black\n");
}

// The exit writes what changed since the last write; every other key only
// where the file has none (a first start), so that a value another instance
// wrote meanwhile stays.
TEST(LookSave, TheExitWritesTheChangedKeysAndTheOthersOnlyWhereMissing) {
    const look_save::Look written{"1", "0.5", "0.5", "middle", "black"};
    const auto planOf = [&](const look_save::Look& shown) {
        std::string plan;
        for (const auto& s : look_save::exitSettings(shown, written))
            plan += std::string(s.key) + (s.onlyIfMissing ? "?=" : "=") + s.value + "\n";
        return plan;
    };
    struct Case {
        look_save::Look shown;
        const char* plan;
    };
    const Case cases[] = {
        {written,
         "mask_zoom?=1\nlogo_size?=0.5\nlogo_vertical_position?=0.5\nlogo_vertical?=middle\nlogo_color?=black\n"},
        {{"1", "0.44", "0.5", "middle", "black"},
         "mask_zoom?=1\nlogo_size=0.44\nlogo_vertical_position?=0.5\nlogo_vertical?=middle\nlogo_color?=black\n"},
        {{"1.5", "0.5", "0.5", "top", "grey"},
         "mask_zoom=1.5\nlogo_size?=0.5\nlogo_vertical_position?=0.5\nlogo_vertical=top\nlogo_color=grey\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(planOf(c.shown), c.plan);
}
