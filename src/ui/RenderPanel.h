#pragma once
// The export dialog: a 1080 x 742 panel right of the side panel whose right
// part shows one of three screens: the format choice (sends a RenderConfig
// through onRender; while a render asked for waits, for its claim or for
// the footage's end, it says what for and offers only Cancel), the progress
// of a running render, and the result files,
// one button each, which reveal the file in the file manager. The dialog does
// not render; the application drives the screens with setProgress,
// setComplete, setResultFiles and reset. Every way of closing it ("Cancel" on
// either screen, the close button, "Done") notifies onCancel with false.
//
// While a render waits or runs, a full-window dark overlay lies in the Root behind the
// panel. The panel owns its widgets, its result buttons and the overlay.
// Main thread only.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Button.h"
#include "Container.h"
#include "FaButton.h"
#include "Label.h"
#include "RenderConfig.h"
#include "ToggleButton.h"
#include "VelmarSlider.h"
#include "ofEvent.h"
#include "ofxFontStashStyle.h"

class RenderPanel : public kui::Container {
public:
    RenderPanel();
    ~RenderPanel() override;

    ofEvent<RenderConfig> onRender;
    ofEvent<bool> onCancel;

    FaButton* closeButton;
    kui::Container* formatScreen;
    kui::ToggleButton* tiffButton;
    kui::ToggleButton* movButton;
    kui::ToggleButton* mp4Button;
    kui::ToggleButton* clipOnlyCheckbox;
    VelmarSlider* bitrateSlider;
    kui::Label* bitrateLabel;
    kui::Button* startButton;
    kui::Button* cancelButton;
    kui::Container* progressScreen;
    // 0 to 1 while rendering; -1 after reset.
    float progress = -1;
    kui::Button* progressCancelButton;
    kui::Container* doneScreen;
    kui::Button* doneButton;
    std::vector<kui::Button*> resultButtons;
    ofxFontStashStyle titleStyle;
    ofxFontStashStyle textStyle;
    ofxFontStashStyle percentStyle;
    kui::Container* overlay;

    // Shows the progress screen; the first call of a render puts the overlay
    // in front of everything and the panel in front of it.
    void setProgress(float p);
    // A render asked for waits (RenderWait::nothing: no longer): the format
    // screen says what for, its choices and "Render" hidden so no second
    // request is asked meanwhile, only Cancel and the close button left, over
    // the overlay, until the render starts (setProgress), the wait ends or the
    // dialog is reset.
    void setWaiting(RenderWait wait);
    RenderWait waiting() const { return waitingFor; }
    // Shows the result screen and takes the overlay away.
    void setComplete();
    // (button label, file path) pairs; a pair with an empty path gets no
    // button. Replaces the buttons of an earlier call.
    void setResultFiles(const std::vector<std::pair<std::string, std::string>>& files);
    // Back to the format screen; the format, bitrate and checkbox keep their values.
    void reset();
    // The whole percent reached, as the progress screen shows it ("99%" at 0.999).
    std::string percentText() const;
    // Draws the progress line and figure again over the window's last
    // picture, in the window's pixels, as the root would draw them: the one
    // part of the window that changes while a render runs. Nothing without
    // the progress screen.
    void drawProgressOver();
    // The title and text drawn in the left pane for the visible screen; both
    // empty with no screen visible.
    struct ScreenTexts {
        std::string title;
        std::string text;
    };
    ScreenTexts screenTexts() const;

    void layout() override;
    void drawBackground() override;

    void buttonPressed(const void* sender, ofTouchEventArgs& touch);
    void sliderChanged(kui::Container* sender, float& value);

private:
    template <class View>
    View* own(View* view);
    void buildFormatScreen();
    void buildProgressScreen();
    void buildDoneScreen();
    void listen(kui::ButtonBase* button);
    void drawProgress();
    // The progress screen's part that drawProgress changes, in its units.
    ofRectangle progressArea() const;
    void removeResultButtons();
    // Puts the overlay in front of everything and the panel in front of it, once.
    void raiseOverlay();
    // The format screen's choices and "Render" shown, or hidden while a request waits.
    void showChoices(bool shown);

    RenderWait waitingFor = RenderWait::nothing;
    std::vector<std::unique_ptr<kui::Container>> ownedViews;
    std::vector<std::unique_ptr<kui::Button>> ownedResultButtons;
};
