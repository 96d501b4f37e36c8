/*
 * Builds and drives the export dialog. The constructor builds three screens as children of the
 * panel, each placed by its own onLayout hook, and every widget it makes passes through own so the
 * panel frees it. Presses from all screens reach buttonPressed, which tells the senders apart by
 * pointer and turns them into onRender with a RenderConfig, onCancel with false, or revealing a
 * result file. The application switches screens with setWaiting, setProgress, setComplete and
 * reset, which also put the modal overlay into the Root or take it out. screenTexts picks the left
 * pane's title and text from the visible screen and the current wait.
 */
#include <algorithm>
#include "RenderPanel.h"

#include <cmath>
#include <initializer_list>

#include "Helpers.h"
#include "KuiConfig.h"
#include "ModalOverlay.h"
#include "Root.h"
#include "WidgetFactories.h"
#include "ofGraphics.h"
#include "ofUtils.h"
#include "ofxDeskhost.h"

namespace {
// Users see these texts unchanged; the texts of screens 2 and 3 end with a blank.
namespace messages {
const char* const kFormatTitle = "Choose your output format";
const char* const kFormatText = "TIFF Image Sequence, Quicktime animation codec, or some kind of compression?";
const char* const kPreparingTitle = "Preparing the claim...";
const char* const kPreparingText = "The render starts as soon as the claim is ready. ";
const char* const kEndTitle = "Reading the footage's end...";
const char* const kEndText =
    "The render starts as soon as the end of the footage is known: it is read from the whole file, which takes a "
    "while on a large file or a slow disk. ";
const char* const kProgressTitle = "Rendering...";
const char* const kProgressText = "Lay back, your file is exporting. It won't take long. ";
const char* const kDoneTitle = "All done!";
const char* const kDoneText = "Use the buttons on the right to reveal your file in the file manager. ";
const char* const kMov = "MOV file (Quicktime Animation codec)";
const char* const kTiff = "TIFF image sequence";
const char* const kMp4 = "MP4 file (H.264 codec)";
const char* const kClipOnly = "Export Clip only";
const char* const kBitrate = "Bitrate";
const char* const kMbps = " Mbps";
const char* const kRender = "Render";
const char* const kCancel = "Cancel";
const char* const kDone = "Done";
}  // namespace messages

const char* const kTitleFont = "fonts/VelmarType-ExtendedNormal_4.03.ttf";
const char* const kDoneButtonName = "all-done";
// The panel's fixed size; layout sets width and height to it on every pass.
constexpr float kPanelWidth = 1080, kPanelHeight = 742;
// The side panel's width; the dialog is centred in the window right of it.
constexpr float kSidePanelWidth = 320;
constexpr float kTitleBarHeight = 22;
// The screens start at this x; left of it drawBackground writes the title and text.
constexpr float kLeftPaneWidth = 480;
constexpr float kEdge = 30;
// In screen coordinates: the top of the format radios on the format screen and of the result
// buttons on the done screen.
constexpr float kListX = 150, kListY = 120;
// Wrap width of the left pane's title and text.
constexpr float kColumnWidth = 330;
constexpr float kResultButtonWidth = 300;
constexpr float kSliderWidth = 250;
const ofColor kTextGrey(154, 255);
const ofColor kTitleBarGrey(76), kLeftPaneGrey(102), kRightPaneGrey(51);

// The toolkit's default style at the given size, recoloured to the grey text colour; used for the
// left pane's text and for the percent figure.
ofxFontStashStyle greyStyle(float size) {
    ofxFontStashStyle style = kui::Helpers::getStyle(size);
    style.color = kTextGrey;
    return style;
}

// Puts a button into the bottom-right corner of its screen, kEdge from both edges.
void placeBottomRight(kui::Container* button, const kui::Container* screen) {
    // For a screen 600 wide and a button 100 wide, x = 600 - 30 - 100 = 470.
    button->x = screen->width - kEdge - button->width;
    button->y = screen->height - kEdge - button->height;
}

// Rounds up: a slider at 12.2 gives 13. The label and the RenderConfig both use it, so the label
// shows the bitrate that is sent.
int ceilToInt(float v) { return int(std::ceil(v)); }
}  // namespace

// Stores the view in ownedViews and returns it, so one line can create, own and assign a widget.
template <class View>
View* RenderPanel::own(View* view) {
    ownedViews.emplace_back(view);
    return view;
}

RenderPanel::RenderPanel()
    : kui::Container(0, 0, 200, 200),
      titleStyle(kui::Helpers::getStyle(kTitleFont, 28.8f)),
      textStyle(greyStyle(12)),
      percentStyle(greyStyle(12)) {
    // The format screen presses MOV and sets the slider while it is built, so a new panel starts
    // with MOV chosen and the bitrate label filled in.
    buildFormatScreen();
    buildProgressScreen();
    buildDoneScreen();

    bg = ofColor(51, 255);
    opaque = true;
    ignoreEvents = false;

    closeButton = own(makeCloseButton());
    listen(closeButton);
    add(closeButton);

    // Owned but not added here; raiseOverlay puts it into the Root once a render waits or runs.
    overlay = own(makeModalOverlay());
}

RenderPanel::~RenderPanel() {
    // The overlay may still lie in the Root; the destructor of each owned view
    // takes it out of its parent.
    removeResultButtons();
    // Freed newest first: each screen was created before its widgets, so every widget removes
    // itself from a screen that still exists.
    for (auto it = ownedViews.rbegin(); it != ownedViews.rend(); ++it) it->reset();
}

// Every button shares this one handler, and buttonPressed tells them apart by sender.
void RenderPanel::listen(kui::ButtonBase* button) {
    ofAddListener(button->onPress, this, &RenderPanel::buttonPressed, 200);
}

void RenderPanel::buildFormatScreen() {
    formatScreen = own(new kui::Container(0, 0, 10, 10));
    add(formatScreen);

    movButton = own(makeRadioButton(messages::kMov));
    tiffButton = own(makeRadioButton(messages::kTiff));
    mp4Button = own(makeRadioButton(messages::kMp4));
    // Each radio also gets buttonPressed, which keeps exactly one of the three selected.
    for (kui::ToggleButton* radio : {movButton, tiffButton, mp4Button}) {
        listen(radio);
        formatScreen->add(radio);
    }

    clipOnlyCheckbox = own(makeCheckbox(messages::kClipOnly));
    clipOnlyCheckbox->width = 300;
    formatScreen->add(clipOnlyCheckbox);

    bitrateSlider = own(new VelmarSlider(messages::kBitrate, 5, 30, 10));
    // Each change of the slider's value reaches sliderChanged, which writes it into bitrateLabel.
    bitrateSlider->onValueChange.add(
        [this](kui::Container* sender, float& value) { sliderChanged(sender, value); });
    formatScreen->add(bitrateSlider);

    bitrateLabel = own(new kui::Label("-", 0, 0, 200, 20));
    bitrateLabel->fg = kTextGrey;
    formatScreen->add(bitrateLabel);

    startButton = own(makeButton(messages::kRender));
    cancelButton = own(makeButton(messages::kCancel));
    for (kui::Button* button : {startButton, cancelButton}) {
        listen(button);
        formatScreen->add(button);
    }

    // Stacks the radios as TIFF, MOV, MP4, 1 unit apart from (kListX, kListY), whatever their
    // creation order. The slider goes 10 below MP4, its label 10 to its right and 20 down, and the
    // checkbox 60 below the slider. Cancel takes the corner, and Render sits kEdge left of it on
    // the same row.
    formatScreen->onLayout.add([this](kui::Container* screen) {
        tiffButton->setBounds(kListX, kListY, 300, tiffButton->height);
        movButton->setBounds(kListX, tiffButton->y + tiffButton->height + 1, 300, movButton->height);
        mp4Button->setBounds(kListX, movButton->y + movButton->height + 1, 300, mp4Button->height);
        bitrateSlider->x = mp4Button->x;
        bitrateSlider->y = mp4Button->y + mp4Button->height + 10;
        bitrateSlider->width = kSliderWidth;
        bitrateLabel->setBounds(bitrateSlider->x + kSliderWidth + 10, bitrateSlider->y + 20, 100,
                                bitrateLabel->height);
        clipOnlyCheckbox->x = bitrateSlider->x;
        clipOnlyCheckbox->y = bitrateSlider->y + bitrateSlider->height + 60;
        placeBottomRight(cancelButton, screen);
        startButton->x = cancelButton->x - startButton->width - kEdge;
        startButton->y = cancelButton->y;
    });

    // Both go through the notify paths: MOV's press runs buttonPressed, which hides the bitrate
    // views, and the slider's change fills in "12 Mbps".
    movButton->clickAndNotify();
    bitrateSlider->setValueAndNotify(12);
}

void RenderPanel::buildProgressScreen() {
    progressScreen = own(new kui::Container(0, 0, 10, 10));
    // Only the format screen shows at first; setProgress and setComplete switch screens.
    progressScreen->visible = false;
    add(progressScreen);

    progressCancelButton = own(makeButton(messages::kCancel));
    listen(progressCancelButton);
    progressScreen->add(progressCancelButton);

    progressScreen->onLayout.add([this](kui::Container* screen) { placeBottomRight(progressCancelButton, screen); });
    // The progress line and figure are redrawn each time the screen draws, from the current
    // progress.
    progressScreen->onDraw.add([this] { drawProgress(); });
}

void RenderPanel::buildDoneScreen() {
    doneScreen = own(new kui::Container(0, 0, 10, 10));
    doneScreen->visible = false;
    add(doneScreen);

    doneButton = own(makeButton(messages::kDone));
    doneButton->name = kDoneButtonName;
    listen(doneButton);
    doneScreen->add(doneButton);

    // The result buttons from setResultFiles stack 2 units apart from kListY, in the order they
    // were given.
    doneScreen->onLayout.add([this](kui::Container* screen) {
        float y = kListY;
        for (kui::Button* button : resultButtons) {
            button->x = kListX;
            button->y = y;
            y += button->height + 2;
        }
        placeBottomRight(doneButton, screen);
    });
}

namespace {
// The progress line of a screen w x h: from (x0, y0), a long.
struct ProgressLine {
    float x0, y0, a;
};
// A line half the screen wide, centred, 1 unit above the middle: a 600 x 742 screen gives a = 300,
// x0 = 150, y0 = 370.
ProgressLine progressLine(float w, float h) {
    const float a = w * 0.5f;
    return {w * 0.5f - a * 0.5f, h * 0.5f - 1, a};
}
}  // namespace

void RenderPanel::drawProgress() {
    const auto [x0, y0, a] = progressLine(progressScreen->width, progressScreen->height);
    // The line is light grey up to progress * a and dark for the rest.
    const float reached = x0 + progress * a;
    ofSetLineWidth(2);
    ofSetColor(154);
    ofDrawLine(x0, y0, reached, y0);
    ofSetColor(26);
    ofDrawLine(reached, y0, x0 + a, y0);
    ofSetLineWidth(1);
    // The figure is left-aligned under the start of the line, 10 plus the font size below it.
    kui::Helpers::getFontStash()->draw(percentText(), percentStyle, x0, y0 + 10 + percentStyle.fontSize);
    ofSetColor(255);
}

// Used only by drawProgressOver, which fills this area before drawing so the earlier line and
// figure are covered.
ofRectangle RenderPanel::progressArea() const {
    const auto [x0, y0, a] = progressLine(progressScreen->width, progressScreen->height);
    // The line's width and the figure's line below it, with a margin.
    const float margin = 4;
    // With a 12-point figure the area is 300 + 8 wide and 10 + 24 + 8 = 42 high.
    return ofRectangle(x0 - margin, y0 - margin, a + 2 * margin, 10 + 2 * percentStyle.fontSize + 2 * margin);
}

void RenderPanel::drawProgressOver() {
    if (!visible || !progressScreen->visible) return;
    // The root's own set-up for drawing its views.
    ofSetupScreenOrtho(-1, -1, -1, 1);
    ofPushStyle();
    ofPushMatrix();
    // Scaling by the toolkit's factor and then moving to the screen's global position lets
    // drawProgress use screen coordinates and still land on the window's pixels.
    const float s = kui::KuiConfig::scaleFactor;
    ofScale(s, s, s);
    const ofVec2f at = progressScreen->getGlobalPosition();
    ofTranslate(at.x, at.y);
    ofFill();
    ofSetLineWidth(1);
    ofEnableAlphaBlending();
    // The right pane's colour, so the patch blends with the screen beneath it.
    ofSetColor(kRightPaneGrey);
    ofDrawRectangle(progressArea());
    drawProgress();
    ofPopMatrix();
    ofPopStyle();
}

std::string RenderPanel::percentText() const { return ofToString(int(progress * 100)) + "%"; }

// Returns early once the overlay has a parent, so repeated setProgress calls add it only once;
// without a Root nothing happens. The panel is brought forward after the overlay so it stays above
// it.
void RenderPanel::raiseOverlay() {
    if (overlay->parent) return;
    if (kui::Root* root = kui::Root::INSTANCE) {
        root->add(overlay);
        overlay->handleLayout();
        overlay->toFront();
        toFront();
    }
}

void RenderPanel::showChoices(bool shown) {
    for (kui::Container* choice :
         std::initializer_list<kui::Container*>{tiffButton, movButton, mp4Button, clipOnlyCheckbox, startButton})
        choice->visible = shown;
    // The bitrate views follow the same rule as in buttonPressed: shown only while MP4 is
    // selected.
    const bool bitrateShown = shown && mp4Button->selected;
    bitrateSlider->visible = bitrateShown;
    bitrateLabel->visible = bitrateShown;
}

void RenderPanel::setWaiting(RenderWait wait) {
    // Setting the current wait again changes nothing.
    if (wait == waitingFor) return;
    waitingFor = wait;
    const bool waits = wait != RenderWait::nothing;
    showChoices(!waits);
    if (waits) {
        // A wait always shows the format screen, whose texts then say what the request waits for.
        formatScreen->visible = true;
        progressScreen->visible = false;
        doneScreen->visible = false;
        raiseOverlay();
    } else if (!progressScreen->visible && overlay->parent) {
        overlay->parent->remove(overlay);
    }
}

void RenderPanel::setProgress(float p) {
    progress = p;
    // A render that starts ends any wait and gives the format screen its choices back for the next
    // time it shows.
    if (waitingFor != RenderWait::nothing) {
        waitingFor = RenderWait::nothing;
        showChoices(true);
    }
    formatScreen->visible = false;
    doneScreen->visible = false;
    progressScreen->visible = true;
    raiseOverlay();
}

void RenderPanel::setComplete() {
    formatScreen->visible = false;
    progressScreen->visible = false;
    doneScreen->visible = true;
    if (overlay->parent) overlay->parent->remove(overlay);
}

void RenderPanel::removeResultButtons() {
    // Each button leaves its screen before ownedResultButtons frees it below.
    for (kui::Button* button : resultButtons) {
        if (button->parent) button->parent->remove(button);
    }
    resultButtons.clear();
    ownedResultButtons.clear();
}

void RenderPanel::setResultFiles(const std::vector<std::pair<std::string, std::string>>& files) {
    removeResultButtons();
    for (const auto& [label, path] : files) {
        // Each path is stored as the button's name; buttonPressed reveals that path when the
        // button is pressed.
        if (path.empty()) continue;
        kui::Button* button = makeButton(label);
        ownedResultButtons.emplace_back(button);
        button->width = kResultButtonWidth;
        button->name = path;
        listen(button);
        doneScreen->add(button);
        resultButtons.push_back(button);
    }
    // Lays the screen out at once, so the new buttons are stacked even before the next layout
    // pass.
    doneScreen->handleLayout();
}

void RenderPanel::reset() {
    // Back to -1 until the next setProgress.
    progress = -1;
    if (waitingFor != RenderWait::nothing) {
        waitingFor = RenderWait::nothing;
        showChoices(true);
    }
    formatScreen->visible = true;
    progressScreen->visible = false;
    doneScreen->visible = false;
    if (overlay->parent) overlay->parent->remove(overlay);
}

void RenderPanel::layout() {
    const ofVec2f size = dialogRootSize();
    // The dialog is centred in the part of the window right of the side panel: a window 1920 wide
    // gives (1920 - 320 - 1080) / 2 + 320 = 580.
    x = float(int((size.x - kSidePanelWidth - kPanelWidth) * 0.5f + kSidePanelWidth));
    // A window narrower than the side panel and the dialog side by side (the
    // smallest is 1200 wide) would push Start and Cancel off its right edge:
    // the dialog then moves left over the side panel, whose overlay is modal.
    x = std::max(0.f, std::min(x, size.x - kPanelWidth));
    // The vertical centring uses 720 + 60, not the panel's 742: a window 1080 high gives y = 150.
    y = float(int((size.y - 720 - 60) * 0.5f));
    width = kPanelWidth;
    height = kPanelHeight;
    closeButton->x = width - closeButton->width;
    closeButton->y = 0;
    // Every screen fills the panel right of the left pane: 600 x 742.
    for (kui::Container* screen : {formatScreen, progressScreen, doneScreen}) {
        screen->setBounds(kLeftPaneWidth, 0, width - kLeftPaneWidth, height);
    }
}

void RenderPanel::drawBackground() {
    ofSetColor(kTitleBarGrey);
    ofDrawRectangle(0, 0, width, kTitleBarHeight);
    ofSetColor(kLeftPaneGrey);
    ofDrawRectangle(0, kTitleBarHeight, kLeftPaneWidth, height - kTitleBarHeight);
    ofSetColor(kRightPaneGrey);
    ofDrawRectangle(kLeftPaneWidth, kTitleBarHeight, width - kLeftPaneWidth, height - kTitleBarHeight);
    ofSetColor(255);

    // The title starts at (kEdge, 56 + font size) and wraps at kColumnWidth. The text starts 10
    // below the title's drawn height, so a title that wraps to two lines pushes the text down.
    const ScreenTexts texts = screenTexts();
    ofxFontStash2::Fonts* fonts = kui::Helpers::getFontStash();
    const ofRectangle drawn =
        fonts->drawColumn(texts.title, titleStyle, kEdge, 56 + titleStyle.fontSize, kColumnWidth);
    fonts->drawColumn(texts.text, textStyle, kEdge, 56 + drawn.height + 10 + textStyle.fontSize, kColumnWidth);
}

RenderPanel::ScreenTexts RenderPanel::screenTexts() const {
    // The waiting checks come before the plain format check, because a waiting request also shows
    // the format screen.
    if (formatScreen->visible && waitingFor == RenderWait::claim)
        return {messages::kPreparingTitle, messages::kPreparingText};
    if (formatScreen->visible && waitingFor == RenderWait::footageEnd) return {messages::kEndTitle, messages::kEndText};
    if (formatScreen->visible) return {messages::kFormatTitle, messages::kFormatText};
    if (progressScreen->visible) return {messages::kProgressTitle, messages::kProgressText};
    if (doneScreen->visible) return {messages::kDoneTitle, messages::kDoneText};
    return {};
}

void RenderPanel::buttonPressed(const void* sender, ofTouchEventArgs&) {
    if (sender == tiffButton || sender == movButton || sender == mp4Button) {
        // Exactly one radio stays selected: the one pressed.
        for (kui::ToggleButton* radio : {tiffButton, movButton, mp4Button}) radio->selected = radio == sender;
        const bool bitrateShown = sender == mp4Button;
        bitrateSlider->visible = bitrateShown;
        bitrateLabel->visible = bitrateShown;
        return;
    }
    if (sender == startButton) {
        RenderConfig config;
        config.clipOnly = clipOnlyCheckbox->selected;
        // The format comes from the selected radio, and with no radio selected no event is sent.
        // Only MP4 sets a bitrate, rounded up; the other formats keep 0.
        if (mp4Button->selected) {
            config.format = "h264";
            config.bitrate = ceilToInt(bitrateSlider->value);
        } else if (movButton->selected) {
            config.format = "animation";
        } else if (tiffButton->selected) {
            config.format = "tiff";
        } else {
            return;
        }
        // transparentBackground, withAudio and autoName keep their defaults from RenderConfig.
        ofNotifyEvent(onRender, config, this);
        return;
    }
    // Every way of closing sends false; the receiver decides what closing means.
    if (sender == cancelButton || sender == closeButton || sender == progressCancelButton || sender == doneButton) {
        bool closing = false;
        ofNotifyEvent(onCancel, closing, this);
        return;
    }
    // A press from none of the named buttons is looked up among the result buttons; the name holds
    // the file path.
    for (kui::Button* button : resultButtons) {
        if (button == sender) {
            ofxDeskhost::showFile(button->name);
            return;
        }
    }
}

void RenderPanel::sliderChanged(kui::Container* sender, float& value) {
    // Only the bitrate slider's changes are shown.
    if (sender != bitrateSlider) return;
    bitrateLabel->text = ofToString(ceilToInt(value)) + messages::kMbps;
    bitrateLabel->commit();
}
