/*
 * Draws frames of the logo renderer offscreen over a footage texture whose colour encodes where it
 * was sampled, then checks pixels against values predicted from the mask mapping, blend alphas and
 * layout geometry. The fixture makes a GL window, a private settings home and the footage before
 * each test. compileShader must run once before drawing so the mask program exists. compose fills
 * the claim first, then draws through a Clock of time, clip length and frame rate, and keeps the
 * rectangle the renderer placed the frame in. Most checks rebuild expected colours with footageAt,
 * mix and beneath and compare them per channel with a tolerance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "AppSettings.h"
#include "LogCapture.h"
#include "LogoDrawSupport.h"
#include "MaskMetrics.h"
#include "PrivateConfigHome.h"
#include "TestWindow.h"
#include "VelmarLogoFramePlan.h"
#include "VelmarLogoRenderer.h"

using testing_support::TempDir;
using R = VelmarLogoRenderer;

namespace {

// Footage whose colour tells where it was sampled: red = x, green = y
// scaled to 0..255, blue 0. Linear filtering between texel centres keeps
// both linear in the sampled coordinate.
constexpr int kFootW = 256, kFootH = 144;
// A 16:9 frame twice the footage's size.
constexpr int kW = 512, kH = 288;

// Red is x itself, which fits a byte because kFootW is 256. Green stretches the 144 rows to
// 0..255, so row 143 gives 255 and row 72 gives lround(128.4) = 128. Three channels means no alpha
// in the footage.
ofTexture positionFootage() {
    ofPixels pixels;
    pixels.allocate(kFootW, kFootH, 3);
    for (int y = 0; y < kFootH; ++y) {
        for (int x = 0; x < kFootW; ++x) {
            pixels.setColor(x, y, ofColor(x, int(std::lround(y * 255.0 / (kFootH - 1))), 0));
        }
    }
    // Uploading needs the GL context, so this only runs after the fixture's window exists.
    ofTexture texture;
    texture.loadData(pixels);
    return texture;
}

struct Rgb {
    float r, g, b;
};

// The footage's colour at a coordinate (0 to 1 across, y down), clamped to the edge.
Rgb footageAt(float u, float v) {
    // The half-texel shift and the clamp mirror linear filtering with edge clamping. For example,
    // u = 0.5 gives x = 127.5, halfway between texels 127 and 128, so red is 127.5. Green reuses
    // positionFootage's scaling but without rounding, which the tolerances absorb.
    const float x = std::clamp(u * kFootW - 0.5f, 0.0f, float(kFootW - 1));
    const float y = std::clamp(v * kFootH - 0.5f, 0.0f, float(kFootH - 1));
    return {x, y * 255 / (kFootH - 1), 0};
}

// This is an "over" blend per channel: alpha 1 gives the over colour, alpha 0 the under colour.
Rgb mix(Rgb over, Rgb under, float alpha) {
    return {over.r * alpha + under.r * (1 - alpha), over.g * alpha + under.g * (1 - alpha),
            over.b * alpha + under.b * (1 - alpha)};
}

::testing::AssertionResult near(const ofColor& got, Rgb want, float tolerance) {
    // Only r, g and b are compared, so alpha has to be checked separately where it matters. The
    // failure message prints both colours so a mismatch can be read straight from the log.
    if (std::fabs(got.r - want.r) <= tolerance && std::fabs(got.g - want.g) <= tolerance &&
        std::fabs(got.b - want.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b)
                                         << ") want (" << want.r << ", " << want.g << ", " << want.b << ")";
}

// This compares raw bytes, alpha included. It walks a's size and indexes b, so b must hold at
// least as many bytes as a.
int maxDifference(const ofPixels& a, const ofPixels& b) {
    int most = 0;
    for (size_t i = 0; i < a.size(); ++i) most = std::max(most, std::abs(int(a[i]) - int(b[i])));
    return most;
}

// The same box is written under both suffixes, so the claim looks the same whichever of the two
// files is read.
void writeBoxClaim(const std::string& pathWithoutSuffix, const char* fill) {
    for (const char* suffix : {"-w.svg", "-b.svg"}) {
        std::ofstream(pathWithoutSuffix + suffix)
            << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"20\">"
               "<rect x=\"0\" y=\"0\" width=\"100\" height=\"20\" fill=\""
            << fill << "\"/></svg>";
    }
}

// Each test gets its own GL window, private settings home and temporary folder. Settings written
// by dealer texts therefore never reach the user's own file.
class LogoCompose : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window.ok());
        // Dealer texts keep their settings in a private file.
        initAppSettings();
        settingsCache.clear();
        // The footage is built here rather than as a member initialiser, because the texture
        // upload needs the window's context to exist first.
        footage = positionFootage();
    }

    // The first update compiles the mask program.
    static void compileShader(R& renderer) {
        ofEventArgs args;
        renderer.maskShader.of_update(args);
    }

    ofPixels compose(R& renderer, double time, ofRectangle area = ofRectangle(0, 0, kW, kH), int width = kW,
                     int height = kH, double clipDuration = 5, double fps = 25) {
        // Filling happens before the offscreen draw, so the frame being drawn never pays for
        // tessellation. placed records where the renderer put the frame, so tests can check the
        // letterbox.
        logo_test::fillClaim(renderer);
        return logo_test::drawOffscreen(width, height, [&] {
            placed = renderer.draw(area, R::Clock{time, clipDuration, fps}, footage);
        });
    }

    // The footage stretched over the whole frame is the reference for frames that should equal the
    // footage.
    ofPixels plainFootage(int width = kW, int height = kH) {
        return logo_test::drawOffscreen(width, height, [&] { footage.draw(0, 0, float(width), float(height)); });
    }

    // Footage beneath frame pixel (x, y) of an unzoomed kW x kH frame.
    static Rgb beneath(int x, int y) { return footageAt((x + 0.5f) / kW, (y + 0.5f) / kH); }

    // The window only supplies a GL context. Every frame is drawn offscreen at its own size, so 64
    // x 64 is enough.
    testing_support::TestWindow window{64, 64};
    PrivateConfigHome home;
    TempDir files;
    ofTexture footage;
    ofRectangle placed;
};

// The Ending on the kW x kH frame at ring size 0: R = 48, centres 60 apart.
const int kRingCentres[] = {166, 226, 286, 346};
constexpr int kCentreY = 144;
// The annulus runs from the inner radius 7R/9 = 37.33 to R = 48. Row 101 is 43 above the centre
// and row 186 is 42 below, so both lie inside the ring body.
constexpr int kRingTop = 101, kRingBottom = 186;  // rows through the ring bodies

}  // namespace

TEST_F(LogoCompose, RingsShowTheFootageBeneathInTheAnnulusOnly) {
    R r;
    r.setType(R::Ending);
    r.look.maskZoom = 1;
    compileShader(r);
    ASSERT_TRUE(r.maskShader.shader.isLoaded());

    // Holding: the rings show exactly the footage beneath, so the frame is the footage.
    const ofPixels over = compose(r, 0.8);
    EXPECT_EQ(placed, ofRectangle(0, 0, kW, kH));
    EXPECT_LE(maxDifference(over, plainFootage()), 1);

    // Without footage beneath the rings stand alone on transparent white.
    r.transparentBackground = true;
    const ofPixels p = compose(r, 0.8);
    const ofColor empty(255, 255, 255, 0);
    for (int cx : kRingCentres) {
        SCOPED_TRACE(cx);
        for (int y : {kRingTop, kRingBottom}) {
            // Within the ring body the footage is still shown, now fully opaque on the transparent
            // background.
            EXPECT_TRUE(near(p.getColor(cx, y), beneath(cx, y), 1.5f));
            EXPECT_EQ(p.getColor(cx, y).a, 255);
        }
        EXPECT_EQ(p.getColor(cx, kCentreY), empty);  // the ring's hole
    }
    // These points lie halfway between neighbouring centres (166 + 30 = 196, and so on), inside no
    // ring.
    for (int lens : {196, 256, 316}) EXPECT_EQ(p.getColor(lens, kCentreY), empty) << lens;
    EXPECT_EQ(p.getColor(256, 20), empty);
    EXPECT_EQ(p.getColor(100, kCentreY), empty);
}

TEST_F(LogoCompose, ZoomAndOffsetSampleWhereTheMappingSays) {
    R r;
    r.setType(R::Ending);
    r.transparentBackground = true;
    compileShader(r);
    struct Crop {
        double zoom, x, y;
    };
    // The last crop pushes u past 1. For cx = 346, px = 90.5, so u = 90.5 / 512 + 1.25 ≈ 1.43,
    // which clamps to the right-edge texel with red 255.
    for (const Crop& c : {Crop{0.5, 0.2, 0}, Crop{1.25, -0.3, 0.4}, Crop{2, -1, 0}, Crop{1, 1.5, 0}}) {
        SCOPED_TRACE(::testing::Message() << "zoom " << c.zoom << " x " << c.x << " y " << c.y);
        r.look.maskZoom = c.zoom;
        r.look.maskX = c.x;
        r.look.maskY = c.y;
        const ofPixels p = compose(r, 0.8);
        for (int cx : kRingCentres) {
            for (int y : {kRingTop, kRingBottom}) {
                // u = p * zoom / frame size + (offset + 1) / 2, p from the frame centre.
                const float px = cx + 0.5f - kW / 2.0f, py = y + 0.5f - kH / 2.0f;
                // For the first crop at cx = 166: px = -89.5, so u = -89.5 × 0.5 / 512 + 0.6 ≈
                // 0.513.
                const float u = float(px * c.zoom / kW + (c.x + 1) / 2);
                const float v = float(py * c.zoom / kH + (c.y + 1) / 2);
                EXPECT_TRUE(near(p.getColor(cx, y), footageAt(u, v), 2)) << cx << ", " << y;
            }
        }
    }
}

// A render's footage arrives bottom row first, as framebuffers hold their
// rows; the frame is the same as from footage stored top row first, at the
// footage's own size (copied) and scaled (drawn), cropped anywhere.
TEST_F(LogoCompose, FootageStoredBottomUpGivesTheSameFrame) {
    ofPixels rows;
    ASSERT_TRUE(footage.readToPixels(rows));
    // Mirroring vertically stores the rows bottom first, as a framebuffer readback would.
    rows.mirror(true, false);
    ofTexture bottomUp;
    // The flip flag is set before loadData so the texture carries the row order. The assert after
    // loadData checks that the flag survived the upload.
    bottomUp.getTextureData().bFlipTexture = true;
    bottomUp.loadData(rows);
    ASSERT_TRUE(bottomUp.getTextureData().bFlipTexture);

    R r;
    r.setType(R::Ending);
    r.look.endColor = ofColor(0, 0, 200);
    compileShader(r);
    struct Crop {
        double zoom, x, y;
    };
    for (const Crop& c : {Crop{1, 0, 0}, Crop{1.25, -0.3, 0.4}, Crop{0.7, 0.2, -0.6}}) {
        r.look.maskZoom = c.zoom;
        r.look.maskX = c.x;
        r.look.maskY = c.y;
        for (const ofRectangle& frame : {ofRectangle(0, 0, kFootW, kFootH), ofRectangle(0, 0, kW, kH)}) {
            for (double time : {0.8, 2.0, 4.2}) {
                SCOPED_TRACE(::testing::Message() << "zoom " << c.zoom << " x " << c.x << " y " << c.y << ", "
                                                  << frame.width << " wide at " << time);
                const int w = int(frame.width), h = int(frame.height);
                const ofPixels upright = compose(r, time, frame, w, h);
                const ofPixels stored = logo_test::drawOffscreen(
                    w, h, [&] { r.draw(frame, R::Clock{time, 5, 25}, bottomUp); });
                // A tolerance of 1 allows rounding between the two sampling paths. Any real row
                // mismatch would differ by far more, since green encodes the row.
                EXPECT_LE(maxDifference(upright, stored), 1);
            }
        }
    }
}

TEST_F(LogoCompose, SolidRingsAreWhiteOrBlack) {
    R r;
    r.setType(R::Ending);
    r.look.maskZoom = 1;
    compileShader(r);
    for (bool white : {true, false}) {
        SCOPED_TRACE(white);
        r.look.whiteRings = white;
        const ofPixels p = compose(r, 2.5);
        const float level = white ? 255 : 0;
        for (int cx : kRingCentres) {
            // Zero tolerance: solid rings are exactly white or black. The hole at the centre row
            // still shows the footage.
            EXPECT_TRUE(near(p.getColor(cx, kRingTop), {level, level, level}, 0));
            EXPECT_TRUE(near(p.getColor(cx, kCentreY), beneath(cx, kCentreY), 1));
        }
    }
}

TEST_F(LogoCompose, HalfOpacityWhileTheRingsAppear) {
    // At 0.025 s the rings are a few pixels wide only on a large frame.
    constexpr int w = 2048, h = 1152;
    R r;
    r.setType(R::Dealership);
    r.look.ringSize = 1;
    r.look.maskZoom = 1;
    r.look.maskX = 0.5;  // the rings show footage a quarter frame to the right
    compileShader(r);
    const ofPixels p = compose(r, 0.025, ofRectangle(0, 0, w, h), w, h, 3.84, 25);
    const MaskMetrics m = MaskMetrics::forRenderer(r, w, h, false);
    // Ring centres sit at ±0.5 d and ±1.5 d from the frame centre, with d = 1.25 R the spacing
    // between centres.
    const float radius = float(m.radius), d = 1.25f * radius;
    const float inner = float(7.0 * m.radius / 9.0);
    const float probe = inner + 1.75f;  // inside a ring about 3.5 pixels wide
    for (float offset : {-1.5f * d, -0.5f * d, 0.5f * d, 1.5f * d}) {
        const int x = int(w / 2.0f + offset);
        // The probe row lies just above the centre, one row inside the inner edge of each ring's
        // top.
        const int y = int(std::floor(h / 2.0f - probe));
        SCOPED_TRACE(x);
        const float px = x + 0.5f - w / 2.0f, py = y + 0.5f - h / 2.0f;
        // maskX = 0.5 adds (0.5 + 1) / 2 = 0.75 to u. At zoom 1, px / w is the rest of the
        // mapping, which is the formula from the zoom test.
        const Rgb ring = footageAt(px / w + 0.75f, py / h + 0.5f);
        const Rgb under = footageAt((x + 0.5f) / w, (y + 0.5f) / h);
        // While the rings appear, they are blended at alpha 127 over the footage beneath.
        EXPECT_TRUE(near(p.getColor(x, y), mix(ring, under, 127 / 255.0f), 2));
        // Just outside the thin ring only the footage shows.
        EXPECT_TRUE(near(p.getColor(x, y - 4), footageAt((x + 0.5f) / w, (y - 3.5f) / h), 1));
    }
}

TEST_F(LogoCompose, EndColourFadesInThenCoversTheFrame) {
    R r;
    r.setType(R::Ending);
    r.look.maskZoom = 1;
    r.look.endColor = ofColor(0, 0, 255);
    compileShader(r);
    const Rgb end{0, 0, 255};
    struct Case {
        double time;
        int alpha;  // -1: the footage only
    };
    for (const Case& c : {Case{3.5, -1}, Case{4.16, 132}, Case{4.4, 255}, Case{6, 255}}) {
        SCOPED_TRACE(c.time);
        const ofPixels p = compose(r, c.time);
        // A near corner, the centre and a far corner show that the end colour covers the frame
        // evenly.
        for (auto [x, y] : {std::pair{3, 3}, std::pair{256, 144}, std::pair{kW - 2, kH - 2}}) {
            const Rgb want = c.alpha < 0 ? beneath(x, y) : mix(end, beneath(x, y), c.alpha / 255.0f);
            EXPECT_TRUE(near(p.getColor(x, y), want, 1.5f)) << x << ", " << y;
        }
    }
}

TEST_F(LogoCompose, ClaimAppearsWhereTheLayoutPutsItOnlyInItsWindow) {
    R r;
    r.setType(R::Ending);
    r.look.maskZoom = 1;
    r.look.whiteRings = false;  // black rings: nothing but the claim is blue
    r.look.claim = files.file("box");
    writeBoxClaim(r.look.claim, "#0000ff");
    compileShader(r);

    auto bluePixels = [](const ofPixels& p) {
        int n = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) n += p.getColor(x, y).b > 0;
        return n;
    };
    EXPECT_EQ(bluePixels(compose(r, 3.0)), 0);   // shrinking rings, before the window
    EXPECT_EQ(bluePixels(compose(r, 3.08)), 0);  // the window opens at opacity 0

    // R = 48, S = 60: the claim spans x0 = -(7R/9) - 1.5 S = -127.33 to 127.33
    // and is 50.93 high, centred on the frame.
    const ofPixels half = compose(r, 3.2);
    // Halfway through the fade, at 3.2 s, the claim's blue is at half strength.
    EXPECT_NEAR(half.getColor(256, 144).b, 127, 1);
    const ofPixels full = compose(r, 3.5);
    // These points fall inside the claim box: 130 > 256 - 127.33 = 128.67, 381 < 383.33, and rows
    // 120 and 168 lie within 144 ± 25.47.
    for (auto [x, y] : {std::pair{130, 120}, std::pair{381, 168}, std::pair{256, 144}}) {
        EXPECT_TRUE(near(full.getColor(x, y), {0, 0, 255}, 0)) << x << ", " << y;
    }
    // Each of these points lies just past one edge: 126 < 128.67, 386 > 383.33, 116 < 118.53, 171
    // > 169.47.
    for (auto [x, y] : {std::pair{126, 144}, std::pair{386, 144}, std::pair{256, 116}, std::pair{256, 171}}) {
        EXPECT_TRUE(near(full.getColor(x, y), beneath(x, y), 1.5f)) << x << ", " << y;
    }
    // For an image sequence with alpha: only the claim on transparent white.
    r.transparentBackground = true;
    const ofPixels alone = compose(r, 3.5);
    EXPECT_EQ(alone.getColor(256, 144), ofColor(0, 0, 255, 255));
    EXPECT_EQ(alone.getColor(100, 50), ofColor(255, 255, 255, 0));
    // At 3.5 s, a ring position shows nothing, so only the claim's pixels are opaque.
    EXPECT_EQ(alone.getColor(kRingCentres[0], kRingTop), ofColor(255, 255, 255, 0));
}

TEST_F(LogoCompose, LetterboxLeavesEverythingOutsideThePlacedFrame) {
    R r;
    r.look.maskZoom = 1;
    r.look.endColor = ofColor(200, 0, 0);
    compileShader(r);
    const ofColor clear(10, 20, 30, 255);
    const ofRectangle area(20, 40, 360, 300);
    struct Case {
        R::Type type;
        double time;
        bool endColour;  // else the footage shows at the probe
    };
    // Type(9) is outside the named types. It is still placed in the same letterbox and shows the
    // footage at the probes.
    for (const Case& c : {Case{R::Ending, 5, true}, Case{R::EndingUS, 2, true}, Case{R::Opener, 1, false},
                          Case{R::Type(9), 1, false}}) {
        SCOPED_TRACE(int(c.type));
        r.setType(c.type);
        const ofPixels p = logo_test::drawOffscreen(400, 400, [&] {
            ofClear(clear);
            placed = r.draw(area, R::Clock{c.time, 5, 25}, footage);
        });
        // 16:9 into 360 x 300: 202.5 high, 48.75 below the area's top.
        EXPECT_EQ(placed, ofRectangle(20, 88.75f, 360, 202.5f));
        // These probes lie left of x = 20, above row 88.75, at or below 291.25 (88.75 + 202.5),
        // right of 380, or in the corner. Each must keep the clear colour.
        for (auto [x, y] : {std::pair{10, 200}, std::pair{200, 30}, std::pair{200, 88}, std::pair{200, 291},
                            std::pair{19, 150}, std::pair{380, 150}, std::pair{390, 390}}) {
            EXPECT_EQ(p.getColor(x, y), clear) << x << ", " << y;
        }
        for (auto [x, y] : {std::pair{20, 89}, std::pair{379, 290}, std::pair{200, 95}}) {
            const ofColor got = p.getColor(x, y);
            if (c.endColour) {
                EXPECT_EQ(got, ofColor(200, 0, 0, 255)) << x << ", " << y;
            } else {
                // Inside the letterbox, footage coordinates are the pixel centre's position within
                // the placed 360 x 202.5 rectangle.
                const Rgb want = footageAt((x + 0.5f - 20) / 360, (y + 0.5f - 88.75f) / 202.5f);
                EXPECT_TRUE(near(got, want, 1.5f)) << x << ", " << y;
            }
        }
    }
}

TEST_F(LogoCompose, FullVideoShowsTheWholeFootageFaintlyAroundAndOver) {
    R r;
    r.setType(R::Ending);
    r.look.maskZoom = 0.5;
    r.look.showFullVideo = true;
    compileShader(r);
    // 16:9 into 512 x 512: the frame is 512 x 288, 112 from the top; the
    // whole footage spans twice that, centred: (-256, -144) in the frame.
    const ofPixels p = compose(r, 3.5, ofRectangle(0, 0, 512, 512), 512, 512);
    EXPECT_EQ(placed, ofRectangle(0, 112, 512, 288));
    // Zoom 0.5 makes the frame show half the footage, so the whole footage spans 1024 x 576. It is
    // centred on the frame, which sits 112 rows down.
    auto whole = [](int x, int y) { return footageAt((x + 0.5f + 256) / 1024, (y + 0.5f - 112 + 144) / 576); };
    const Rgb black{0, 0, 0};
    for (auto [x, y] : {std::pair{256, 50}, std::pair{30, 480}}) {
        // Outside the frame: alpha 200 over the cleared black, then alpha 50.
        const Rgb want = mix(whole(x, y), mix(whole(x, y), black, 200 / 255.0f), 50 / 255.0f);
        EXPECT_TRUE(near(p.getColor(x, y), want, 2)) << x << ", " << y;
    }
    for (auto [x, y] : {std::pair{256, 256}, std::pair{40, 130}}) {
        // Inside: the frame's footage, then alpha 50 of the whole footage.
        const Rgb frame = footageAt((x + 0.5f) / 512, (y + 0.5f - 112) / 288);
        EXPECT_TRUE(near(p.getColor(x, y), mix(whole(x, y), frame, 50 / 255.0f), 2)) << x << ", " << y;
    }
}

TEST_F(LogoCompose, OpenerEndsOnTheUncroppedFootage) {
    R r;
    r.setType(R::Opener);
    r.look.maskZoom = 0.6;
    r.look.maskX = 0.3;
    r.look.maskY = -0.2;
    compileShader(r);
    const ofPixels footageOnly = plainFootage();
    // Before the opener ends, the crop makes the frame differ visibly from the plain footage. From
    // the clip's end on, it matches the footage within rounding.
    EXPECT_GT(maxDifference(compose(r, 1, ofRectangle(0, 0, kW, kH), kW, kH, 2), footageOnly), 10);
    for (double t : {2.0, 5.0}) {
        SCOPED_TRACE(t);
        EXPECT_LE(maxDifference(compose(r, t, ofRectangle(0, 0, kW, kH), kW, kH, 2), footageOnly), 1);
    }
}

TEST_F(LogoCompose, DealershipLastFrameShowsOnlyTheEndColour) {
    R r;
    r.setType(R::Dealership);
    r.look.maskZoom = 1;
    r.look.whiteRings = true;
    r.look.endColor = ofColor(0, 0, 0);
    compileShader(r);
    struct Case {
        double time;
        bool dropped;
    };
    // At 25 fps a frame lasts 0.04 s. With a 3.84 s clip, 3.81 s falls in the final frame starting
    // at 3.80 s, and 3.79 s falls in the frame before.
    for (const Case& c : {Case{3.79, false}, Case{3.81, true}}) {
        SCOPED_TRACE(c.time);
        testing_support::LogCapture log;
        const ofPixels p = compose(r, c.time, ofRectangle(0, 0, kW, kH), kW, kH, 3.84, 25);
        const auto notices = log.messages(OF_LOG_NOTICE);
        // The notice must appear exactly once when the frame is dropped, and never otherwise.
        EXPECT_EQ(std::count(notices.begin(), notices.end(), "drop this!"), c.dropped ? 1 : 0);
        // The dropped frame records no dealer texts; every other frame records all five.
        EXPECT_EQ(r.ui.elements.size(), c.dropped ? 0u : 5u);
        int white = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) white += p.getColor(x, y).r > 128;
        if (c.dropped) {
            EXPECT_EQ(white, 0);
        } else {
            EXPECT_GT(white, 50);  // the dealer texts
        }
    }
}

TEST_F(LogoCompose, ShaderThatFailsToCompileLeavesTheFootage) {
    // The fragment shader reads an undeclared variable, so compiling it fails while the vertex
    // shader alone would compile.
    std::ofstream(files.file("mask.vert")) << "#version 120\nvoid main() { gl_Position = ftransform(); }\n";
    std::ofstream(files.file("mask.frag")) << "#version 120\nvoid main() { gl_FragColor = notDeclared; }\n";
    R r;
    r.maskShader.load(files.file("mask"));
    r.setType(R::Ending);
    r.look.maskZoom = 1;
    r.look.whiteRings = true;
    compileShader(r);
    ASSERT_FALSE(r.maskShader.shader.isLoaded());
    // Solid white rings would show at 2.5 s; the frame stays the footage.
    EXPECT_LE(maxDifference(compose(r, 2.5), plainFootage()), 1);
}

TEST_F(LogoCompose, OneFramePerTypeForALook) {
    namespace fs = std::filesystem;
    // Frames go under the build folder, so they can be inspected after a run without touching the
    // sources.
    const fs::path folder = fs::path(VELMAR_BINARY_DIR) / "test-artefacts" / "logo-frames";
    fs::create_directories(folder);
    struct Look {
        R::Type type;
        double time;
        double clipDuration;
        const char* claim;
    };
    const Look looks[] = {
        {R::Opener, 0.45, 2, ""},
        {R::Ending, 3.25, 5, "claims_ending/Clarity-in-Motion"},
        {R::ShortClip, 1.2, 2, ""},
        {R::Dealership, 1.62, 3.84, "claims_ending/Built-for-Every-Road"},
        {R::EndingUS, 1.45, 3, "claims_ending_us/Motion-Made-Clear"},
        {R::DealershipUS, 1.45, 3.84, ""},
    };
    constexpr int w = 960, h = 540;
    for (const Look& look : looks) {
        R r;
        r.setType(look.type);
        r.look.whiteRings = true;
        r.look.endColor = ofColor(0, 0, 0);
        r.look.maskZoom = 0.8;
        r.look.maskX = 0.25;
        r.look.maskY = -0.2;
        // An empty string keeps the renderer's default claim.
        if (*look.claim) r.look.claim = look.claim;
        compileShader(r);
        const ofPixels p = compose(r, look.time, ofRectangle(0, 0, w, h), w, h, look.clipDuration, 25);
        const std::string name = R::config(look.type).name;
        std::string file = std::to_string(int(look.type)) + "-";
        // The file name is the type number, a dash, then the type's name with spaces turned into
        // dashes and other non-alphanumerics dropped. For example, "Short Clip!" becomes
        // "Short-Clip".
        for (char ch : name) {
            if (ch == ' ') file += '-';
            // The cast to unsigned char is needed because std::isalnum is undefined for negative
            // char values.
            if (std::isalnum(static_cast<unsigned char>(ch))) file += ch;
        }
        file += ".png";
        const fs::path path = folder / file;
        ASSERT_TRUE(ofSaveImage(p, path.string())) << path;
        // A PNG over 1000 bytes shows the frame holds real content rather than an empty image.
        EXPECT_GT(fs::file_size(path), 1000u);
    }
    std::cout << "Frames for a look: " << folder.string() << std::endl;
}
