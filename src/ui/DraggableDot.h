#pragma once
// A handle that follows the pointer while dragged: the point grabbed at the
// press stays under the pointer. It can draw a white square marker with a
// cross; without showHandle it is invisible and only takes touches.
#include "Container.h"
#include "ofVectors.h"

class DraggableDot : public kui::Container {
public:
    DraggableDot(float x, float y, float width, float height, bool showHandle);

    // Between the press and the release.
    bool dragging = false;
    bool showHandle;
    // The press position in the handle's coordinates (z 0).
    ofVec3f grabPoint;

    void draw() override;
    void touchDown(ofTouchEventArgs& touch) override;
    void touchMoved(ofTouchEventArgs& touch) override;
    void touchMovedOutside(ofTouchEventArgs& touch) override;
    void touchUp(ofTouchEventArgs& touch) override;
    void touchUpOutside(ofTouchEventArgs& touch) override;
    // A cancelled touch ends the drag like a release.
    void touchCanceled(ofTouchEventArgs& touch) override;
};
