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
    for (const Case& c : cases) {
        EXPECT_EQ(frameStepTarget(c.position, c.fps, c.direction), c.target) << c.fps << " " << c.direction;
    }
}
