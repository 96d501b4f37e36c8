#pragma once
// The settings column along the window's left edge, 320 wide and as high as
// the window: the brand logo, "Load content", the footage information (or
// warning) text, the stack of setting sections, "Render", and at the bottom
// "Audio Setup", "Principles" and "Help". The panel builds, places and draws
// these views; the application fills the menus, listens to them, writes the
// texts, chooses which sections show and reads the values every frame.
//
// Opening one section closes the others (the section factories see to it).
// The panel owns every view it makes, the audio settings panel included.
// Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "AudioConfig.h"
#include "Button.h"
#include "Container.h"
#include "ExpanderSlider.h"
#include "FDropdown.h"
#include "FExpanderDropdown.h"
#include "Image.h"
#include "ToggleButton.h"
#include "VelmarSlider.h"
#include "ofxFontStashStyle.h"

namespace side_panel {
// Users see these texts unchanged.
namespace messages {
inline constexpr const char* kTimingHint = "Snap logo animation to current video position.";
inline constexpr const char* kRingSizeWarning = "Ring Size locked by the brand design rules.";
}  // namespace messages
}  // namespace side_panel

class SidePanel : public kui::Container {
public:
    SidePanel();
    ~SidePanel() override;

    // Hidden crop offsets and zoom, written by the mask editor.
    VelmarSlider* maskXSlider;
    VelmarSlider* maskYSlider;
    ExpanderSlider* backgroundScaleSlider;
    ExpanderSlider* ringSizeSlider;
    ExpanderSlider* ringPositionSlider;
    kui::Button* confirmButton;
    // Mirrors the toolkit's debug-drawing flag at every draw.
    kui::ToggleButton* logocheckButton;
    FExpanderDropdown<std::string>* principlesDropdown;
    FExpanderDropdown<std::string>* helpDropdown;
    kui::Button* renderButton;
    kui::Button* loadContentButton;
    FExpanderDropdown<int>* animationDropdown;
    FExpanderDropdown<int>* timingDropdown;
    FDropdown<std::string>* claimDropdown;
    FExpanderDropdown<std::string>* ringPositionDropdown;
    FExpanderDropdown<std::string>* ringColorDropdown;
    FExpanderDropdown<std::string>* ringSizeDropdown;
    FExpanderDropdown<std::string>* backgroundScaleDropdown;
    FDropdown<int>* audioSetupDropdown;
    AudioConfig* audioConfig;
    kui::Image* logoImage;
    // Written by the application; a non-empty warning is shown instead of the info.
    std::string infoText;
    std::string warningText;
    // The views that get a separator line on their top edge (but the first).
    std::vector<kui::Container*> sections;
    ofxFontStashStyle infoStyle;
    ofxFontStashStyle warningStyle;
    ofxFontStashStyle warningGlyphStyle;
    bool logoSizeWarningVisible = false;

    void draw() override;
    void layout() override;

    // Shows or hides the Ring Size warning row; lays out again only on a change.
    void setLogoSizeSliderWarningVisible(bool visible);

private:
    template <class V>
    V* own(V* view) {
        owned.emplace_back(view);
        return view;
    }
    void buildLogocheck();
    void buildTimingRow();
    void buildRingSizeWarning();

    kui::Container* ringSizeWarningRow = nullptr;
    std::vector<std::unique_ptr<kui::Container>> owned;
};
