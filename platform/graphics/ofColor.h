/*
 * Declares the 8-bit colour, whose float-taking constructors and setters feed every value through
 * the same clamp, together with hex packing, interpolation, operators built on one another and
 * named constants. It also declares a float colour that is made from an 8-bit one by dividing each
 * channel by 255.
 */
#pragma once
// 8-bit RGBA colour. Arithmetic clamps each channel to 0..255 and keeps the
// left operand's alpha.
#include <cstdint>
#include <ostream>

class ofColor {
public:
    // A default-constructed colour is opaque white.
    unsigned char r = 255, g = 255, b = 255, a = 255;

    ofColor() = default;
    // This constructor is not explicit, so a lone float converts implicitly to a gray colour.
    ofColor(float gray, float alpha = 255.0f);
    ofColor(float red, float green, float blue, float alpha = 255.0f);
    ofColor(const ofColor& color, float alpha);
    ofColor(const ofColor&) = default;
    ofColor& operator=(const ofColor&) = default;

    void set(float gray, float alpha = 255.0f);
    void set(float red, float green, float blue, float alpha = 255.0f);
    void setHex(int hexColor, float alpha = 255.0f);
    int getHex() const;
    static ofColor fromHex(int hexColor, float alpha = 255.0f);

    float getBrightness() const;
    ofColor getLerped(const ofColor& target, float amount) const;
    ofColor& lerp(const ofColor& target, float amount);

    bool operator==(const ofColor& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const ofColor& o) const { return !(*this == o); }

    ofColor operator+(const ofColor& o) const;
    ofColor operator-(const ofColor& o) const;
    ofColor operator*(const ofColor& o) const;  // channel-wise, as fractions of 255
    ofColor operator*(float scalar) const;
    ofColor operator/(float scalar) const;
    // Each compound operator assigns the result of its binary form, so it clamps and keeps alpha
    // the same way.
    ofColor& operator+=(const ofColor& o) { return *this = *this + o; }
    ofColor& operator-=(const ofColor& o) { return *this = *this - o; }
    ofColor& operator*=(float s) { return *this = *this * s; }
    ofColor& operator/=(float s) { return *this = *this / s; }

    // Defined in the source file, each with alpha 255.
    static const ofColor white, black, red, green, blue, gray, yellow, cyan, magenta;
};

std::ostream& operator<<(std::ostream& os, const ofColor& c);

// Floating-point colour (0..1 per channel) for places that need it.
struct ofFloatColor {
    // The default is opaque white, matching ofColor's default.
    float r = 1, g = 1, b = 1, a = 1;
    ofFloatColor() = default;
    ofFloatColor(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}
    // For example, a channel of 128 becomes about 0.502.
    ofFloatColor(const ofColor& c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}
};
