#pragma once

// Maps value from [inputMin, inputMax] to [outputMin, outputMax] in single
// precision. An input range narrower than FLT_EPSILON yields outputMin.
// With clamp the result is limited to the output range, reversed or not.
float ofMap(float value, float inputMin, float inputMax, float outputMin, float outputMax,
            bool clamp = false);

// Exactly value < min ? min : (value > max ? max : value).
float ofClamp(float value, float min, float max);

float ofLerp(float start, float stop, float amount);
float ofRandom(float max);
float ofRandom(float min, float max);
void ofSeedRandom(unsigned int seed);
