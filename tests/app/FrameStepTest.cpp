#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "FrameStep.h"

TEST(FrameStep, MovesOneFrameInWholeMillisecondsOrNotAtAll) {
    struct Case {
        int64_t position;
        double fps;
        int direction;
        std::optional<int64_t> target;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {1000, 25, 1, 1040},    {1000, 25, -1, 960},   {1000, 29.97, 1, 1033},  {1000, 29.97, -1, 966},
        {0, 25, -1, -40},  // the player clamps to the footage
        {1000, 0, 1, std::nullopt},     {1000, -25, 1, std::nullopt}, {1000, std::nan(""), 1, std::nullopt},
        {1000, inf, 1, std::nullopt},   {1000, 0, -1, std::nullopt},
    };
    const int64_t farEnd = 60000;  // the last picture well after every position here
    for (const Case& c : cases) {
        EXPECT_EQ(frameStepTarget(c.position, c.fps, c.direction, farEnd), c.target) << c.fps << " " << c.direction;
    }
}

// 750 pictures at 25 fps last 30 s; the last one starts at 29.96 s. Steps
// forward stop there, and the step back from there, or from the timeline's
// end, reaches the picture before it.
TEST(FrameStep, StopsAtTheLastPictureAndStepsBackFromIt) {
    struct Case {
        const char* what;
        int64_t position;
        double fps;
        int direction;
        int64_t lastPicture;
        int64_t target;
    };
    const Case cases[] = {
        {"to the last picture", 29920, 25, 1, 29960, 29960},
        {"past the last picture", 29960, 25, 1, 29960, 29960},
        {"back from the last picture", 29960, 25, -1, 29960, 29920},
        {"back from the timeline's end", 30000, 25, -1, 29960, 29920},
        {"forward from the timeline's end", 30000, 25, 1, 29960, 29960},
        {"back from within the last picture", 29990, 25, -1, 29960, 29920},
        // 29.97 fps: the last of 900 pictures starts at 30.0 s - 33.37 ms.
        {"past the last picture at 29.97", 29997, 29.97, 1, 29997, 29997},
        {"back from the last picture at 29.97", 29997, 29.97, -1, 29997, 29963},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frameStepTarget(c.position, c.fps, c.direction, c.lastPicture), c.target) << c.what;
    }
}
