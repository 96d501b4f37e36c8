/*
 * Builds the side panel's views, places them and paints the texts and lines between them. The
 * constructor makes each view through own(), which keeps it alive for the panel's lifetime, and
 * add(), which puts it in the panel; the build helpers then hang rows and draw hooks on dropdowns
 * that must already exist. layout() fixes the width at 320, takes the root's height, puts the logo
 * and "Load content" at the top margin, stacks the visible upper sections with "Render" below
 * them, and pins the visible lower sections to the bottom margin. draw() paints the info or
 * warning text and the section separators.
 */
#include "SidePanel.h"

#include <cmath>

#include "Helpers.h"
#include "KuiConfig.h"
#include "Label.h"
#include "Root.h"
#include "SectionFactories.h"
#include "WidgetFactories.h"
#include "kui.h"
#include "ofAppRunner.h"
#include "ofGraphics.h"
#include "ofxVelmarIconFont.h"

namespace {

using side_panel::messages::kRingSizeWarning;
using side_panel::messages::kTimingHint;

const char* const kBoldFont = "fonts/VelmarType-Bold_4.03.ttf";
// This string is both the file handed to loadFont and the fontID of the warning glyph style, so
// one constant serves both.
const char* const kGlyphFont = "fonts/velmar-type-glyphs.ttf";

// The Help column width derives from this: 320 - 2 * 30 = 260.
constexpr float kPanelWidth = 320;
constexpr float kMargin = 30;
constexpr float kWarningRowHeight = 23;

// The end labels read 0 and 100 whatever the range, to match the header box's percentage;
// Background Scale passes 1.25 as min and 0.75 as max.
ExpanderSlider* makeSectionSlider(float min, float max, float value) {
    auto* slider = new ExpanderSlider(min, max, value);
    slider->minLabel = "0";
    slider->maxLabel = "100";
    return slider;
}

// Stacks views from y, each overlapping the one above by 1 so neighbours share one line.
void stackFrom(const kui::L& views, float y, float width) {
    for (kui::Container* view : views) {
        view->x = 0;
        view->y = y;
        view->width = width;
        // Example: three views 35 high from y = 100 land at 100, 134 and 168.
        y += view->height - 1;
    }
}

}  // namespace

SidePanel::SidePanel() : kui::Container(0, 0, 500, 100) {
    logoImage = own(new kui::Image(kuiToDataPath("logo.png"), 0, 0, 10, 10));
    // The logo shows at half its texture size, e.g. a 400 x 200 texture gives a 200 x 100 view.
    logoImage->width = logoImage->texture.getWidth() / 2;
    logoImage->height = logoImage->texture.getHeight() / 2;
    add(logoImage);

    buildLogocheck();

    animationDropdown = own(makeExpanderDropdown<int>("Animation", "", "", true, nullptr));
    add(animationDropdown);
    timingDropdown = own(makeExpanderDropdown<int>("Timing", "", "", false, nullptr));
    // Runs only after timingDropdown exists, because it adds the Confirm row to that dropdown's
    // menu.
    buildTimingRow();
    add(timingDropdown);
    claimDropdown = own(makeDropdown<std::string>("Claim", "", "", true));
    add(claimDropdown);
    // The slider is made before its section because the factory ties it into the section's header
    // box.
    ringSizeSlider = own(makeSectionSlider(0, 1, 0.5f));
    ringSizeDropdown = own(makeExpanderDropdown<std::string>("Ring Size", "", "", true, ringSizeSlider));
    // Needs ringSizeDropdown already made, since the warning row goes into its menu.
    buildRingSizeWarning();
    add(ringSizeDropdown);
    backgroundScaleSlider = own(makeSectionSlider(1.25f, 0.75f, 1));
    backgroundScaleDropdown =
        own(makeExpanderDropdown<std::string>("Background Scale", "", "", true, backgroundScaleSlider));
    add(backgroundScaleDropdown);
    ringColorDropdown = own(makeExpanderDropdown<std::string>("Ring Color", "", "", true, nullptr));
    add(ringColorDropdown);
    ringPositionSlider = own(makeSectionSlider(0, 1, 0.5f));
    ringPositionSlider->visible = false;
    ringPositionDropdown =
        own(makeExpanderDropdown<std::string>("Ring Position", "", "", true, ringPositionSlider));
    ringPositionDropdown->closeOnSelect = false;
    add(ringPositionDropdown);
    audioSetupDropdown = own(makeDropdown<int>("Audio Setup", "", "", false));
    // Sized to the window as it is at construction; layout() never resizes it.
    audioConfig = own(new AudioConfig(0, 0, float(ofGetWidth()), float(ofGetHeight())));
    audioSetupDropdown->menu->add(audioConfig);
    add(audioSetupDropdown);

    // Both mask sliders stay hidden and appear in neither layout list, so layout() never moves
    // them.
    maskXSlider = own(new VelmarSlider("Mask X ", -2, 2, 0));
    maskXSlider->visible = false;
    add(maskXSlider);
    maskYSlider = own(new VelmarSlider("Mask Y ", -2, 2, 0));
    maskYSlider->visible = false;
    add(maskYSlider);

    loadContentButton = own(makeButton("Load content"));
    loadContentButton->fitWidthToLabel(5);
    add(loadContentButton);
    renderButton = own(makeButton("Render"));
    add(renderButton);

    helpDropdown = own(makeExpanderDropdown<std::string>("Help", "", "", false, nullptr));
    // The panel's width less its margins: the longest entry, "Tutorial Video
    // (Short Version)", is some 203 units long at the toolkit's font scale.
    helpDropdown->menu->columnWidth = kPanelWidth - 2 * kMargin;
    helpDropdown->deselect();
    add(helpDropdown);
    principlesDropdown = own(makeExpanderDropdown<std::string>("Principles", "", "", false, nullptr));
    // Principles gets a fixed 300 column, wider than Help's 260.
    principlesDropdown->menu->columnWidth = 300;
    principlesDropdown->deselect();
    add(principlesDropdown);

    opaque = true;
    bg = ofColor(51);
    infoStyle = kui::Helpers::getStyle(kui::KuiConfig::fontSize * 0.8f);
    infoStyle.alignment = FONS_ALIGN_LEFT | FONS_ALIGN_BASELINE;
    infoStyle.lineHeightMult = 1.2f;
    // warningStyle copies infoStyle and only changes the colour, so it must follow the info
    // settings; the glyph style copies the warning style in turn and keeps its orange.
    warningStyle = infoStyle;
    warningStyle.color = ofColor(255, 170, 0, 255);
    warningGlyphStyle = warningStyle;
    // The glyph font is loaded here, before draw() uses it through warningGlyphStyle.
    kui::Helpers::loadFont(kGlyphFont);
    warningGlyphStyle.fontID = kGlyphFont;
    warningGlyphStyle.fontSize = 20;

    // This order only decides which view draws no separator (the first, animationDropdown); the
    // stacking order comes from the lists in layout().
    sections = {animationDropdown, timingDropdown,         claimDropdown,   ringPositionDropdown,
                ringColorDropdown, ringSizeDropdown,       backgroundScaleDropdown, logocheckButton,
                principlesDropdown, helpDropdown,          audioSetupDropdown};
}

SidePanel::~SidePanel() {
    // Last made, first gone: the sections go before the sliders inside them.
    while (!owned.empty()) owned.pop_back();
}

void SidePanel::buildLogocheck() {
    // This position holds only until layout() stacks the button with the upper sections, which it
    // does only while the button is visible.
    logocheckButton = own(new kui::ToggleButton("Logocheck", 220, 10, 100, 35));
    logocheckButton->visible = false;
    kui::Label* label = logocheckButton->label;
    label->fontName = kBoldFont;
    label->fontSize = 12;
    label->horizontalAlign = kui::H_ALIGN_LEFT;
    // Leaves 30 units left of the label inside the button.
    label->inset.left = 30;
    label->commit();
    logocheckButton->fg = ofColor(255);
    logocheckButton->selectedFg = ofColor(255);
    logocheckButton->bg = ofColor(0, 0);
    logocheckButton->selectedBg = ofColor(0, 0);
    logocheckButton->opaque = true;
    logocheckButton->selected = false;
    kui::ToggleButton* toggle = logocheckButton;
    // The colours set above are transparent, so this hook alone paints the background: blue when
    // selected, translucent grey under the mouse, nothing otherwise; white is restored afterwards
    // so later drawing is not tinted.
    toggle->onDrawBackground.add([toggle] {
        if (toggle->selected) {
            ofSetColor(0, 150, 237, 255);
        } else if (toggle->isMouseOver()) {
            ofSetColor(100, 100);
        } else {
            return;
        }
        ofDrawRectangle(0, 0, toggle->width, toggle->height);
        ofSetColor(255);
    });
    add(logocheckButton);
}

void SidePanel::buildTimingRow() {
    auto* row = own(new kui::Container(0, 0, 10, 10));
    confirmButton = own(makeButton("Confirm"));
    confirmButton->sizeToFitWidth(10);
    confirmButton->x = 30;
    confirmButton->y = 23;
    row->add(confirmButton);
    // The row is as tall as the button's bottom edge, 23 plus its height, so the menu makes room
    // for the hint above it.
    row->height = confirmButton->y + confirmButton->height;
    // The hint is baseline aligned, so its first baseline sits at trunc(fontSize + 1), e.g. 12 for
    // an 11.2 font size, inside the 23 units left free above Confirm.
    row->onDrawAbove.add([this] {
        kui::Helpers::getFontStash()->drawColumn(kTimingHint, infoStyle, 30, std::trunc(infoStyle.fontSize + 1), 260);
    });
    timingDropdown->menu->add(row);
}

void SidePanel::buildRingSizeWarning() {
    ringSizeWarningRow = own(new kui::Container(0, 0, 10, 10));
    ringSizeWarningRow->height = kWarningRowHeight;
    ringSizeWarningRow->visible = false;
    ringSizeWarningRow->onDrawAbove.add([this] {
        kui::Helpers::getFontStash()->drawColumn(kRingSizeWarning, warningStyle, 0,
                                                 std::trunc(infoStyle.fontSize + 1), 260);
    });
    // Index 0 puts the warning row above the options in the Ring Size list.
    ringSizeDropdown->menu->view->add(ringSizeWarningRow, 0);
}

void SidePanel::setLogoSizeSliderWarningVisible(bool visible) {
    // Repeated calls with the current value skip the relayout.
    if (visible == logoSizeWarningVisible) return;
    logoSizeWarningVisible = visible;
    ringSizeWarningRow->visible = visible;
    handleLayout();
}

void SidePanel::layout() {
    width = kPanelWidth;
    // Without a root view the height stays as it was, 100 from the constructor at first.
    if (kui::Root::INSTANCE) height = kui::Root::INSTANCE->height;

    logoImage->x = kMargin;
    logoImage->y = kMargin;
    loadContentButton->x = logoImage->x;
    loadContentButton->y = logoImage->y + logoImage->height + 46;
    // With the logo at x = 30 this gives 320 - 30 - 30 = 260.
    loadContentButton->width = width - kMargin - loadContentButton->x;

    // filterVisible drops hidden sections so they leave no gap in the stack.
    const kui::L upper = kui::L{animationDropdown,       claimDropdown,     ringSizeDropdown, ringPositionDropdown,
                                backgroundScaleDropdown, ringColorDropdown, timingDropdown,   logocheckButton}
                             .filterVisible();
    // The 120 units under "Load content" hold the info or warning text that draw() places 30 below
    // the button.
    stackFrom(upper, loadContentButton->y + 120, width);
    // With no visible upper section, Render keeps its previous place.
    if (!upper.empty()) {
        kui::Container* last = upper.back();
        renderButton->x = kMargin;
        renderButton->y = last->y + last->height + 60;
        renderButton->width = width - 2 * kMargin;
    }

    const kui::L lower = kui::L{audioSetupDropdown, principlesDropdown, helpDropdown}.filterVisible();
    stackFrom(lower, 0, width);
    // The lower stack is built from 0, then moved down so its bottom sits 30 above the panel's
    // bottom; e.g. height 800 and a stack 103 high give a shift of 667. trunc keeps the y values
    // whole.
    const float shift = std::trunc(height - kMargin - lower.boundingBox().height);
    for (kui::Container* view : lower) view->y += shift;
}

void SidePanel::draw() {
    // Overwritten from the toolkit's debug flag every frame.
    logocheckButton->selected = kui::KuiConfig::debugDraw;
    ofxFontStash2::Fonts* fonts = kui::Helpers::getFontStash();
    const float y = loadContentButton->y + loadContentButton->height + kMargin;
    if (!warningText.empty()) {
        // The text starts at x = 60 to leave room for the caution glyph drawn at the margin, 13
        // below the text's top.
        fonts->drawColumn(warningText, warningStyle, 60, y, width - 60 - kMargin);
        fonts->draw(ofxVelmarIconFont::caution, warningGlyphStyle, kMargin, y + 13);
    } else {
        fonts->drawColumn(infoText, infoStyle, kMargin, y, width - 2 * kMargin);
    }
    ofSetColor(102);
    // Starting at 1 leaves the first section without a line; the +0.5 centres the 1-wide line on a
    // pixel row along the edge stackFrom makes neighbours share.
    for (size_t i = 1; i < sections.size(); ++i) {
        kui::Container* view = sections[i];
        if (!view->visible) continue;
        ofDrawLine(view->x, view->y + 0.5f, view->x + view->width, view->y + 0.5f);
    }
    ofSetColor(255);
}
