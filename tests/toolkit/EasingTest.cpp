/*
 * Checks the tween easing classes for each of the eleven transition ids against Penner's
 * equations, with start b, change c and duration d chosen so every expected value is b + c times a
 * fraction of the change. Each class is reached through easingFor and tested at both ends, at half
 * time and at a quarter and three quarters of the time. Further tests cover the ends that Expo and
 * Elastic compute exactly, how smoothly the in-out halves join, the overshoot of Back and Elastic,
 * and lookups outside the table.
 */
#include <gtest/gtest.h>

#include <string>

#include "Easing.h"

namespace {

// For example Quad's in-form at half time gives (1/2)^2 = 0.25, so with b = 10 and c = 20 the
// value expected is 15; Sine's in-form gives 1 - cos(pi/4), about 0.2929.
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
        // An ASSERT failure returns from the whole test, so later classes go unchecked.
        ASSERT_NE(e, nullptr);
        EXPECT_NEAR(e->easeIn(0, b, c, d), b, 1e-4);
        EXPECT_NEAR(e->easeOut(0, b, c, d), b, 1e-4);
        EXPECT_NEAR(e->easeInOut(0, b, c, d), b, 1e-4);
        EXPECT_NEAR(e->easeIn(d, b, c, d), b + c, 1e-4);
        EXPECT_NEAR(e->easeOut(d, b, c, d), b + c, 1e-4);
        EXPECT_NEAR(e->easeInOut(d, b, c, d), b + c, 1e-4);
        EXPECT_NEAR(e->easeIn(d / 2, b, c, d), b + c * k.midIn, 1e-4);
        EXPECT_NEAR(e->easeOut(d / 2, b, c, d), b + c * k.midOut, 1e-4);
        // For every class the in-out form passes b + c / 2 = 20 at t = 1.
        EXPECT_NEAR(e->easeInOut(d / 2, b, c, d), b + c / 2, 1e-4);
    }
}

// Penner's equations at a quarter and three quarters of the time, where the
// in, out and in-out forms all differ (in-out runs the in-form over the first
// half and the out-form over the second). Fractions of the change, in the
// order in(d/4), in(3d/4), out(d/4), out(3d/4), in-out(d/4), in-out(3d/4).
struct QuarterCase {
    int transition;
    const char* name;
    float fraction[6];
};

// Quad as a worked row: in(d/4) = (1/4)^2 = 0.0625; in-out(d/4) runs the in-form over the half at
// double speed, (c/2) * (2 * 1/4)^2, a fraction of 0.125.
const QuarterCase kQuarterCases[] = {
    {tween::LINEAR, "Linear", {0.25f, 0.75f, 0.25f, 0.75f, 0.25f, 0.75f}},
    {tween::SINE, "Sine", {0.07612047f, 0.6173166f, 0.3826834f, 0.9238795f, 0.1464466f, 0.8535534f}},
    {tween::QUINT, "Quint", {0.0009765625f, 0.2373047f, 0.7626953f, 0.9990234f, 0.015625f, 0.984375f}},
    {tween::QUART, "Quart", {0.00390625f, 0.3164062f, 0.6835938f, 0.9960938f, 0.03125f, 0.96875f}},
    {tween::QUAD, "Quad", {0.0625f, 0.5625f, 0.4375f, 0.9375f, 0.125f, 0.875f}},
    {tween::EXPO, "Expo", {0.005524272f, 0.1767767f, 0.8232233f, 0.9944757f, 0.015625f, 0.984375f}},
    {tween::ELASTIC, "Elastic", {-0.005524272f, 0.08838835f, 0.9116117f, 1.005524f, 0.01196944f, 0.9880306f}},
    {tween::CUBIC, "Cubic", {0.015625f, 0.421875f, 0.578125f, 0.984375f, 0.0625f, 0.9375f}},
    {tween::CIRC, "Circ", {0.03175416f, 0.3385622f, 0.6614378f, 0.9682458f, 0.0669873f, 0.9330127f}},
    {tween::BOUNCE, "Bounce", {0.02734375f, 0.5273438f, 0.4726562f, 0.9726562f, 0.1171875f, 0.8828125f}},
    {tween::BACK, "Back", {-0.06413656f, 0.1825903f, 0.8174097f, 1.064137f, -0.09968184f, 1.099682f}},
};

TEST(Easing, EveryClassAndEquationAtAQuarterAndThreeQuartersOfTheTime) {
    const float b = 10, c = 20, d = 2;
    for (const QuarterCase& k : kQuarterCases) {
        SCOPED_TRACE(k.name);
        tween::Easing* e = tween::easingFor(k.transition);
        ASSERT_NE(e, nullptr);
        // With d = 2 the sample times are 0.5 and 1.5.
        const float values[6] = {e->easeIn(d / 4, b, c, d),    e->easeIn(3 * d / 4, b, c, d),
                                 e->easeOut(d / 4, b, c, d),   e->easeOut(3 * d / 4, b, c, d),
                                 e->easeInOut(d / 4, b, c, d), e->easeInOut(3 * d / 4, b, c, d)};
        // The tolerance is on the value, so with c = 20 it allows 1e-5 of the change.
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(values[i], b + c * k.fraction[i], 2e-4) << "value " << i;
    }
}

// EXPECT_EQ with no tolerance: these ends must come out as exactly b or b + c, not merely close.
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

// One-sided difference slopes over h = 1e-3 on each side of t = 0.5 must agree within 2% for Back.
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
    // Back dips below the start early in its in-form and passes the end late in its out-form.
    EXPECT_LT(back.easeIn(0.2f, 0, 1, 1), 0.0f);
    EXPECT_GT(back.easeOut(0.8f, 0, 1, 1), 1.0f);
    float lowest = 0;
    // lowest starts at 0, so the check passes only if one of the 99 interior samples is negative.
    for (int i = 1; i < 100; ++i) lowest = std::min(lowest, elastic.easeIn(i / 100.0f, 0, 1, 1));
    EXPECT_LT(lowest, 0.0f);
}

TEST(Easing, TableOutsideTheElevenClassesIsEmpty) {
    // Valid ids run from 0 to 10; anything outside gives null.
    EXPECT_EQ(tween::easingFor(-1), nullptr);
    EXPECT_EQ(tween::easingFor(11), nullptr);
    // Repeated lookups of one id return the same instance, not a new one per call.
    EXPECT_EQ(tween::easingFor(9), tween::easingFor(9));
}

}  // namespace
