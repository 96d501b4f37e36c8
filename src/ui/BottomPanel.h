#pragma once
// The transport bar under the preview: back, play/pause and forward on the
// left, the time display and the sound toggle on the right, and the timeline
// between them, centred with equal margins. The core sets the bar's frame,
// writes the time text and the play state, and listens to the buttons'
// onPress and the timeline's onSeek.
//
// Owns every view it builds, also the "Loop clip" toggle, which is laid out
// but never added (so never drawn or touched).
//
// Threads: main thread, except that the audio callback reads the sound
// toggle through soundButton->sharedSelected().
#include <memory>
#include <vector>

#include "Button.h"
#include "Container.h"
#include "FaButton.h"
#include "FaToggleButton.h"
#include "Timeline.h"
#include "ToggleButton.h"

class BottomPanel : public kui::Container {
public:
    BottomPanel();
    ~BottomPanel() override;

    FaButton* backButton;
    FaToggleButton* playButton;
    FaButton* forwardButton;
    // Selected means the footage sound is on.
    FaToggleButton* soundButton;
    kui::ToggleButton* loopButton;
    kui::Button* timeButton;
    Timeline* timeline;

    void layout() override;

private:
    template <class View>
    View* own(std::unique_ptr<View> view, bool addToBar);

    std::vector<std::unique_ptr<kui::Container>> ownedViews;
};
