#pragma once
// The help viewer: shows a help picture (a path ending in "png") or plays a
// tutorial video in a loop with a progress line, fitted into the window below
// a 22-high title bar with a close button. show() makes it the Root's popup
// over a full-window dark overlay; what a press on the close button does is
// the application's.
//
// When the viewer is hidden while still in the tree (the Root closes a popup
// by hiding it first), the next update unloads the video, stopping its
// decoder thread, and takes the overlay away, or frees the picture. When it
// is taken out of the tree, the overlay goes with it and the content is
// freed the same way (it would get no further updates). A picture or video that
// has no size (failed to load) gets the whole available box and draws no
// content. Main thread only; the footage player runs its own decoder thread
// while a video is loaded.
#include <string>

#include "Container.h"
#include "FaButton.h"
#include "ofImage.h"
#include "ofxFlimVideoPlayer.h"

class HelpPanel : public kui::Container {
public:
    HelpPanel();
    ~HelpPanel() override;

    FaButton* closeButton;
    ofxFlimVideoPlayer player;
    ofImage image;
    kui::Container* overlay;
    bool showsImage = false;

    // path is relative to the resource folder.
    void show(std::string path);

    void update() override;
    void drawBackground() override;
    void layout() override;

private:
    // The texture of the current content; null when there is none to draw.
    ofTexture* contentTexture();
};
