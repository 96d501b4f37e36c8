#pragma once
// All time queries read one monotonic clock, counted from the first query
// (or the last reset). Tests may replace the clock.
#include <cstdint>
#include <functional>

float ofGetElapsedTimef();
uint64_t ofGetElapsedTimeMillis();
uint64_t ofGetElapsedTimeMicros();
uint64_t ofGetSystemTime();        // milliseconds
uint64_t ofGetSystemTimeMillis();
uint64_t ofGetSystemTimeMicros();
void ofResetElapsedTimeCounter();
void ofSleepMillis(int millis);

// Installs a clock returning microseconds; an empty function restores the real one.
void ofSetTimeSource(std::function<uint64_t()> microsSource);
