/*
 * Single-precision mapping, clamping and interpolation, plus random numbers drawn from one
 * process-wide Mersenne Twister.
 */
#include "ofMath.h"

#include <cfloat>
#include <cmath>
#include <random>

float ofMap(float value, float inputMin, float inputMax, float outputMin, float outputMax,
            bool clamp) {
    // This guard keeps the division from running on a zero or near-zero range.
    if (std::fabs(inputMin - inputMax) < FLT_EPSILON) return outputMin;
    float out = ((value - inputMin) / (inputMax - inputMin) * (outputMax - outputMin) + outputMin);
    if (clamp) {
        // For a reversed output, 15 from [0,10] to [100,0] gives -50, which is raised to outputMax
        // 0.
        if (outputMax < outputMin) {
            if (out < outputMax) out = outputMax;
            else if (out > outputMin) out = outputMin;
        } else {
            if (out > outputMax) out = outputMax;
            else if (out < outputMin) out = outputMin;
        }
    }
    return out;
}

float ofClamp(float value, float min, float max) {
    return value < min ? min : (value > max ? max : value);
}

float ofLerp(float start, float stop, float amount) { return start + (stop - start) * amount; }

namespace {
std::mt19937& randomEngine() {
    // This engine is seeded once, on first use, from random_device; ofSeedRandom reseeds it so a
    // sequence can repeat.
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}
}  // namespace

float ofRandom(float max) { return ofRandom(0.0f, max); }

float ofRandom(float min, float max) {
    // An empty range returns min without drawing.
    if (min == max) return min;
    if (min > max) std::swap(min, max);
    // Draws in [min, max) after the swap.
    std::uniform_real_distribution<float> dist(min, max);
    return dist(randomEngine());
}

void ofSeedRandom(unsigned int seed) { randomEngine().seed(seed); }
