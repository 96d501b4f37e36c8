/*
 * Checks the rectangles the logo renderer derives from a frame: the target where the ring row
 * sits, the ring rectangle moved by the mask offset, and the mask rectangle zoomed about the frame
 * centre. Offsets are fractions of half the frame, so on a 1920 x 1080 frame maskX 0.2 moves 192
 * px and maskY -0.1 moves -54 px.
 */
#include <gtest/gtest.h>

#include "VelmarLogoRenderer.h"

namespace {
// A tolerance of 0.001 absorbs float rounding in the renderer's arithmetic.
void expectRect(const ofRectangle& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3);
    EXPECT_NEAR(r.y, y, 1e-3);
    EXPECT_NEAR(r.width, w, 1e-3);
    EXPECT_NEAR(r.height, h, 1e-3);
}
}  // namespace

TEST(LogoRects, EndingWithZoomAndOffsets) {
    VelmarLogoRenderer r;
    r.setType(VelmarLogoRenderer::Ending);
    r.look.ringSize = 0;  // R = 180, S = 225
    r.look.maskZoom = 0.5;
    r.look.maskX = 0.2;
    r.look.maskY = -0.1;
    const ofRectangle frame(10, 20, 1920, 1080);

    bool adjustable = false;
    // Width 3S + 2R = 675 + 360 = 1035 and height 2R = 360, centred: x = 10 + (1920 - 1035) / 2 =
    // 452.5, y = 20 + (1080 - 360) / 2 = 380.
    expectRect(r.getRingTargetRect(frame, &adjustable), 452.5f, 380, 1035, 360);
    EXPECT_TRUE(adjustable);
    // The ring rectangle follows the footage offset; its size does not zoom.
    expectRect(r.getRingRect(frame), 452.5f + 192, 380 - 54, 1035, 360);
    // The mask rectangle zooms around the frame centre and follows the offset.
    expectRect(r.getMaskRect(frame), 970 - 258.75f + 192, 560 - 90 - 54, 517.5f, 180);

    // Without a pointer nothing is stored; 4:3 is not adjustable.
    expectRect(r.getRingTargetRect(frame, nullptr), 452.5f, 380, 1035, 360);
    adjustable = true;
    r.getRingTargetRect(ofRectangle(0, 0, 1440, 1080), &adjustable);
    EXPECT_FALSE(adjustable);
}

TEST(LogoRects, ShortVersionCentreEntersTargetAndRingButNotMask) {
    VelmarLogoRenderer r;
    r.setType(VelmarLogoRenderer::ShortClip);
    r.look.ringSize = 0;
    r.look.position = 1;
    r.look.verticalPosition = 0;
    r.look.maskZoom = 0.5;
    r.look.maskX = -0.4;
    r.look.maskY = 0.3;
    const ofRectangle frame(0, 0, 1920, 1080);
    const float R = float(1920 / 30.75);
    const float S = 1.25f * R;
    const float cy = R + 180;

    // The vertical centre cy counts in full here, at the 0.5 zoom in the ring rectangle, and not
    // at all in the mask rectangle.
    expectRect(r.getRingTargetRect(frame, nullptr), 960 - 1.5f * S - R, 540 + cy - R, 3 * S + 2 * R, 2 * R);
    expectRect(r.getRingRect(frame), 960 - 1.5f * S - R - 384, 540 + cy * 0.5f - R + 162, 3 * S + 2 * R, 2 * R);
    expectRect(r.getMaskRect(frame), 960 + (-1.5f * S - R) * 0.5f - 384, 540 - R * 0.5f + 162,
               (3 * S + 2 * R) * 0.5f, R);
}
