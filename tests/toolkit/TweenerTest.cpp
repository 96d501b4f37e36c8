/*
 * Tests tween::Tweener. Each step(time) moves every added tween by the time since the previous
 * step, writes the eased value through the float pointers its properties name, then removes
 * finished tweens and runs their completions and listeners. Most tests call step once before
 * adding tweens, so the first real step counts time from a known point. Properties start from the
 * value the pointer holds when the tween is added, and they end exactly on the target.
 */
#include <gtest/gtest.h>

#include "Tweener.h"

namespace {

// Counter for the plain-function completion callback; the test that uses it sets it to zero first.
int completions = 0;
void countCompletion() { ++completions; }

TEST(Tweener, StepWithoutTweensOnlyRecordsTheTime) {
    tween::Tweener tweener;
    tweener.step(1234);
    EXPECT_EQ(tweener.lastTime, 1234);
    EXPECT_EQ(tweener.getTweenCount(), 0);
}

TEST(Tweener, MovesWithTheEasingAndEndsExactlyOnTheTarget) {
    tween::Tweener tweener;
    tweener.step(1000);
    float value = 10;
    tween::TweenerParam p(100, tween::LINEAR, tween::EASE_IN);
    p.addProperty(&value, 30);
    completions = 0;
    p.onCompleteCallBack = countCompletion;
    int completedWith = 0;
    p.onCompleteFunction = [&](tween::TweenerParam& done) { completedWith = done.total_properties; };
    // The start is read at addTween, so the tween runs from 20 rather than 10. Linear: 20 + 10 ×
    // 50 / 100 = 25 at 1050, and 20 + 10 × 99 / 100 = 29.9 at 1099.
    value = 20;  // the start is read again when the tween is added
    tweener.addTween(p);

    tweener.step(1050);
    EXPECT_FLOAT_EQ(value, 25);  // half way from 20 to 30
    tweener.step(1099);
    EXPECT_NEAR(value, 29.9f, 1e-4);
    EXPECT_EQ(completions, 0);
    // At the full 100 ms the value lands exactly on 30 and both completions run once. The tween is
    // then gone, so the later step calls nothing.
    tweener.step(1100);
    EXPECT_EQ(value, 30);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(completedWith, 1);
    EXPECT_EQ(tweener.getTweenCount(), 0);
    tweener.step(1200);
    EXPECT_EQ(completions, 1);
}

TEST(Tweener, DelayWaitsThenCountsTimeFromZero) {
    tween::Tweener tweener;
    long now = 0;
    tweener.step(now);
    float value = 0;
    tween::TweenerParam p(160, tween::LINEAR, tween::EASE_OUT, 100);
    p.addProperty(&value, 160);
    tweener.addTween(p);
    int steps = 0;
    // 16 ms a step: 112 ms have accumulated after the seventh step.
    for (; steps < 7; ++steps) {
        now += 16;
        tweener.step(now);
        EXPECT_EQ(value, 0) << "step " << steps;
    }
    EXPECT_TRUE(tweener.getTweens().front().delayFinished);
    EXPECT_EQ(tweener.getTweens().front().timeCount, 0);
    now += 16;
    tweener.step(now);
    EXPECT_FLOAT_EQ(value, 16);
}

TEST(Tweener, RepeatWithReverseRunsTheSecondPhaseBackwards) {
    tween::Tweener tweener;
    tweener.step(0);
    float value = 0;
    tween::TweenerParam p(10, tween::LINEAR, tween::EASE_IN);
    p.addProperty(&value, 100);
    p.repeat = 1;
    p.reverse = true;
    tweener.addTween(p);
    tweener.step(5);
    EXPECT_FLOAT_EQ(value, 50);
    // At 10 ms the first phase ends on 100 and repeat sends it back. At 12 ms, 2 ms into the
    // reversed phase: 100 − 100 × 2 / 10 = 80. At 20 ms the second phase ends and the tween is
    // removed.
    tweener.step(10);  // first phase over: reversed, value back at its new start
    EXPECT_FLOAT_EQ(value, 100);
    EXPECT_EQ(tweener.getTweenCount(), 1);
    tweener.step(12);
    EXPECT_FLOAT_EQ(value, 80);
    tweener.step(20);
    EXPECT_EQ(tweener.getTweenCount(), 0);
}

TEST(Tweener, StepCountingAndTheInvalidEquation) {
    tween::Tweener tweener;
    float counted = 0, invalid = 5;
    tween::TweenerParam steps(4, tween::LINEAR, tween::EASE_IN);
    // With useMilliSeconds off, each step call adds one unit whatever the time between calls, so
    // the first step gives 1 of 4 and the next gives 2.
    steps.useMilliSeconds = false;
    steps.addProperty(&counted, 4);
    // Easing value 7 is none of the named constants; the test expects the property to be written
    // as 0.
    tween::TweenerParam bad(1e9f, tween::LINEAR, 7);
    bad.addProperty(&invalid, 50);
    tweener.addTween(steps);
    tweener.addTween(bad);
    tweener.step(500000);  // a large jump does not matter when counting steps
    EXPECT_FLOAT_EQ(counted, 1);
    EXPECT_EQ(invalid, 0);
    tweener.step(500001);
    EXPECT_FLOAT_EQ(counted, 2);
}

TEST(Tweener, AFinishingTweenDoesNotAdvanceTheOthersTwice) {
    tween::Tweener tweener;
    tweener.step(0);
    float slow = 0, fast = 0;
    tween::TweenerParam a(100, tween::LINEAR, tween::EASE_IN);
    a.addProperty(&slow, 100);
    tween::TweenerParam b(10, tween::LINEAR, tween::EASE_IN);
    b.addProperty(&fast, 1);
    tweener.addTween(a);
    tweener.addTween(b);
    // The fast tween finishes and is removed at 10 ms, but the slow one still reads 10 at 10 ms
    // and 20 at 20 ms: the removal does not make the others step again.
    tweener.step(10);
    EXPECT_EQ(fast, 1);
    EXPECT_FLOAT_EQ(slow, 10);
    tweener.step(20);
    EXPECT_FLOAT_EQ(slow, 20);
}

TEST(Tweener, RemoveTweenMatchesByTimingAndValuesAndCallsTheCompletion) {
    tween::Tweener tweener;
    tweener.step(0);
    float v = 0;
    tween::TweenerParam p(50, tween::QUAD, tween::EASE_OUT);
    p.addProperty(&v, 9);
    int completed = 0;
    p.onCompleteFunction = [&](tween::TweenerParam&) { ++completed; };
    tweener.addTween(p);
    tween::TweenerParam other(50, tween::QUAD, tween::EASE_OUT);
    other.addProperty(&v, 8);
    // Other differs from p only by its target value (8 against 9), so it matches nothing and the
    // count stays at 1. Removing p itself calls its completion function.
    tweener.removeTween(&other);
    EXPECT_EQ(tweener.getTweenCount(), 1);
    tweener.removeTween(&p);
    EXPECT_EQ(tweener.getTweenCount(), 0);
    EXPECT_EQ(completed, 1);
}

struct CountingListener : tween::TweenerListener {
    int starts = 0, steps = 0, completes = 0;
    void onStart(tween::TweenerParam&) override { ++starts; }
    void onStep(tween::TweenerParam&) override { ++steps; }
    void onComplete(tween::TweenerParam&) override { ++completes; }
};

// A 20 ms tween stepped at 10 and then 20 starts once, is stepped on both calls, and completes
// once.
TEST(Tweener, ListenersHearStartEveryStepAndCompletion) {
    tween::Tweener tweener;
    CountingListener listener;
    tweener.addListener(&listener);
    tweener.step(0);
    float v = 0;
    tween::TweenerParam p(20, tween::LINEAR, tween::EASE_IN);
    p.addProperty(&v, 1);
    tweener.addTween(p);
    tweener.step(10);
    tweener.step(20);
    EXPECT_EQ(listener.starts, 1);
    EXPECT_EQ(listener.steps, 2);
    EXPECT_EQ(listener.completes, 1);
}

}  // namespace
