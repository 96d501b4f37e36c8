#pragma once
// An invisible layer over the preview for panning the footage behind the
// logo. The footage shown is a crop window of the frame set by the side
// panel's Mask X / Mask Y offsets and Background Scale zoom; cropHandle
// covers that window on screen and is dragged to move it. Every update
// writes the offsets back so that the window covers the rings' target
// rectangle whenever it is large enough to. Clicks on the preview go first
// to the renderer's editable dealership texts.
//
// The editor covers the whole window as the root's first child, behind the
// panels. It does not own the sliders or the renderer part; it owns its three
// handles (only cropHandle is in the view tree). Main thread only.
#include <memory>

#include "Container.h"
#include "DraggableDot.h"
#include "ExpanderSlider.h"
#include "VelmarLogoRendererUi.h"
#include "VelmarSlider.h"
#include "ofRectangle.h"

class MaskEditor : public kui::Container {
public:
    MaskEditor(VelmarLogoRendererUi* ui, VelmarSlider* maskX, VelmarSlider* maskY, ExpanderSlider* backgroundScale);
    ~MaskEditor() override;

    // Its bounds are the crop window on screen.
    DraggableDot* cropHandle;
    // Placed every update around the mask rectangle; never in the view tree.
    DraggableDot* positionHandle;
    DraggableDot* zoomHandle;
    VelmarSlider* maskXSlider;
    VelmarSlider* maskYSlider;
    ExpanderSlider* backgroundScaleSlider;
    VelmarLogoRendererUi* rendererUi;
    // The placed footage frame of the last update, in toolkit units.
    ofRectangle videoRect;

    // Once per preview frame, in toolkit units: video the placed footage
    // frame, mask the renderer's mask rectangle, target the rings' target.
    void update(ofRectangle video, ofRectangle mask, ofRectangle target);
    bool isDragging() const;
    kui::Container* handleTouchDown(ofTouchEventArgs& touch) override;

    using kui::Container::update;

private:
    std::unique_ptr<DraggableDot> ownedCrop;
    std::unique_ptr<DraggableDot> ownedPosition;
    std::unique_ptr<DraggableDot> ownedZoom;
};
