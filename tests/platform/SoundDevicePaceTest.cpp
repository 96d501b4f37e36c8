// When a device that has just started asks for blocks at its own pace, from
// the times its blocks are asked for (10 ms blocks).
#include <gtest/gtest.h>

#include <vector>

#include "ofSoundDevicePace.h"

TEST(SoundDevicePace, TellsTheRunThatFillsTheBuffersFromTheDevicesOwnPace) {
    struct Case {
        const char* what;
        std::vector<double> times;  // s
        int firstAtPace;            // the block (from 0) first at its pace; -1: none
    };
    const Case cases[] = {
        {"a block every 10 ms from the start", {0, .01, .02, .03, .04, .05}, 4},
        {"four blocks at once, then none for a second (a sound server just up)",
         {0, 0, 0, 0, 1.0, 1.01, 1.02}, 4},
        {"two blocks at each wake-up", {0, 0, .02, .02, .04, .04, .06, .06}, 4},
        {"eight blocks at once, one of them late, then a second's pause",
         {0, 0, 0, .025, .025, .025, .025, .025, 1.0, 1.01}, 8},
        {"buffers filled three blocks at a time, 6 ms apart, then a second's pause",
         {0, 0, 0, .006, .006, .006, .012, .012, .012, 1.0, 1.01}, 9},
        {"blocks as fast as they can be made (a lost server's client)", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, -1},
        {"blocks at four times the rate", {0, .0025, .005, .0075, .01, .0125, .015, .0175}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ofSoundDevicePace pace(0.01);
        int first = -1;
        for (int i = 0; i < int(c.times.size()); ++i) {
            if (pace.onBlock(c.times[size_t(i)]) && first < 0) first = i;
        }
        EXPECT_EQ(first, c.firstAtPace);
    }
}
