/*
 * Parses a path "d" string with ofxSvgScanner and replays each command on an ofxSvgOutline. Each
 * loop pass starts either with a command letter or, when a number follows, repeats the previous
 * command with new parameters; it then reads that command's fixed number of parameters. Relative
 * coordinates are made absolute from the outline's current point. The previous command and its
 * last control point are kept so that S and T can reflect that control point. At the first error
 * the scanner's position is reported, and calls already made on the outline remain.
 */
#include "ofxSvgPathData.h"

#include <cctype>

#include "ofxSvgScanner.h"

namespace {

// Parameter count per command letter; -1 marks letters outside the grammar and serves as the
// validity test.
int parameterCount(char upper) {
    switch (upper) {
        case 'M': case 'L': case 'T': return 2;
        case 'H': case 'V': return 1;
        case 'C': return 6;
        case 'S': case 'Q': return 4;
        case 'A': return 7;
        case 'Z': return 0;
        default: return -1;
    }
}

}  // namespace

ofxSvgPathDataResult ofxSvgParsePathData(const std::string& data, ofxSvgOutline& outline) {
    ofxSvgPathDataResult result;
    ofxSvgScanner in(data);
    // Returns a copy of the result so that each error path is a single return.
    auto fail = [&](const std::string& why) {
        result.ok = false;
        result.errorOffset = in.position();
        result.error = why;
        return result;
    };

    char command = '\0';       // the command whose parameters are being read
    char previousUpper = '\0'; // the previous segment's command, for S and T
    glm::dvec2 lastControl(0.0);
    bool first = true;

    in.skipSpace();
    while (!in.atEnd()) {
        const char c = in.peek();
        if (std::isalpha(static_cast<unsigned char>(c))) {
            if (parameterCount(char(std::toupper(static_cast<unsigned char>(c)))) < 0)
                return fail(std::string("unknown command '") + c + "'");
            command = c;
            in.advance();
        } else if (command == '\0' || command == 'z' || command == 'Z') {
            return fail("parameters without a command");
        } else if (!in.numberAhead()) {
            return fail("unexpected character");
        }
        // Otherwise: the previous command repeats with a new set of parameters.

        const char upper = char(std::toupper(static_cast<unsigned char>(command)));
        const bool relative = command != upper;
        // Only the first command is checked; a later command may follow a close without a move.
        if (first && upper != 'M') return fail("path data must begin with a move");
        first = false;

        // Sized for the seven parameters of an arc, the largest count.
        double v[7] = {0, 0, 0, 0, 0, 0, 0};
        const int count = parameterCount(upper);
        for (int i = 0; i < count; ++i) {
            in.skipSpace();
            // Arc flags are read one character at a time, so "0110" gives flags 0 and 1 followed
            // by the number 10.
            if (upper == 'A' && (i == 3 || i == 4)) {
                bool flag = false;
                if (!in.flag(flag)) return fail("bad arc flag");
                v[i] = flag ? 1 : 0;
            } else if (!in.number(v[i])) {
                return fail("expected a number");
            }
            // Allows a comma after every parameter, including the last one before a repetition.
            in.skipSeparators();
        }
        if (count == 0) in.skipSpace();

        // Taken from the outline rather than tracked here; after a close the outline's current
        // point is the subpath start, so relative coordinates that follow are measured from there.
        const glm::dvec2 here = outline.currentPoint();
        const glm::dvec2 base = relative ? here : glm::dvec2(0.0);
        // For segments without a control point, control stays here, so lastControl is never stale.
        glm::dvec2 control = here;  // a segment without control points reflects none
        switch (upper) {
            case 'M':
                outline.moveTo(base + glm::dvec2(v[0], v[1]));
                // Further coordinate pairs are lines.
                command = relative ? 'l' : 'L';
                break;
            case 'L': outline.lineTo(base + glm::dvec2(v[0], v[1])); break;
            case 'H': outline.lineTo({(relative ? here.x : 0.0) + v[0], here.y}); break;
            case 'V': outline.lineTo({here.x, (relative ? here.y : 0.0) + v[0]}); break;
            case 'C': {
                const glm::dvec2 c1 = base + glm::dvec2(v[0], v[1]), c2 = base + glm::dvec2(v[2], v[3]);
                outline.cubicTo(c1, c2, base + glm::dvec2(v[4], v[5]));
                control = c2;
                break;
            }
            case 'S': {
                // The previous control point is reflected through the current point only after C
                // or S: a previous c2 of (8,10) ending at (10,10) gives (12,10); otherwise the
                // first control equals the current point.
                const glm::dvec2 c1 = (previousUpper == 'C' || previousUpper == 'S') ? 2.0 * here - lastControl : here;
                const glm::dvec2 c2 = base + glm::dvec2(v[0], v[1]);
                outline.cubicTo(c1, c2, base + glm::dvec2(v[2], v[3]));
                control = c2;
                break;
            }
            case 'Q': {
                const glm::dvec2 c1 = base + glm::dvec2(v[0], v[1]);
                outline.quadTo(c1, base + glm::dvec2(v[2], v[3]));
                control = c1;
                break;
            }
            case 'T': {
                const glm::dvec2 c1 = (previousUpper == 'Q' || previousUpper == 'T') ? 2.0 * here - lastControl : here;
                outline.quadTo(c1, base + glm::dvec2(v[0], v[1]));
                control = c1;
                break;
            }
            case 'A':
                outline.arcTo(v[0], v[1], v[2], v[3] != 0, v[4] != 0, base + glm::dvec2(v[5], v[6]));
                break;
            case 'Z': outline.close(); break;
        }
        // After a move this is 'M', even though command now names a line, so an S or T right after
        // a move reflects nothing.
        previousUpper = upper;
        lastControl = control;
    }
    return result;
}
