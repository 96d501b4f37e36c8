/*
 * Checks the claim SVGs in four folders: each name has a white (-w) and a black (-b) file, and the
 * two match apart from the fill colour. collect walks each document and sorts paths into main
 * text, a line2 group and a bottom or subline group, composing the transforms from the root down.
 * Meanwhile addPathPoints adds every path point to one bounding box. The tests then check the
 * group structure, the single fill and that the bounds lie inside the view box.
 */
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "ResourceFiles.h"

namespace fs = std::filesystem;

namespace {

const char* const claimFolders[] = {"claims_opener", "claims_ending", "claims_shortclip", "claims_ending_us"};

// Claim names (file name without "-w.svg") in a folder, sorted.
std::vector<std::string> claimNames(const std::string& folder) {
    std::vector<std::string> names;
    const std::string suffix = "-w.svg";
    std::error_code ec;
    // A missing folder sets the error code and gives no entries, so the list comes back empty, not
    // thrown.
    for (const auto& entry : fs::directory_iterator(resources::path(folder), ec)) {
        std::string name = entry.path().filename().string();
        // The name has to be longer than the suffix, so a file called only -w.svg is ignored.
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(name.substr(0, name.size() - suffix.size()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// An affine transform a b c d e f, as SVG writes it.
using Affine = std::array<double, 6>;
const Affine identity = {1, 0, 0, 1, 0, 0};

// Matrices are [a c e; b d f], and the product applies n first, then m. For example,
// translate(10,20) times scale(2) is {2,0,0,2,10,20}, which maps (1,1) to (12,22).
Affine multiply(const Affine& m, const Affine& n) {
    return {m[0] * n[0] + m[2] * n[1], m[1] * n[0] + m[3] * n[1], m[0] * n[2] + m[2] * n[3],
            m[1] * n[2] + m[3] * n[3], m[0] * n[4] + m[2] * n[5] + m[4], m[1] * n[4] + m[3] * n[5] + m[5]};
}

// An empty attribute gives the identity. Items are multiplied on the right in the order written,
// so the leftmost transform acts last, as SVG requires.
Affine parseTransform(const std::string& text) {
    Affine result = identity;
    std::regex item(R"((\w+)\s*\(([^)]*)\))");
    for (std::sregex_iterator it(text.begin(), text.end(), item), end; it != end; ++it) {
        std::vector<double> v;
        std::string args = (*it)[2];
        for (char& ch : args)
            if (ch == ',') ch = ' ';
        char* p = args.data();
        while (true) {
            char* next = nullptr;
            double value = std::strtod(p, &next);
            if (next == p) break;
            v.push_back(value);
            p = next;
        }
        std::string kind = (*it)[1];
        Affine m = identity;
        // A translate without y moves by 0 vertically, and a scale without a second value scales
        // both axes alike.
        if (kind == "translate" && !v.empty()) m = {1, 0, 0, 1, v[0], v.size() > 1 ? v[1] : 0};
        else if (kind == "scale" && !v.empty()) m = {v[0], 0, 0, v.size() > 1 ? v[1] : v[0], 0, 0};
        else if (kind == "matrix" && v.size() == 6) m = {v[0], v[1], v[2], v[3], v[4], v[5]};
        else ADD_FAILURE() << "unexpected transform " << kind;
        result = multiply(result, m);
    }
    return result;
}

struct Box {
    // It starts inverted, with x1 below x0, so the first added point sets all four edges and
    // empty() holds until then.
    double x0 = std::numeric_limits<double>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    void add(double x, double y) {
        x0 = std::min(x0, x); y0 = std::min(y0, y);
        x1 = std::max(x1, x); y1 = std::max(y1, y);
    }
    bool empty() const { return x1 < x0; }
};

// Adds the points (end and control points) of SVG path data to a box.
// Returns false on a command this reader does not know.
bool addPathPoints(const std::string& d, const Affine& m, Box& box, bool& hasCurves) {
    double cx = 0, cy = 0, sx = 0, sy = 0;
    char command = 0;
    const char* p = d.c_str();
    auto number = [&](double& out) {
        while (*p == ' ' || *p == ',') ++p;
        char* end;
        out = std::strtod(p, &end);
        if (end == p) return false;
        p = end;
        return true;
    };
    auto put = [&](double x, double y) { box.add(m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]); };
    // A number with no command letter before it repeats the current command. After M the command
    // becomes L (or l), so further pairs draw lines.
    while (*p) {
        while (*p == ' ' || *p == ',') ++p;
        if (!*p) break;
        if (std::isalpha(static_cast<unsigned char>(*p))) command = *p++;
        bool rel = std::islower(static_cast<unsigned char>(command));
        // Relative commands offset every coordinate, curve control points included, from the
        // current point at the start of the command.
        double ox = rel ? cx : 0, oy = rel ? cy : 0;
        switch (std::toupper(static_cast<unsigned char>(command))) {
            // Z returns to the subpath start and clears the command, so a bare number after it
            // falls to the default case and fails.
            case 'Z': cx = sx; cy = sy; command = 0; continue;
            case 'M': case 'L': {
                double x, y;
                if (!number(x) || !number(y)) return false;
                cx = ox + x; cy = oy + y;
                if (std::toupper(static_cast<unsigned char>(command)) == 'M') {
                    sx = cx; sy = cy;
                    command = rel ? 'l' : 'L';
                }
                put(cx, cy);
                break;
            }
            case 'H': { double x; if (!number(x)) return false; cx = ox + x; put(cx, cy); break; }
            case 'V': { double y; if (!number(y)) return false; cy = oy + y; put(cx, cy); break; }
            // Q reads two coordinate pairs and C three. The control points go into the box with
            // the end point, and since a curve stays within its control points' hull, the box
            // contains the whole path.
            case 'Q': case 'C': {
                int pairs = std::toupper(static_cast<unsigned char>(command)) == 'Q' ? 2 : 3;
                double x = 0, y = 0;
                for (int i = 0; i < pairs; ++i) {
                    if (!number(x) || !number(y)) return false;
                    put(ox + x, oy + y);
                }
                cx = ox + x; cy = oy + y;
                hasCurves = true;
                break;
            }
            // Any other command, such as arcs or the S and T shorthand, makes the path count as
            // unparsed.
            default: return false;
        }
    }
    return true;
}

// What a claim document holds, as the renderer sorts it.
struct ClaimShape {
    // Destination 0 counts as main, 1 as line2 and 2 as bottom.
    int mainPaths = 0, line2Paths = 0, bottomPaths = 0, bottomLine2Groups = 0;
    int transformedMainGroups = 0, nestedLine2Groups = 0;
    bool allPathsParse = true, allHaveCurves = true;
    std::set<std::string> fills;
    Box bounds;
};

void collect(const pugi::xml_node& node, const Affine& m, int destination, int depth, ClaimShape& shape) {
    for (auto child : node.children()) {
        std::string tag = child.name();
        Affine local = multiply(m, parseTransform(child.attribute("transform").value()));
        if (tag == "g") {
            std::string id = child.attribute("id").value();
            int next = destination;
            // A line2 group switches to destination 1 only when reached from main content; below
            // the svg root's direct children it also counts as nested.
            if (destination == 0 && id == "line2") {
                next = 1;
                if (depth > 0) ++shape.nestedLine2Groups;
            }
            if (destination == 0 && (id == "bottom" || id == "subline")) next = 2;
            // Inside bottom, line2 keeps destination 2, so its paths count as bottom paths and the
            // group is only tallied.
            if (destination == 2 && id == "line2") ++shape.bottomLine2Groups;
            // This counts ordinary main groups with a transform attribute, not the line2, bottom
            // or subline groups.
            if (destination == 0 && next == 0 && child.attribute("transform")) ++shape.transformedMainGroups;
            collect(child, local, next, depth + 1, shape);
        } else if (tag == "path") {
            (destination == 0 ? shape.mainPaths : destination == 1 ? shape.line2Paths : shape.bottomPaths)++;
            // A path without a fill adds an empty string, which then fails the single-colour
            // check.
            shape.fills.insert(child.attribute("fill").value());
            bool curves = false;
            // A path without d parses as empty and finds no curves, so it fails allHaveCurves.
            shape.allPathsParse &= addPathPoints(child.attribute("d").value(), local, shape.bounds, curves);
            shape.allHaveCurves &= curves;
        }
    }
}

TEST(ClaimResources, EveryFolderHasClaimsAndTheEndingHasTheBrandClaim) {
    for (const char* folder : claimFolders) EXPECT_FALSE(claimNames(folder).empty()) << folder;
    auto ending = claimNames("claims_ending");
    EXPECT_NE(std::find(ending.begin(), ending.end(), "Clarity-in-Motion"), ending.end());
    EXPECT_GE(ending.size(), 3u);
}

TEST(ClaimResources, EachClaimIsAWhiteAndBlackPairInTheRendererStructure) {
    for (const char* folder : claimFolders) {
        for (const auto& name : claimNames(folder)) {
            for (const char* variant : {"-w.svg", "-b.svg"}) {
                std::string file = std::string(folder) + "/" + name + variant;
                SCOPED_TRACE(file);
                pugi::xml_document doc;
                ASSERT_TRUE(doc.load_file(resources::path(file).c_str()));
                pugi::xml_node svg = doc.child("svg");
                ASSERT_TRUE(svg);

                ClaimShape shape;
                collect(svg, identity, 0, 0, shape);
                EXPECT_GE(shape.mainPaths, 2);
                EXPECT_GE(shape.transformedMainGroups, 1);
                EXPECT_GE(shape.line2Paths, 1);
                EXPECT_GE(shape.nestedLine2Groups, 1) << "a line2 group below an ordinary group";
                EXPECT_GE(shape.bottomPaths, 2);
                EXPECT_GE(shape.bottomLine2Groups, 1) << "a line2 group inside the bottom group";
                EXPECT_TRUE(shape.allPathsParse);
                EXPECT_TRUE(shape.allHaveCurves);
                const std::string fill = variant[1] == 'w' ? "#FFFFFF" : "#000000";
                EXPECT_EQ(shape.fills, std::set<std::string>{fill});

                // Inside the view box, clear of the origin.
                double w = 0, h = 0;
                // The view box must begin with literal 0 0; otherwise w and h stay 0 and both
                // upper-bound checks fail.
                std::sscanf(svg.attribute("viewBox").value(), "0 0 %lf %lf", &w, &h);
                ASSERT_FALSE(shape.bounds.empty());
                EXPECT_GT(shape.bounds.x0, 5);
                EXPECT_GT(shape.bounds.y0, 5);
                EXPECT_LT(shape.bounds.x1, w);
                EXPECT_LT(shape.bounds.y1, h);
            }
        }
    }
}

TEST(ClaimResources, BlackVariantDiffersFromTheWhiteOnlyInColour) {
    for (const char* folder : claimFolders) {
        for (const auto& name : claimNames(folder)) {
            std::string base = std::string(folder) + "/" + name;
            auto white = resources::readBytes(resources::path(base + "-w.svg"));
            auto black = resources::readBytes(resources::path(base + "-b.svg"));
            std::string w(white.begin(), white.end()), b(black.begin(), black.end());
            // Only the exact upper-case #FFFFFF is swapped, so the files have to be byte-identical
            // after that replacement.
            w = std::regex_replace(w, std::regex("#FFFFFF"), "#000000");
            EXPECT_TRUE(w == b) << base << ": the two variants differ beyond the fill colour";
            EXPECT_LT(white.size(), 32u * 1024) << base << " should stay small";
        }
    }
}

}  // namespace
