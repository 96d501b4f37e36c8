/*
 * Keeps the footage crop window, the Mask X / Mask Y offsets and the on-screen crop handle
 * consistent. When the handle is not being dragged, update turns the offsets into a window start.
 * While it is dragged, update turns the handle's position into offsets. In both cases it clamps
 * the start against the target rectangle and writes the offsets back. offsetFor and windowStartFor
 * are inverse formulas for one axis. Touches go to the renderer before the handles.
 */
#include "MaskEditor.h"

#include "Root.h"
#include "ofMath.h"

namespace {

// This is the starting side of all three handles; the crop handle is resized to the crop window on
// each update.
constexpr float kHandleSize = 20;

// A zoom of 0 would make the crop window infinite; it counts as no zoom.
float usableZoom(float z) { return z == 0 ? 1.0f : z; }

// The offset whose crop window starts at windowStart: windowStartFor inverted.
float offsetFor(float zoom, float videoStart, float videoSize, float windowStart) {
    // Example: zoom 2, a video at 0 that is 400 wide, and a window start of 100 give scaled = 2 *
    // 200 = 400, and 400 / 400 - 1 = offset 0. A zero-width video skips the division.
    const float scaled = zoom * (2 * (videoStart - windowStart) + videoSize);
    return (videoSize == 0 ? scaled : scaled / videoSize) - 1;
}

// Where the crop window starts for an offset (sums and products in double).
float windowStartFor(float offset, float zoom, float videoStart, float videoSize) {
    // Example: offset 0, zoom 2, and a video at 0 that is 400 wide give 0 + (1 - 0.5) * 200 = 100,
    // a 200-wide window centred in the frame.
    return float(double(videoStart) + (1.0 - (double(offset) + 1.0) / double(zoom)) * double(videoSize) / 2.0);
}

}  // namespace

MaskEditor::MaskEditor(VelmarLogoRendererUi* ui, VelmarSlider* maskX, VelmarSlider* maskY,
                       ExpanderSlider* backgroundScale)
    : kui::Container(0, 0, 10, 10),
      maskXSlider(maskX),
      maskYSlider(maskY),
      backgroundScaleSlider(backgroundScale),
      rendererUi(ui),
      ownedCrop(std::make_unique<DraggableDot>(0, 0, kHandleSize, kHandleSize, false)),
      ownedPosition(std::make_unique<DraggableDot>(0, 0, kHandleSize, kHandleSize, true)),
      ownedZoom(std::make_unique<DraggableDot>(0, 0, kHandleSize, kHandleSize, true)) {
    cropHandle = ownedCrop.get();
    positionHandle = ownedPosition.get();
    zoomHandle = ownedZoom.get();
    add(cropHandle);
    ignoreEvents = false;
}

MaskEditor::~MaskEditor() = default;

bool MaskEditor::isDragging() const {
    return cropHandle->dragging || positionHandle->dragging || zoomHandle->dragging;
}

void MaskEditor::update(ofRectangle V, ofRectangle M, ofRectangle T) {
    if (kui::Root* root = kui::Root::INSTANCE) {
        width = root->width;
        height = root->height;
    }
    videoRect = V;

    positionHandle->setBounds(M.x, M.y, M.width, M.height);
    zoomHandle->x = M.getRight() - zoomHandle->width / 2;
    zoomHandle->y = M.y - zoomHandle->height / 2;

    const float z = usableZoom(backgroundScaleSlider->value);
    // The crop window is the video size divided by the zoom; zoom 2 on a 400-wide video gives 200.
    const float cropW = V.width / z, cropH = V.height / z;
    // The window may start no further right than the target's left edge, and no further left than
    // where its right edge meets the target's right edge.
    const float lowX = T.x + T.width - cropW, highX = T.x;
    const float lowY = T.y + T.height - cropH, highY = T.y;

    float cx, cy;
    if (cropHandle->dragging) {
        // Here the handle's size is still the crop size from the previous update.
        cx = ofClamp(cropHandle->x, T.getRight() - cropHandle->width, T.x);
        cy = ofClamp(cropHandle->y, T.getBottom() - cropHandle->height, T.y);
        cx = ofClamp(cx, lowX, highX);
        cy = ofClamp(cy, lowY, highY);
    } else {
        cx = ofClamp(windowStartFor(maskXSlider->value, z, V.x, V.width), lowX, highX);
        cy = ofClamp(windowStartFor(maskYSlider->value, z, V.y, V.height), lowY, highY);
        cropHandle->setBounds(cx, cy, cropW, cropH);
    }

    // Straight into the values: the sliders' listeners are not told.
    maskXSlider->value = ofClamp(offsetFor(z, V.x, V.width, cx), maskXSlider->min, maskXSlider->max);
    maskYSlider->value = ofClamp(offsetFor(z, V.y, V.height, cy), maskYSlider->min, maskYSlider->max);
    // While dragging, only the size is set here; the drag decides the position.
    cropHandle->width = cropW;
    cropHandle->height = cropH;
}

kui::Container* MaskEditor::handleTouchDown(ofTouchEventArgs& touch) {
    if (rendererUi) {
        // This is the parent's global origin; adding the touch gives a global toolkit point, which
        // is then converted to native pixels for the renderer.
        const ofVec2f parentAt = getGlobalPosition() - ofVec2f(x, y);
        const ofVec3f native = kui::Root::convertKuiToNative(ofVec3f(parentAt.x + touch.x, parentAt.y + touch.y, 0));
        // A dealership text took the click and showed its dialog: no drag.
        if (rendererUi->handleTouchDown(ofVec2f(native.x, native.y), videoRect)) return this;
    }
    return kui::Container::handleTouchDown(touch);
}
