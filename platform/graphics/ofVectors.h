/*
 * Thin subclasses of glm vectors that add zero-filled defaults, set, length and distance while
 * keeping glm's arithmetic. Their converting constructors turn glm results back into these types.
 */
#pragma once
// Two- and three-component float vectors on glm, with the few helpers the
// application calls by name.
#include <glm/glm.hpp>
#include <cmath>

struct ofVec2f : glm::vec2 {
    ofVec2f() : glm::vec2(0.0f, 0.0f) {}
    ofVec2f(float x, float y) : glm::vec2(x, y) {}
    // Explicit, so a lone float is never silently turned into a vector; it fills both components.
    explicit ofVec2f(float v) : glm::vec2(v, v) {}
    ofVec2f(const glm::vec2& v) : glm::vec2(v) {}

    void set(float nx, float ny) { x = nx; y = ny; }
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(const ofVec2f& o) const { return ofVec2f(*this - o).length(); }
};

struct ofVec3f : glm::vec3 {
    ofVec3f() : glm::vec3(0.0f, 0.0f, 0.0f) {}
    ofVec3f(float x, float y, float z = 0.0f) : glm::vec3(x, y, z) {}
    ofVec3f(const glm::vec3& v) : glm::vec3(v) {}
    // Places the point in the plane with z = 0.
    ofVec3f(const glm::vec2& v) : glm::vec3(v.x, v.y, 0.0f) {}

    void set(float nx, float ny, float nz = 0.0f) { x = nx; y = ny; z = nz; }
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    float distance(const ofVec3f& o) const { return ofVec3f(*this - o).length(); }
};
