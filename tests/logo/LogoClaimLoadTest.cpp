#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include <sys/resource.h>

#include "LogCapture.h"
#include "TestWindow.h"
#include "ThreadStartFault.h"
#include "VelmarLogoClaim.h"
#include "ofChildTessellator.h"
#include "ofTessellator.h"

using testing_support::TempDir;

namespace {

std::string svg(const std::string& body) {
    return "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"200\">\n" + body +
           "</svg>\n";
}

std::string rect(int x, int y, int w, int h) {
    return "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" + std::to_string(w) +
           "\" height=\"" + std::to_string(h) + "\" fill=\"#ff0000\"/>\n";
}

std::string write(const TempDir& dir, const std::string& name, const std::string& text) {
    std::ofstream(dir.file(name)) << text;
    return dir.file(name);
}

size_t count(const VelmarLogoClaim& c, VelmarLogoClaim::Destination d) { return c.paths[d].size(); }

// The bounding box of the vertices the tessellator makes for a list.
ofRectangle tessellatedBounds(const std::vector<ofPath>& paths) {
    ofRectangle box(0, 0, 0, 0);
    bool first = true;
    for (const ofPath& path : paths) {
        for (const glm::vec3& v : path.getTessellation().getVertices()) {
            if (first) box.set(v.x, v.y, 0, 0);
            else box.growToInclude(v.x, v.y);
            first = false;
        }
    }
    return box;
}

// A star polygon {points/turns} on a circle, as one closed SVG outline: every
// edge crosses 2 x (turns - 1) others, points x (turns - 1) crossings in all.
std::string starPath(int points, int turns, double cx, double cy, double radius) {
    std::string d;
    for (int i = 0; i < points; ++i) {
        const double a = 2 * M_PI * double(int64_t(i) * turns % points) / points;
        d += (i == 0 ? "M" : "L") + std::to_string(cx + radius * std::cos(a)) + " " +
             std::to_string(cy + radius * std::sin(a));
    }
    return "<path d=\"" + d + "Z\" fill=\"#ffffff\"/>\n";
}

// The claim files in data/ whose names end in `suffix`, sorted.
std::vector<std::string> shippedClaims(const std::string& suffix) {
    std::vector<std::string> files;
    for (const char* folder : {"claims_opener", "claims_ending", "claims_shortclip", "claims_ending_us"})
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(VELMAR_DATA_DIR) / folder)) {
            const std::string name = entry.path().filename().string();
            if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                files.push_back(entry.path().string());
        }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

TEST(LogoClaimLoad, SortsShapesIntoTheThreeLists) {
    TempDir dir;
    const std::string path = write(dir, "claim-w.svg",
                                   svg(rect(10, 10, 100, 20) +                                     // main
                                       "<g id=\"lines\"><g id=\"line2\">" + rect(10, 40, 60, 10) +  // second line
                                       "<g id=\"bottom\">" + rect(10, 55, 5, 5) + "</g></g></g>\n" +
                                       "<g id=\"bottom\">" + rect(20, 150, 40, 8) + "<g id=\"line2\">" +
                                       rect(20, 160, 30, 6) + "</g></g>\n" +                        // bottom line
                                       "<g id=\"subline\"><circle cx=\"100\" cy=\"170\" r=\"4\"/></g>\n" +
                                       "<g id=\"Line2\">" + rect(200, 10, 10, 10) + "</g>\n" +     // ordinary groups
                                       "<g id=\"line2 \">" + rect(200, 30, 10, 10) + "</g>\n" +
                                       "<image x=\"0\" y=\"0\" width=\"5\" height=\"5\" href=\"a.png\"/>\n"));
    VelmarLogoClaim claim;
    claim.load(path);
    claim.finishFill();
    EXPECT_EQ(claim.loadedPath, path);
    // Image elements are shapes with empty paths: they count but add no vertices.
    EXPECT_EQ(count(claim, VelmarLogoClaim::Main), 4u);
    EXPECT_EQ(count(claim, VelmarLogoClaim::Line2), 2u);
    EXPECT_EQ(count(claim, VelmarLogoClaim::Bottom), 3u);
    EXPECT_EQ(claim.bounds[VelmarLogoClaim::Main], ofRectangle(10, 10, 200, 30));
    EXPECT_EQ(claim.bounds[VelmarLogoClaim::Line2], ofRectangle(10, 40, 60, 20));
    const ofRectangle bottom = claim.bounds[VelmarLogoClaim::Bottom];
    EXPECT_FLOAT_EQ(bottom.x, 20);
    EXPECT_FLOAT_EQ(bottom.y, 150);
    EXPECT_FLOAT_EQ(bottom.width, 84);
    EXPECT_NEAR(bottom.height, 24, 0.05);
    // Paths keep their fill colour.
    EXPECT_EQ(claim.paths[VelmarLogoClaim::Main][0].getFillColor(), ofColor(255, 0, 0, 255));
}

TEST(LogoClaimLoad, SamePathIsNotParsedAgainAndColoursSwitchFiles) {
    TempDir dir;
    const std::string white = write(dir, "c-w.svg", svg(rect(0, 0, 100, 50)));
    const std::string black = write(dir, "c-b.svg", svg(rect(0, 0, 30, 30)));
    VelmarLogoClaim claim;
    claim.load(white);
    claim.finishFill();
    EXPECT_EQ(claim.bounds[VelmarLogoClaim::Main], ofRectangle(0, 0, 100, 50));

    // Loading the same path again keeps what is in memory, whatever the file says now.
    write(dir, "c-w.svg", svg(rect(0, 0, 10, 10)));
    claim.paths[VelmarLogoClaim::Main][0].setFillColor(ofColor(1, 2, 3, 4));
    claim.load(white);
    claim.finishFill();
    EXPECT_EQ(claim.bounds[VelmarLogoClaim::Main], ofRectangle(0, 0, 100, 50));
    EXPECT_EQ(claim.paths[VelmarLogoClaim::Main][0].getFillColor(), ofColor(1, 2, 3, 4));

    // Another path reloads; going back reads the file afresh.
    claim.load(black);
    claim.finishFill();
    EXPECT_EQ(claim.bounds[VelmarLogoClaim::Main], ofRectangle(0, 0, 30, 30));
    claim.load(white);
    claim.finishFill();
    EXPECT_EQ(claim.bounds[VelmarLogoClaim::Main], ofRectangle(0, 0, 10, 10));
    EXPECT_EQ(claim.paths[VelmarLogoClaim::Main][0].getFillColor(), ofColor(255, 0, 0, 255));
}

TEST(LogoClaimLoad, MissingEmptyAndShapelessFiles) {
    TempDir dir;
    VelmarLogoClaim claim;
    claim.load("");  // nothing loaded yet: an empty path does nothing
    claim.finishFill();
    EXPECT_EQ(claim.bounds[VelmarLogoClaim::Main], ofRectangle(0, 0, 0, 0));

    const std::string missing = dir.file("gone-w.svg");
    claim.load(missing);
    claim.finishFill();
    EXPECT_EQ(claim.bounds[VelmarLogoClaim::Main], ofRectangle(0, 0, 1, 1));
    EXPECT_EQ(claim.bounds[VelmarLogoClaim::Line2], ofRectangle(0, 0, 0, 0));
    EXPECT_EQ(claim.bounds[VelmarLogoClaim::Bottom], ofRectangle(0, 0, 0, 0));
    for (int d = 0; d < 3; ++d) EXPECT_TRUE(claim.paths[d].empty());
    // The missing path is remembered: it is not tried again until another path came between.
    write(dir, "gone-w.svg", svg(rect(0, 0, 8, 8)));
    claim.load(missing);
    claim.finishFill();
    EXPECT_EQ(claim.bounds[VelmarLogoClaim::Main], ofRectangle(0, 0, 1, 1));

    // Only special groups, and no shapes at all, leave zero bounds.
    claim.load(write(dir, "special-w.svg", svg("<g id=\"bottom\">" + rect(0, 0, 5, 5) + "</g>")));
    claim.finishFill();
    EXPECT_EQ(claim.bounds[VelmarLogoClaim::Main], ofRectangle(0, 0, 0, 0));
    EXPECT_EQ(claim.bounds[VelmarLogoClaim::Bottom], ofRectangle(0, 0, 5, 5));
    claim.load(write(dir, "nothing-w.svg", svg("<g id=\"a\"></g>")));
    claim.finishFill();
    for (int d = 0; d < 3; ++d) {
        EXPECT_TRUE(claim.paths[d].empty());
        EXPECT_EQ(claim.bounds[d], ofRectangle(0, 0, 0, 0));
    }
    // A document that does not parse delivers what it can without a crash.
    claim.load(write(dir, "broken-w.svg", "<svg><rect x=\"0\" y=\"0\" width=\"4\" height=\"4\"/><g"));
    claim.finishFill();
    EXPECT_LE(claim.paths[VelmarLogoClaim::Main].size(), 1u);
}

TEST(LogoClaimLoad, StandInClaimsLoadThroughTheResourcePath) {
    VelmarLogoClaim claim;
    claim.load("claims_ending/Clarity-in-Motion-w.svg");
    claim.finishFill();
    EXPECT_FALSE(claim.paths[VelmarLogoClaim::Main].empty());
    EXPECT_GT(claim.bounds[VelmarLogoClaim::Main].width, 0);
    EXPECT_GT(claim.bounds[VelmarLogoClaim::Main].height, 0);
    claim.load("claims_ending/Clarity-in-Motion-b.svg");
    claim.finishFill();
    EXPECT_FALSE(claim.paths[VelmarLogoClaim::Main].empty());
}

// A claim past the bounds would hold the window while it is parsed and
// tessellated: it is refused before that, the log names the file and why,
// and the lists stay empty with zero bounds, so the logo draws without it.
TEST(LogoClaimLoad, OversizedClaimsAreRefusedNamingTheFile) {
    TempDir dir;
    const size_t maxPoints = VelmarLogoClaim::kMaxPoints;
    const uint64_t maxBytes = VelmarLogoClaim::kMaxFileBytes;
    // One outline of one more point than allowed: a start and that many short steps.
    std::string steps = "M0 0";
    for (size_t i = 0; i < maxPoints; ++i) steps += "h1";
    // A small claim padded with a comment to a given file size.
    auto padded = [](uint64_t bytes) {
        const std::string head = svg(rect(0, 0, 100, 20)) + "<!--";
        return head + std::string(size_t(bytes) - head.size() - 3, ' ') + "-->";
    };
    struct Case {
        const char* name;
        std::string text;
        std::string reason;  // empty: the claim loads
    };
    const Case cases[] = {
        {"points", svg("<path d=\"" + steps + "\"/>\n"),
         "its outlines have " + std::to_string(maxPoints + 1) + " points, more than a claim may have (" +
             std::to_string(maxPoints) + ")"},
        {"file size", padded(maxBytes + 1),
         "the file has " + std::to_string(maxBytes + 1) + " bytes, more than a claim may have (" +
             std::to_string(maxBytes) + ")"},
        {"file at the size bound", padded(maxBytes), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write(dir, std::string(c.name) + "-w.svg", c.text);
        VelmarLogoClaim claim;
        testing_support::LogCapture log;
        claim.load(path);
        claim.finishFill();
        EXPECT_EQ(claim.loadedPath, path);
        if (c.reason.empty()) {
            EXPECT_EQ(claim.bounds[VelmarLogoClaim::Main], ofRectangle(0, 0, 100, 20));
            EXPECT_TRUE(log.linesAtLeast(OF_LOG_WARNING).empty()) << log.text();
            continue;
        }
        EXPECT_TRUE(log.has(OF_LOG_ERROR, path + ": claim refused, the logo is drawn without it: " + c.reason))
            << log.text();
        for (int d = 0; d < 3; ++d) {
            EXPECT_TRUE(claim.paths[d].empty());
            EXPECT_EQ(claim.bounds[d], ofRectangle(0, 0, 0, 0));
        }
        // The refusal is remembered like any load: the same path is not read again.
        log.clear();
        claim.load(path);
        claim.finishFill();
        EXPECT_TRUE(log.lines().empty()) << log.text();
    }
}

// The bounds come from the outlines' points, without tessellating; for every
// claim shipped they are the bounds the tessellation's vertices have.
TEST(LogoClaimLoad, ShippedClaimBoundsMatchTheirTessellation) {
    // The black-ring files differ from these only in their colours.
    const std::vector<std::string> files = shippedClaims("-w.svg");
    ASSERT_GE(files.size(), 6u);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        VelmarLogoClaim claim;
        testing_support::LogCapture log;
        claim.load(file);
        claim.finishFill();
        EXPECT_TRUE(log.linesAtLeast(OF_LOG_WARNING).empty()) << log.text();
        EXPECT_FALSE(claim.paths[VelmarLogoClaim::Main].empty());
        for (int d = 0; d < 3; ++d) {
            const ofRectangle expected = tessellatedBounds(claim.paths[d]);
            const ofRectangle got = claim.bounds[d];
            EXPECT_FLOAT_EQ(got.x, expected.x) << "list " << d;
            EXPECT_FLOAT_EQ(got.y, expected.y) << "list " << d;
            EXPECT_FLOAT_EQ(got.width, expected.width) << "list " << d;
            EXPECT_FLOAT_EQ(got.height, expected.height) << "list " << d;
        }
    }
}

namespace {

// The refusal of a claim whose outlines are not filled in time.
std::string tooSlow(const std::string& path, std::chrono::milliseconds limit) {
    return path + ": claim refused, the logo is drawn without it: filling its outlines would take longer than a claim "
                  "may (" +
           std::to_string(limit.count()) +
           " ms; many outlines side by side and outlines that cross themselves cost the most)";
}

// Each path of the lists is filled exactly as the platform's own fill does it in process.
void expectFilledAsInProcess(const VelmarLogoClaim& claim) {
    for (int d = 0; d < 3; ++d)
        for (const ofPath& path : claim.paths[d]) {
            const std::vector<glm::vec3>& got = path.getTessellation().getVertices();
            const std::vector<glm::vec3> expected = ofTessellate(path.getOutline(), path.getWindingMode()).getVertices();
            ASSERT_EQ(got.size(), expected.size()) << "list " << d;
            EXPECT_TRUE(std::equal(got.begin(), got.end(), expected.begin())) << "list " << d;
        }
}

// The processor time this process and its children that ended have used, s.
double processorSeconds() {
    double total = 0;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        getrusage(who, &usage);
        total += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    return total;
}

// One path of `count` shapes: unit squares, or triangles of area 1/2, two
// units apart in a row along x or on a square grid.
std::string shapesPath(int count, bool triangles, bool grid) {
    const int columns = grid ? int(std::ceil(std::sqrt(double(count)))) : count;
    std::string d;
    for (int i = 0; i < count; ++i) {
        d += "M" + std::to_string(2 * (i % columns)) + " " + std::to_string(2 * (i / columns));
        d += triangles ? "l1 0l-.5 1z" : "h1v1h-1z";
    }
    return "<path d=\"" + d + "\" fill=\"#ffffff\"/>\n";
}

// A circle of `points` points written to two decimals.
std::string circlePath(int points, double radius) {
    std::string d;
    char buffer[48];
    for (int i = 0; i < points; ++i) {
        const double a = 2 * M_PI * i / points;
        std::snprintf(buffer, sizeof buffer, "%s%.2f %.2f", i == 0 ? "M" : "L", 2000 + radius * std::cos(a),
                      1600 + radius * std::sin(a));
        d += buffer;
    }
    return "<path d=\"" + d + "Z\" fill=\"#ffffff\"/>\n";
}

}  // namespace

// Filling a claim's outlines cannot be stopped once it runs, and its time is
// not told by the number of points: it runs in a child process, given up at
// the claim's time limit, and a claim not filled by then is refused like any
// other, while the window waits no longer than the limit. A claim filled in
// time is filled exactly as it would be in process.
TEST(LogoClaimLoad, ClaimsNotFilledInTimeAreRefusedWhateverTheirShapes) {
    TempDir dir;
    using std::chrono::milliseconds;
    // Short enough to keep the refusals quick; each refused claim below needs
    // GLU for ten seconds or more. Those that load need a small fraction of a
    // second and get a generous limit: only whether they are filled right counts here.
    const milliseconds shortLimit{300}, generousLimit{20000};
    struct Case {
        const char* name;
        std::string body;
        bool refused;
        float area;  // what a claim that loads covers
    };
    const Case cases[] = {
        {"16 000 squares in a row", shapesPath(16000, false, false), true, 0},
        {"16 000 triangles in a row", shapesPath(16000, true, false), true, 0},
        {"star of 20 000 points crossing 40 000 times", starPath(20000, 3, 2000, 1600, 1500), true, 0},
        {"circle of 99 000 points, neighbours falling on each other", circlePath(99000, 150), true, 0},
        {"4 000 squares on a grid", shapesPath(4000, false, true), false, 4000},
        {"4 000 triangles on a grid", shapesPath(4000, true, true), false, 2000},
        {"star of 40 points crossing 720 times", starPath(40, 20 - 1, 200, 100, 90), false, 0},
        {"circle of 20 000 points", circlePath(20000, 1500), false, float(M_PI * 1500 * 1500)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write(dir, "shapes-w.svg", svg(c.body));
        VelmarLogoClaim claim;
        claim.timeLimit = c.refused ? shortLimit : generousLimit;
        testing_support::LogCapture log;
        const auto start = std::chrono::steady_clock::now();
        const double processorStart = processorSeconds();
        claim.load(path);
        claim.finishFill();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double processor = processorSeconds() - processorStart;
        std::printf("%s: %.2f s, %.2f s of processor time in this process and its fills\n", c.name, seconds,
                    processor);
        if (c.refused) {
            EXPECT_TRUE(log.has(OF_LOG_ERROR, tooSlow(path, shortLimit))) << log.text();
            for (int d = 0; d < 3; ++d) {
                EXPECT_TRUE(claim.paths[d].empty());
                EXPECT_EQ(claim.bounds[d], ofRectangle(0, 0, 0, 0));
            }
            // Reading the file takes a little; a fill run to its end, ten
            // seconds of processor time and more. Counted in processor time,
            // which a busy machine does not stretch as it stretches the wait.
            EXPECT_LT(processor, 5.0) << "in " << seconds << " s";
            continue;
        }
        EXPECT_TRUE(log.linesAtLeast(OF_LOG_WARNING).empty()) << log.text();
        ASSERT_EQ(claim.paths[VelmarLogoClaim::Main].size(), 1u);
        const ofMesh& mesh = claim.paths[VelmarLogoClaim::Main][0].getTessellation();
        EXPECT_GT(mesh.getNumVertices(), 0u);
        if (c.area > 0) {
            EXPECT_NEAR(mesh.getTriangleArea(), c.area, c.area * 0.001);
        }
        expectFilledAsInProcess(claim);
    }
}

// Every claim shipped, with either ring colour, is filled to the same
// triangles as when it was filled in process, so it draws exactly as before.
TEST(LogoClaimLoad, ShippedClaimsAreFilledExactlyAsInProcess) {
    const std::vector<std::string> files = shippedClaims(".svg");
    ASSERT_GE(files.size(), 12u);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        VelmarLogoClaim claim;
        testing_support::LogCapture log;
        claim.load(file);
        claim.finishFill();
        EXPECT_TRUE(log.linesAtLeast(OF_LOG_WARNING).empty()) << log.text();
        ASSERT_FALSE(claim.paths[VelmarLogoClaim::Main].empty());
        expectFilledAsInProcess(claim);
    }
}

// Outlines that cross themselves over and over would hold the window for
// minutes in the tessellator, which cannot be stopped once it runs: such a
// claim is refused at its time limit, with the message other refusals give,
// while the same number of crossings in a few points still loads.
TEST(LogoClaimLoad, ClaimsThatCrossThemselvesTooOftenAreRefused) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string body;
        bool refused;
    };
    // 20 000 points crossing 40 000 times keep GLU busy for over a minute.
    // 40 points crossing 720 times, and 1 000 points that never cross, load.
    const Case cases[] = {
        {"crossing", starPath(20000, 3, 200, 100, 90), true},
        {"few points crossing", starPath(40, 20 - 1, 200, 100, 90), false},
        {"many points, no crossing", starPath(1000, 1, 200, 100, 90), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write(dir, std::string(c.name) + "-w.svg", svg(c.body));
        VelmarLogoClaim claim;
        // The time limit of the program; only the refusal waits for it.
        testing_support::LogCapture log;
        claim.load(path);
        claim.finishFill();
        EXPECT_EQ(claim.loadedPath, path);
        if (c.refused) {
            EXPECT_TRUE(log.has(OF_LOG_ERROR, tooSlow(path, VelmarLogoClaim::kTimeLimit))) << log.text();
            for (int d = 0; d < 3; ++d) {
                EXPECT_TRUE(claim.paths[d].empty());
                EXPECT_EQ(claim.bounds[d], ofRectangle(0, 0, 0, 0));
            }
            continue;
        }
        EXPECT_TRUE(log.linesAtLeast(OF_LOG_WARNING).empty()) << log.text();
        ASSERT_EQ(claim.paths[VelmarLogoClaim::Main].size(), 1u);
        const ofRectangle box = claim.bounds[VelmarLogoClaim::Main];
        EXPECT_NEAR(box.getLeft(), 110, 0.5);
        EXPECT_NEAR(box.getRight(), 290, 0.5);
        EXPECT_GT(claim.paths[VelmarLogoClaim::Main][0].getTessellation().getNumVertices(), 0u);
    }
}

namespace {

// A stand-in for velmar-fill that sleeps `seconds` (using no processor time,
// as a fill the machine does not get to) and then is the real one.
std::string sleepingFill(const TempDir& dir, int seconds) {
    const std::string program = dir.file("sleeping-fill");
    std::ofstream(program) << "#!/bin/sh\nsleep " << seconds << "\nexec '" << ofChildFillProgram() << "' \"$@\"\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    return program;
}

void expectRefused(const VelmarLogoClaim& claim) {
    for (int d = 0; d < 3; ++d) {
        EXPECT_TRUE(claim.paths[d].empty()) << "list " << d;
        EXPECT_EQ(claim.bounds[d], ofRectangle(0, 0, 0, 0)) << "list " << d;
    }
}

}  // namespace

// A fill that gets no processor time for seconds (the machine is busy) is
// not the claim's fault: the load waits no longer than the claim's time
// limit and returns with the fill under way and nothing drawn, and a later
// load takes the claim once it is filled.
TEST(LogoClaimLoad, AFillTheMachineIsSlowToRunEndsWithTheClaim) {
    TempDir dir;
    const std::string path = write(dir, "slow-w.svg", svg(rect(10, 10, 100, 20) + starPath(40, 19, 200, 100, 90)));
    VelmarLogoClaim claim;
    claim.fillProgram = sleepingFill(dir, 4);
    testing_support::LogCapture log;
    const auto start = std::chrono::steady_clock::now();
    claim.load(path);
    const double held = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(claim.filling()) << "the load waited " << held << " s for a fill that sleeps 4 s";
    expectRefused(claim);  // nothing to draw yet
    EXPECT_TRUE(claim.refusal.empty()) << claim.refusal;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (claim.filling() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        claim.load(path);  // as every frame does
    }
    EXPECT_FALSE(claim.filling()) << "still filling after a minute";
    EXPECT_TRUE(log.linesAtLeast(OF_LOG_WARNING).empty()) << log.text();
    EXPECT_TRUE(claim.refusal.empty()) << claim.refusal;
    ASSERT_EQ(claim.paths[VelmarLogoClaim::Main].size(), 2u);
    EXPECT_EQ(claim.bounds[VelmarLogoClaim::Main].getLeft(), 10);
    EXPECT_NEAR(claim.bounds[VelmarLogoClaim::Main].getRight(), 290, 0.5);
    expectFilledAsInProcess(claim);

    // A copy made while the fill runs (a render's) ends with the claim too.
    VelmarLogoClaim preview;
    preview.fillProgram = claim.fillProgram;
    preview.load(path);
    ASSERT_TRUE(preview.filling());
    VelmarLogoClaim copy = preview;
    preview.finishFill();
    copy.finishFill();
    for (const VelmarLogoClaim* c : {&preview, &copy}) {
        ASSERT_EQ(c->paths[VelmarLogoClaim::Main].size(), 2u);
        expectFilledAsInProcess(*c);
    }
}

// A fill program that could not start, ended without answering, or was not
// run in time by a busy machine, and a fill with no thread to run on (the
// process limit), say nothing about the claim: the claim is refused with the
// reason (its shapes were never filled, so none is kept), and it is filled at
// the first load after a pause, or at once when asked to (a render). A claim
// refused for its own cost is not tried again.
TEST(LogoClaimLoad, AClaimRefusedForAPassingCauseIsFilledAtTheNextLoad) {
    TempDir dir;
    const std::string path = write(dir, "passing-w.svg", svg(rect(10, 10, 100, 20) + rect(10, 40, 50, 10)));
    const std::string missing = dir.file("no-such-dir/velmar-fill");
    struct Case {
        const char* name;
        std::string program;
        std::string reason;
        std::chrono::milliseconds patience = VelmarLogoClaim::kPatience;
        bool noThread = false;
    };
    const Case cases[] = {
        {"missing", missing, "its outlines could not be filled: cannot start " + missing + ": No such file or directory"},
        {"dies without answering", "/bin/false",
         "its outlines could not be filled: /bin/false gave no answer: it ended with status 1"},
        {"not run within its patience", sleepingFill(dir, 600),
         "the machine gave its fill too little processor time to end within 1 s", std::chrono::seconds(1)},
        {"no thread to run it on", ofChildFillProgram(),
         "its outlines could not be filled: cannot start the child fill thread: Resource temporarily unavailable",
         VelmarLogoClaim::kPatience, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VelmarLogoClaim claim;
        claim.fillProgram = c.program;
        claim.patience = c.patience;
        claim.retryPause = std::chrono::seconds(30);
        testing_support::LogCapture log;
        {
            std::optional<testing_support::FailingThreadStarts> failing;
            if (c.noThread) failing.emplace(std::vector<std::string>{"child fill"});
            claim.load(path);
            claim.finishFill();
        }
        claim.patience = VelmarLogoClaim::kPatience;
        const std::string refusal = c.reason + "; it is tried again at a load after 30000 ms";
        EXPECT_TRUE(log.has(OF_LOG_ERROR, path + ": claim refused, the logo is drawn without it: " + refusal))
            << log.text();
        EXPECT_EQ(claim.refusal, refusal);
        expectRefused(claim);

        // Before the pause is over the same path is left as it is.
        claim.fillProgram.clear();
        const uint64_t started = ofChildFillsStarted();
        log.clear();
        claim.load(path);
        EXPECT_EQ(ofChildFillsStarted(), started);
        EXPECT_TRUE(log.lines().empty()) << log.text();
        expectRefused(claim);

        claim.retryWithoutPause();
        claim.load(path);
        claim.finishFill();
        EXPECT_EQ(ofChildFillsStarted(), started + 1);
        EXPECT_TRUE(log.linesAtLeast(OF_LOG_WARNING).empty()) << log.text();
        EXPECT_TRUE(claim.refusal.empty()) << claim.refusal;
        EXPECT_EQ(claim.paths[VelmarLogoClaim::Main].size(), 2u);
        EXPECT_EQ(claim.bounds[VelmarLogoClaim::Main], ofRectangle(10, 10, 100, 40));
        expectFilledAsInProcess(claim);
    }

    // Its own cost is the claim's: the same fill would take as long again.
    const std::string costly = write(dir, "costly-w.svg", svg(shapesPath(16000, false, false)));
    VelmarLogoClaim claim;
    claim.timeLimit = std::chrono::milliseconds(300);
    claim.retryPause = std::chrono::milliseconds(0);
    claim.load(costly);
    claim.finishFill();
    EXPECT_EQ(claim.refusal, "filling its outlines would take longer than a claim may (300 ms; many outlines side by "
                             "side and outlines that cross themselves cost the most)");
    const uint64_t started = ofChildFillsStarted();
    claim.retryWithoutPause();
    claim.load(costly);
    EXPECT_EQ(ofChildFillsStarted(), started);
    EXPECT_FALSE(claim.filling());
}
