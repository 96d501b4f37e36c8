/*
 * Implements the 8-bit colour: every constructor, setter and operator works in float and goes
 * through channel(), which clamps to 0..255 and truncates. The binary operators rebuild a colour
 * from the left operand's channels and keep its alpha. Hex conversion packs red, green and blue
 * into the low 24 bits.
 */
#include "ofColor.h"

#include <cmath>

namespace {
// Truncates toward zero after clamping. For example, 127.9 gives 127, -3 gives 0 and 300 gives
// 255.
unsigned char channel(float v) {
    if (!(v > 0.0f)) return 0;  // also NaN
    if (v >= 255.0f) return 255;
    return static_cast<unsigned char>(v);
}
}  // namespace

ofColor::ofColor(float gray, float alpha) { set(gray, alpha); }
ofColor::ofColor(float red, float green, float blue, float alpha) { set(red, green, blue, alpha); }
// Copies the colour, then replaces only its alpha.
ofColor::ofColor(const ofColor& color, float alpha) : ofColor(color) { a = channel(alpha); }

void ofColor::set(float gray, float alpha) { set(gray, gray, gray, alpha); }

void ofColor::set(float red, float green, float blue, float alpha) {
    r = channel(red);
    g = channel(green);
    b = channel(blue);
    a = channel(alpha);
}

// For example, 0x336699 gives r 51, g 102 and b 153. Bits above the low 24 are ignored, and alpha
// comes only from the argument.
void ofColor::setHex(int hex, float alpha) {
    r = (hex >> 16) & 0xff;
    g = (hex >> 8) & 0xff;
    b = hex & 0xff;
    a = channel(alpha);
}

int ofColor::getHex() const { return (r << 16) | (g << 8) | b; }

ofColor ofColor::fromHex(int hex, float alpha) {
    ofColor c;
    c.setHex(hex, alpha);
    return c;
}

// Answers the largest of r, g and b; alpha plays no part.
float ofColor::getBrightness() const {
    unsigned char m = r > g ? r : g;
    return m > b ? m : b;
}

// amount is not clamped; channel() bounds the result. Going from r 0 to r 255 at 0.5 gives 127.5,
// stored as 127.
ofColor ofColor::getLerped(const ofColor& t, float amount) const {
    return ofColor(r + (t.r - r) * amount, g + (t.g - g) * amount, b + (t.b - b) * amount,
                   a + (t.a - a) * amount);
}

ofColor& ofColor::lerp(const ofColor& target, float amount) { return *this = getLerped(target, amount); }

// Sums are made in float, so 200 + 100 gives 300 before clamping to 255 instead of wrapping.
ofColor ofColor::operator+(const ofColor& o) const {
    return ofColor(float(r) + o.r, float(g) + o.g, float(b) + o.b, a);
}
ofColor ofColor::operator-(const ofColor& o) const {
    return ofColor(float(r) - o.r, float(g) - o.g, float(b) - o.b, a);
}
ofColor ofColor::operator*(const ofColor& o) const {
    // For example, 255 times 128 gives 255 × 128 / 255 = 128; multiplying by white leaves a colour
    // unchanged.
    return ofColor(r * (o.r / 255.0f), g * (o.g / 255.0f), b * (o.b / 255.0f), a);
}
ofColor ofColor::operator*(float s) const { return ofColor(r * s, g * s, b * s, a); }
ofColor ofColor::operator/(float s) const {
    // Division by zero returns the colour unchanged.
    if (s == 0.0f) return *this;
    return ofColor(r / s, g / s, b / s, a);
}

const ofColor ofColor::white(255, 255, 255), ofColor::black(0, 0, 0), ofColor::red(255, 0, 0),
    ofColor::green(0, 255, 0), ofColor::blue(0, 0, 255), ofColor::gray(128, 128, 128),
    ofColor::yellow(255, 255, 0), ofColor::cyan(0, 255, 255), ofColor::magenta(255, 0, 255);

// Channels are printed as numbers, not as characters.
std::ostream& operator<<(std::ostream& os, const ofColor& c) {
    return os << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a);
}
