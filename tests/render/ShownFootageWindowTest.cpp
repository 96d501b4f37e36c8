// Where a render's window lies on footage as the preview showed it: an end
// shown exactly bounds the render; a guessed end bounds nothing.
#include <gtest/gtest.h>

#include "ShownFootageWindow.h"

namespace {

TEST(ShownFootageWindow, AnExactEndBoundsTheRenderAndAGuessNeverDoes) {
    struct Case {
        const char* name;
        double start, end, shown;
        bool exact;
        double windowStart, windowEnd, askedEnd, progressEnd;
    };
    // 25 fps; the footage as opened by the render is 36 s long (its own guess).
    const double opened = 36.0;
    const Case cases[] = {
        {"whole, nothing shown", -1, -1, -1, false, -1, -1, opened, -1},
        {"window, nothing shown", 4.0, 9.0, -1, false, 4.0, 9.0, 9.0, 9.0},
        // A recording grown since: the render takes what was shown.
        {"whole, shown exactly", -1, -1, 2.0, true, 0.0, 1.98, 2.0, 1.98},
        {"window past the end shown exactly", 0.96, 3.0, 2.0, true, 0.96, 1.98, 2.0, 1.98},
        {"window inside the end shown exactly", 0.5, 1.5, 2.0, true, 0.5, 1.5, 1.5, 1.5},
        // The end of a large raw stream guessed at load.
        {"whole, shown as a guess", -1, -1, 15.87, false, -1, -1, opened, -1},
        {"window to the guessed end", 10.83, 15.87, 15.87, false, 10.83, kFileEnd, 15.87, 15.87},
        {"window within half a picture of it", 10.8, 15.86, 15.87, false, 10.8, kFileEnd, 15.86, 15.87},
        {"window short of the guess", 2.0, 7.0, 15.87, false, 2.0, 7.0, 7.0, 7.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ShownFootageWindow w = windowOnShownFootage(c.start, c.end, opened, c.shown, c.exact, 25);
        EXPECT_NEAR(w.start, c.windowStart, 1e-9);
        EXPECT_NEAR(w.end, c.windowEnd, 1e-9);
        EXPECT_NEAR(w.askedEnd, c.askedEnd, 1e-9);
        EXPECT_NEAR(w.progressEnd, c.progressEnd, 1e-9);
    }
}

}  // namespace
