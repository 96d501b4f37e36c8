/*
 * Computes eased values for the tween classes declared alongside, each from time t, start b,
 * change c and duration d. Every class shares the same three-call shape: easeIn accelerates from
 * b, easeOut decelerates into b + c, and easeInOut usually rescales t to half-durations and splits
 * at the midpoint. easingFor hands out one function-local instance of each class by transition
 * number.
 */
#include "Easing.h"

#include <cmath>

namespace tween {
namespace {
constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 2.0f * kPi;
// Back's overshoot amount s; larger values swing further past the start or end.
constexpr float kBackOvershoot = 1.70158f;

// The elastic curves' oscillation at time t for a period of p.
float elasticWave(float t, float d, float p) { return std::sin((t * d - p / 4.0f) * kTwoPi / p); }
}  // namespace

// All three variants are the same straight line, e.g. b = 10, c = 20, d = 2, t = 1 gives 20.
float Linear::easeIn(float t, float b, float c, float d) { return c * t / d + b; }
float Linear::easeOut(float t, float b, float c, float d) { return c * t / d + b; }
float Linear::easeInOut(float t, float b, float c, float d) { return c * t / d + b; }

float Sine::easeIn(float t, float b, float c, float d) { return -c * std::cos(t / d * kHalfPi) + c + b; }
float Sine::easeOut(float t, float b, float c, float d) { return c * std::sin(t / d * kHalfPi) + b; }
float Sine::easeInOut(float t, float b, float c, float d) {
    return -c / 2.0f * (std::cos(kPi * t / d) - 1.0f) + b;
}

float Quint::easeIn(float t, float b, float c, float d) {
    t /= d;
    return c * t * t * t * t * t + b;
}
float Quint::easeOut(float t, float b, float c, float d) {
    t = t / d - 1.0f;
    return c * (t * t * t * t * t + 1.0f) + b;
}
float Quint::easeInOut(float t, float b, float c, float d) {
    // Dividing by d / 2 makes t run 0..2; below 1 is the accelerating half, and subtracting 2 maps
    // the rest to -1..0 for the mirrored half.
    t /= d / 2.0f;
    if (t < 1.0f) return c / 2.0f * t * t * t * t * t + b;
    t -= 2.0f;
    return c / 2.0f * (t * t * t * t * t + 2.0f) + b;
}

float Quart::easeIn(float t, float b, float c, float d) {
    t /= d;
    return c * t * t * t * t + b;
}
float Quart::easeOut(float t, float b, float c, float d) {
    t = t / d - 1.0f;
    return -c * (t * t * t * t - 1.0f) + b;
}
float Quart::easeInOut(float t, float b, float c, float d) {
    t /= d / 2.0f;
    if (t < 1.0f) return c / 2.0f * t * t * t * t + b;
    t -= 2.0f;
    return -c / 2.0f * (t * t * t * t - 2.0f) + b;
}

float Quad::easeIn(float t, float b, float c, float d) {
    t /= d;
    return c * t * t + b;
}
float Quad::easeOut(float t, float b, float c, float d) {
    t /= d;
    return -c * t * (t - 2.0f) + b;
}
float Quad::easeInOut(float t, float b, float c, float d) {
    t /= d / 2.0f;
    if (t < 1.0f) return c / 2.0f * t * t + b;
    // Worked end: t = d gives t = 2, then 1, and -c / 2 * (1 * (1 - 2) - 1) + b = c + b.
    t -= 1.0f;
    return -c / 2.0f * (t * (t - 2.0f) - 1.0f) + b;
}

float Expo::easeIn(float t, float b, float c, float d) {
    // At t = 0 the formula would give b + c * 2^-10, not b, so t = 0 is answered exactly.
    return t == 0.0f ? b : c * std::pow(2.0f, 10.0f * (t / d - 1.0f)) + b;
}
float Expo::easeOut(float t, float b, float c, float d) {
    // Likewise at t = d the formula stops 2^-10 short of b + c, so the end is answered exactly.
    return t == d ? b + c : c * (-std::pow(2.0f, -10.0f * t / d) + 1.0f) + b;
}
float Expo::easeInOut(float t, float b, float c, float d) {
    if (t == 0.0f) return b;
    if (t == d) return b + c;
    t /= d / 2.0f;
    if (t < 1.0f) return c / 2.0f * std::pow(2.0f, 10.0f * (t - 1.0f)) + b;
    t -= 1.0f;
    return c / 2.0f * (-std::pow(2.0f, -10.0f * t) + 2.0f) + b;
}

float Elastic::easeIn(float t, float b, float c, float d) {
    if (t == 0.0f) return b;
    t /= d;
    // The exact ends are returned directly, so the curve starts at b and ends at b + c even where
    // the oscillating term would not give exactly that.
    if (t == 1.0f) return b + c;
    // p is the oscillation period in time units, 0.3 of the duration; easeInOut uses 0.45 instead.
    const float p = d * 0.3f;
    t -= 1.0f;
    return -(c * std::pow(2.0f, 10.0f * t) * elasticWave(t, d, p)) + b;
}
float Elastic::easeOut(float t, float b, float c, float d) {
    if (t == 0.0f) return b;
    t /= d;
    if (t == 1.0f) return b + c;
    const float p = d * 0.3f;
    return c * std::pow(2.0f, -10.0f * t) * elasticWave(t, d, p) + c + b;
}
float Elastic::easeInOut(float t, float b, float c, float d) {
    if (t == 0.0f) return b;
    t /= d / 2.0f;
    if (t == 2.0f) return b + c;
    const float p = d * 0.45f;
    if (t < 1.0f) {
        t -= 1.0f;
        return -0.5f * (c * std::pow(2.0f, 10.0f * t) * elasticWave(t, d, p)) + b;
    }
    t -= 1.0f;
    return c * std::pow(2.0f, -10.0f * t) * elasticWave(t, d, p) * 0.5f + c + b;
}

float Cubic::easeIn(float t, float b, float c, float d) {
    t /= d;
    return c * t * t * t + b;
}
float Cubic::easeOut(float t, float b, float c, float d) {
    t = t / d - 1.0f;
    return c * (t * t * t + 1.0f) + b;
}
float Cubic::easeInOut(float t, float b, float c, float d) {
    t /= d / 2.0f;
    if (t < 1.0f) return c / 2.0f * t * t * t + b;
    t -= 2.0f;
    return c / 2.0f * (t * t * t + 2.0f) + b;
}

float Circ::easeIn(float t, float b, float c, float d) {
    t /= d;
    // Expects t within 0..d; outside it 1 - t * t goes negative and std::sqrt yields NaN.
    return -c * (std::sqrt(1.0f - t * t) - 1.0f) + b;
}
float Circ::easeOut(float t, float b, float c, float d) {
    t = t / d - 1.0f;
    return c * std::sqrt(1.0f - t * t) + b;
}
float Circ::easeInOut(float t, float b, float c, float d) {
    t /= d / 2.0f;
    if (t < 1.0f) return -c / 2.0f * (std::sqrt(1.0f - t * t) - 1.0f) + b;
    t -= 2.0f;
    return c / 2.0f * (std::sqrt(1.0f - t * t) + 1.0f) + b;
}

// Four parabolic arcs with breaks at 1/2.75, 2/2.75 and 2.5/2.75 of the duration; the last ends
// exactly on b + c: at t = 1, 7.5625 * (0.125 / 2.75)^2 = 0.015625, plus 0.984375 gives 1.
float Bounce::easeOut(float t, float b, float c, float d) {
    t /= d;
    if (t < 1.0f / 2.75f) return c * (7.5625f * t * t) + b;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return c * (7.5625f * t * t + 0.75f) + b;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return c * (7.5625f * t * t + 0.9375f) + b;
    }
    t -= 2.625f / 2.75f;
    return c * (7.5625f * t * t + 0.984375f) + b;
}
// Runs easeOut backwards in time and flips it, so the bounces come at the start.
float Bounce::easeIn(float t, float b, float c, float d) { return c - easeOut(d - t, 0.0f, c, d) + b; }
float Bounce::easeInOut(float t, float b, float c, float d) {
    // Each half plays a whole bounce curve at double speed and half height; at t = d / 2 the
    // second branch gives easeOut(0) = 0, so the value is b + c / 2.
    if (t < d / 2.0f) return easeIn(t * 2.0f, 0.0f, c, d) * 0.5f + b;
    return easeOut(t * 2.0f - d, 0.0f, c, d) * 0.5f + c * 0.5f + b;
}

float Back::easeIn(float t, float b, float c, float d) {
    const float s = kBackOvershoot;
    t /= d;
    // For t below s / (s + 1) the factor (s + 1) * t - s is negative, so the value first dips
    // below b before heading to b + c.
    return c * t * t * ((s + 1.0f) * t - s) + b;
}
float Back::easeOut(float t, float b, float c, float d) {
    const float s = kBackOvershoot;
    t = t / d - 1.0f;
    return c * (t * t * ((s + 1.0f) * t + s) + 1.0f) + b;
}
float Back::easeInOut(float t, float b, float c, float d) {
    const float s = kBackOvershoot * 1.525f;
    t /= d / 2.0f;
    if (t < 1.0f) return c / 2.0f * (t * t * ((s + 1.0f) * t - s)) + b;
    t -= 2.0f;
    return c / 2.0f * (t * t * ((s + 1.0f) * t + s) + 2.0f) + b;
}

Easing* easingFor(int transition) {
    static Linear linear;
    static Sine sine;
    static Quint quint;
    static Quart quart;
    static Quad quad;
    static Expo expo;
    static Elastic elastic;
    static Cubic cubic;
    static Circ circ;
    static Bounce bounce;
    static Back back;
    // The order must match the Transition enum, since transition numbers index this array
    // directly.
    static Easing* const table[kTransitionCount] = {&linear, &sine,  &quint, &quart,  &quad, &expo,
                                                    &elastic, &cubic, &circ,  &bounce, &back};
    if (transition < 0 || transition >= kTransitionCount) return nullptr;
    return table[transition];
}

}  // namespace tween
