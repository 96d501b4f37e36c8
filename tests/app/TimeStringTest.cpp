// The transport bar's time text: frame numbers for Short Version, minutes,
// seconds and hundredths for every other type.
#include <gtest/gtest.h>

#include "ofApp.h"

namespace {

TEST(TimeString, FramesForShortVersionMinutesSecondsHundredthsOtherwise) {
    using T = VelmarLogoRenderer::Type;
    struct Case {
        T type;
        double seconds;
        double fps;
        const char* text;
    };
    const Case cases[] = {
        {T::ShortClip, 1.0, 30, "000030"},
        {T::ShortClip, 0, 25, "000000"},
        {T::ShortClip, 2.999, 25, "000074"},  // frames are truncated
        {T::ShortClip, -1.0, 30, "000030"},   // the sign is the caller's
        {T::Ending, 65.4, 25, "01:05:40"},
        {T::Opener, 0.019, 25, "00:00:01"},
        {T::Dealership, 59.999, 25, "00:59:99"},
        {T::Ending, -65.4, 25, "01:05:40"},
        {T::Ending, 3600, 25, "00:00:00"},  // hours are not shown
        {T::EndingUS, 3725.5, 25, "02:05:50"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(timestring(c.type, c.seconds, c.fps), c.text) << c.type << " " << c.seconds;
    }
}

}  // namespace
