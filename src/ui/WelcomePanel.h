#pragma once
// The first-start dialog: the welcome picture below a 22-high title bar with
// a close button, the checkbox "Don't show this again" and a notice line
// about the media libraries over the picture's bottom edge. The application
// shows it as the Root's popup, listens to closeButton's onPress and reads
// dontShowCheckbox; it deletes the dialog when dismissed.
//
// Whenever the dialog leaves the view tree while still visible (a touch
// outside the popup, a footage load), it notifies closeButton's onPress, so
// every way of closing runs the application's one close path. A welcome
// picture that failed to load is laid out at a fixed fallback size. The
// dialog owns its four widgets. Main thread only.
#include "Container.h"
#include "FaButton.h"
#include "Image.h"
#include "Label.h"
#include "ToggleButton.h"

class WelcomePanel : public kui::Container {
public:
    WelcomePanel();
    ~WelcomePanel() override;

    FaButton* closeButton;
    kui::ToggleButton* dontShowCheckbox;
    kui::Label* noticeLabel;
    kui::Image* image;

    void draw() override {}
    void drawBackground() override;
    void layout() override;
};
