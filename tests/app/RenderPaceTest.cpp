#include <gtest/gtest.h>

#include "RenderPace.h"

// Pictures at least four times a second while frames keep their period of
// a thirtieth of a second: every eighth frame, and the first one at once.
TEST(RenderPace, ShowsThePictureSoThatTheProgressMovesFourTimesASecond) {
    struct Case {
        double since, period;
        bool shows;
    };
    const double frame = 1.0 / 30;
    const Case cases[] = {
        {-1, frame, true},          // no picture yet: the dialog's progress screen at once
        {0, frame, false},          // the frame right after a picture
        {frame, frame, false},      // the next frame still comes within a quarter of a second
        {0.1, frame, false},        // ten times a second is more than the progress needs
        {0.2, frame, false},
        {0.22, frame, true},        // the next one would come after it
        {0.25, frame, true},        {0.5, frame, true},  // a late frame shows at once
        {0.2, 0.06, true},          // a slower loop shows more of its frames
        {0.2, 0.04, false},
        {0, 0.3, true},             // a loop slower than the interval shows every frame
    };
    for (const Case& c : cases) {
        EXPECT_EQ(render_pace::showsPicture(c.since, c.period), c.shows) << c.since << " " << c.period;
    }
}

// A shown picture is drawn whole while whole pictures are owed after a
// change, else only its progress part; a frame that shows none keeps it.
TEST(RenderPace, DrawsTheWholePictureOnlyWhileOwedAfterAChange) {
    using render_pace::Picture;
    struct Case {
        double since;
        int owed;
        Picture picture;
    };
    const double frame = 1.0 / 30;
    const Case cases[] = {
        {-1, 3, Picture::whole},  {0.3, 1, Picture::whole},    {0.3, 0, Picture::progress},
        {-1, 0, Picture::progress}, {0.01, 3, Picture::keep},  {0.01, 0, Picture::keep},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(render_pace::framePicture(c.since, frame, c.owed), c.picture) << c.since << " " << c.owed;
    }
}

// Steps until the frame is due, at least one, never more than a twentieth of
// a second of them (so input is polled again soon), one alone without a deadline.
TEST(RenderPace, TakesStepsUntilTheFrameIsDueAtLeastOneAndNonePastTheCap) {
    struct Case {
        int steps;
        double spent, left;
        bool another;
    };
    const Case cases[] = {
        {0, 0, 0, true},       // the first step even without a deadline
        {0, 0, 0.03, true},    {0, 0.2, 0, true},   // or when the frame is already late
        {1, 0.002, 0, false},  // an unpaced loop: one step a frame
        {1, 0.002, 0.03, true}, {40, 0.03, 0.003, true},
        {12, 0.033, 0, false},  // the frame is due
        {3, 0.049, 0.5, true},  // a slow frame rate leaves more time, but the cap holds
        {4, 0.05, 0.5, false},  {4, 0.08, 0.5, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(render_pace::takesAnotherStep(c.steps, c.spent, c.left), c.another)
            << c.steps << " " << c.spent << " " << c.left;
    }
}
