/*
 * Parses an SVG transform list into one affine matrix. For each entry, a scanner reads a name,
 * "(", up to six numbers separated by spaces or commas, and ")". The argument count is checked for
 * the named function, and the entry's matrix is multiplied onto the right of the running product,
 * so the rightmost entry acts on points first. Any malformed entry rejects the whole list.
 */
#include "ofxSvgTransform.h"

#include <cctype>
#include <cmath>

#include "ofxSvgScanner.h"

namespace {

// a b c d e f as SVG writes a matrix: x' = a x + c y + e, y' = b x + d y + f.
glm::dmat3 affine(double a, double b, double c, double d, double e, double f) {
    // glm takes columns: (a, b, 0), (c, d, 0), (e, f, 1).
    return glm::dmat3(a, b, 0, c, d, 0, e, f, 1);
}

double radians(double degrees) { return degrees * M_PI / 180.0; }

// A name is letters only, which covers skewX and skewY.
bool readName(ofxSvgScanner& in, std::string& name) {
    name.clear();
    while (!in.atEnd() && std::isalpha(static_cast<unsigned char>(in.peek()))) {
        name += in.peek();
        in.advance();
    }
    return !name.empty();
}

}  // namespace

bool ofxSvgParseTransform(const std::string& text, glm::dmat3& out) {
    // Set first, so every early false return leaves the identity.
    out = glm::dmat3(1.0);
    glm::dmat3 result(1.0);
    ofxSvgScanner in(text);
    in.skipSpace();
    while (!in.atEnd()) {
        std::string name;
        if (!readName(in, name)) return false;
        in.skipSpace();
        if (in.peek() != '(') return false;
        in.advance();
        in.skipSpace();
        double v[6] = {0, 0, 0, 0, 0, 0};
        int count = 0;
        while (in.peek() != ')') {
            // A seventh number or anything that is not a number rejects the list.
            if (count == 6 || !in.number(v[count])) return false;
            ++count;
            in.skipSeparators();
        }
        in.advance();

        glm::dmat3 m(1.0);
        if (name == "matrix" && count == 6) {
            m = affine(v[0], v[1], v[2], v[3], v[4], v[5]);
        } else if (name == "translate" && (count == 1 || count == 2)) {
            // One-argument forms: translate(tx) moves y by 0, and scale(s) scales y by s too.
            m = affine(1, 0, 0, 1, v[0], count == 2 ? v[1] : 0);
        } else if (name == "scale" && (count == 1 || count == 2)) {
            m = affine(v[0], 0, 0, count == 2 ? v[1] : v[0], 0, 0);
        } else if (name == "rotate" && (count == 1 || count == 3)) {
            const double c = std::cos(radians(v[0])), s = std::sin(radians(v[0]));
            const double cx = count == 3 ? v[1] : 0, cy = count == 3 ? v[2] : 0;
            // translate(cx, cy) rotate(a) translate(-cx, -cy)
            m = affine(c, s, -s, c, cx - c * cx + s * cy, cy - s * cx - c * cy);
        } else if (name == "skewX" && count == 1) {
            m = affine(1, 0, std::tan(radians(v[0])), 1, 0, 0);
        } else if (name == "skewY" && count == 1) {
            m = affine(1, std::tan(radians(v[0])), 0, 1, 0, 0);
        } else {
            return false;
        }
        // Right multiplication: "translate(10) scale(2)" maps x = 1 to 2, then to 12.
        result = result * m;
        // Separators between entries are optional.
        in.skipSeparators();
    }
    out = result;
    return true;
}
