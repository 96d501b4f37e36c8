#include <gtest/gtest.h>

#include <string>

#include "Easing.h"

namespace {

struct EasingCase {
    int transition;
    const char* name;
    float midIn, midOut;  // fraction of the change reached at half time
};

// Every in-out equation is symmetric and passes the half-way value at d / 2.
const EasingCase kCases[] = {
    {tween::LINEAR, "Linear", 0.5f, 0.5f},
    {tween::SINE, "Sine", 0.29289322f, 0.70710677f},
    {tween::QUINT, "Quint", 0.03125f, 0.96875f},
    {tween::QUART, "Quart", 0.0625f, 0.9375f},
    {tween::QUAD, "Quad", 0.25f, 0.75f},
    {tween::EXPO, "Expo", 0.03125f, 0.96875f},
    {tween::ELASTIC, "Elastic", -0.015625f, 1.015625f},
    {tween::CUBIC, "Cubic", 0.125f, 0.875f},
    {tween::CIRC, "Circ", 0.13397461f, 0.8660254f},
    {tween::BOUNCE, "Bounce", 0.234375f, 0.765625f},
    {tween::BACK, "Back", -0.0876975f, 1.0876975f},
};

TEST(Easing, EveryClassAndEquationAtBothEndsAndTheMiddle) {
    const float b = 10, c = 20, d = 2;
    for (const EasingCase& k : kCases) {
        SCOPED_TRACE(k.name);
        tween::Easing* e = tween::easingFor(k.transition);
        ASSERT_NE(e, nullptr);
        EXPECT_NEAR(e->easeIn(0, b, c, d), b, 1e-4);
        EXPECT_NEAR(e->easeOut(0, b, c, d), b, 1e-4);
        EXPECT_NEAR(e->easeInOut(0, b, c, d), b, 1e-4);
        EXPECT_NEAR(e->easeIn(d, b, c, d), b + c, 1e-4);
        EXPECT_NEAR(e->easeOut(d, b, c, d), b + c, 1e-4);
        EXPECT_NEAR(e->easeInOut(d, b, c, d), b + c, 1e-4);
        EXPECT_NEAR(e->easeIn(d / 2, b, c, d), b + c * k.midIn, 1e-4);
        EXPECT_NEAR(e->easeOut(d / 2, b, c, d), b + c * k.midOut, 1e-4);
        EXPECT_NEAR(e->easeInOut(d / 2, b, c, d), b + c / 2, 1e-4);
    }
}

TEST(Easing, ExactEndsWhereTheEquationsSpecialCaseThem) {
    const float b = 3, c = 7, d = 1.5f;
    tween::Expo expo;
    tween::Elastic elastic;
    EXPECT_EQ(expo.easeIn(0, b, c, d), b);
    EXPECT_EQ(expo.easeOut(d, b, c, d), b + c);
    EXPECT_EQ(expo.easeInOut(0, b, c, d), b);
    EXPECT_EQ(expo.easeInOut(d, b, c, d), b + c);
    EXPECT_EQ(elastic.easeIn(0, b, c, d), b);
    EXPECT_EQ(elastic.easeOut(d, b, c, d), b + c);
    EXPECT_EQ(elastic.easeInOut(d, b, c, d), b + c);
}

TEST(Easing, InOutHalvesMeetSmoothly) {
    const float b = 0, c = 100, d = 1, h = 1e-3f;
    tween::Back back;
    tween::Circ circ;
    const float slopeBefore = (back.easeInOut(0.5f, b, c, d) - back.easeInOut(0.5f - h, b, c, d)) / h;
    const float slopeAfter = (back.easeInOut(0.5f + h, b, c, d) - back.easeInOut(0.5f, b, c, d)) / h;
    EXPECT_NEAR(slopeBefore, slopeAfter, 0.02f * slopeAfter);
    // Circ is vertical at the join: close in value, from both sides.
    EXPECT_NEAR(circ.easeInOut(0.5f - 1e-6f, b, c, d), b + c / 2, 0.5f);
    EXPECT_NEAR(circ.easeInOut(0.5f + 1e-6f, b, c, d), b + c / 2, 0.5f);
}

TEST(Easing, OvershootingClassesLeaveTheRangeInBetween) {
    tween::Back back;
    tween::Elastic elastic;
    EXPECT_LT(back.easeIn(0.2f, 0, 1, 1), 0.0f);
    EXPECT_GT(back.easeOut(0.8f, 0, 1, 1), 1.0f);
    float lowest = 0;
    for (int i = 1; i < 100; ++i) lowest = std::min(lowest, elastic.easeIn(i / 100.0f, 0, 1, 1));
    EXPECT_LT(lowest, 0.0f);
}

TEST(Easing, TableOutsideTheElevenClassesIsEmpty) {
    EXPECT_EQ(tween::easingFor(-1), nullptr);
    EXPECT_EQ(tween::easingFor(11), nullptr);
    EXPECT_EQ(tween::easingFor(9), tween::easingFor(9));
}

}  // namespace
