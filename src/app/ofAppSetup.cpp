// Start-up, shut-down and the saved choices: setup builds every panel, wires
// it to the application and restores what the user chose last time; exit
// saves those choices.
#include <chrono>

#include "AppConfig.h"
#include "AppSettings.h"
#include "AppSettingsKeys.h"
#include "Helpers.h"
#include "KuiConfig.h"
#include "ofApp.h"
#include "ofURLFileLoader.h"
#include "ofxDeskhostDialogs.h"
#include "ofxSystemUtils.h"

namespace {

// Resource files and menu entries the application fills in; users see the
// labels unchanged.
const char* const kRenderDoneSound = "audio/render-done.wav";
const char* const kTextFont = "fonts/VelmarType-Normal_4.03.ttf";
const char* const kGlyphFont = "fonts/velmar-type-glyphs.ttf";
const char* const kClipName = "Ending";

struct MenuEntry {
    const char* label;
    const char* value;
    // Offered only when this language is supported; empty: always.
    const char* language;
};

const MenuEntry kHelpEntries[] = {
    {"Interface Hilfe (Deutsch)", "help/Help_de.png", "de"},
    {"Interface Help (English)", "help/Help_en.png", "en"},
    {"Tutorial Video (Ending)", "help/Tutorial_TVC_ending.mov", ""},
    {"Tutorial Video (Short Version)", "help/Tutorial_ShortVersion.mov", ""},
};
const MenuEntry kRingColorEntries[] = {
    {"White rings", "black", ""},
    {"Black rings", "grey", ""},
};
const MenuEntry kRingPositionEntries[] = {
    {"Top", "top", ""},
    {"Center", "middle", ""},
    {"Bottom", "bottom", ""},
};
const MenuEntry kPrinciplesEntries[] = {
    {"Prinzipien (Deutsch)", "principles/TVC-Ending-Allgemein.pdf", "de"},
    {"Principles (English)", "principles/TVC-Ending-General.pdf", "en"},
};
// The options chosen before the saved choices are restored.
constexpr int kDefaultRingColor = 0;     // "White rings"
constexpr int kDefaultRingPosition = 1;  // "Center"

// What the side panel says about saving the choices; users see these texts unchanged.
namespace messages {
std::string cannotSave(const std::string& why) {
    return "Your choices cannot be saved (" + why +
           "). They are kept, and saved as soon as the settings file can be written again.";
}
const char* const savedAgain = "Your choices are saved again.";
}  // namespace messages
// How long the side panel says that the choices are saved again.
constexpr double kSavedAgainShownFor = 10;
// How long the exit waits for another program that is writing the settings file.
constexpr std::chrono::milliseconds kExitWaitsForAnotherWriter{2500};

// Centred both ways.
constexpr int kCentred = FONS_ALIGN_CENTER | FONS_ALIGN_MIDDLE;
constexpr int kListenerPriority = 200;

// Hands the look's writes to the shared store, which owes them until its
// next write puts them all into the file at once.
void handToStore(const std::vector<look_save::Write>& writes) {
    for (const look_save::Write& w : writes) appSettings().oweString(w.key, w.value, w.onlyIfMissing);
}

template <size_t N>
void fillMenu(FExpanderDropdown<std::string>* menu, const MenuEntry (&entries)[N]) {
    for (const MenuEntry& entry : entries) {
        if (*entry.language && !AppConfig::instance.supportsLanguage(entry.language)) continue;
        menu->addOption(entry.label, entry.value);
    }
}

void clickOption(FExpanderDropdown<std::string>* menu, int index) {
    if (auto* option = menu->getOption(index)) option->button->clickAndNotify();
}

// The value of the selected option, or empty when none is selected.
template <class Dropdown>
std::string selectedValue(Dropdown* menu) {
    auto* option = menu->getSelected();
    return option ? option->value : std::string();
}

}  // namespace

void ofApp::setup() {
    introEnabled = false;
    introTime = 0;

    root = new kui::Root();

    renderPanel = new RenderPanel();
    renderPanel->visible = false;
    ofAddListener(renderPanel->onRender, this, &ofApp::beginRender, kListenerPriority);
    ofAddListener(renderPanel->onCancel, this, &ofApp::cancelRender, kListenerPriority);
    root->add(renderPanel);

    // The help viewer adds itself to the tree when it is shown.
    helpPanel = new HelpPanel();
    ofAddListener(helpPanel->closeButton->onPress, this, &ofApp::buttonPressed, kListenerPriority);
    helpPanel->visible = false;

    initAppSettings();
    if (appSettings().get(settings_keys::showWelcomePanel, settings_keys::showWelcomePanelDefault)) {
        welcomePanel = new WelcomePanel();
        // Every way the dialog leaves the tree runs the one close path.
        welcomePanel->onAfterRemove.add([this] {
            if (welcomePanel) welcomePanel->closeButton->clickAndNotify();
        });
        ofAddListener(welcomePanel->closeButton->onPress, this, &ofApp::buttonPressed, kListenerPriority);
    } else {
        introEnabled = true;
    }

    sidePanel = new SidePanel();
    ofAddListener(sidePanel->claimDropdown->onSelectOption, this, &ofApp::optionSelected, kListenerPriority);
    ofAddListener(sidePanel->loadContentButton->onPress, this, &ofApp::buttonPressed, kListenerPriority);
    ofAddListener(sidePanel->renderButton->onPress, this, &ofApp::buttonPressed, kListenerPriority);
    ofAddListener(sidePanel->confirmButton->onPress, this, &ofApp::buttonPressed, kListenerPriority);
    root->add(sidePanel);

    audioConfig = sidePanel->audioConfig;
    // The same file the shared store has just read: no second parse.
    audioConfig->loadFromSettings(appSettings());

    fillMenu(sidePanel->helpDropdown, kHelpEntries);
    ofAddListener(sidePanel->helpDropdown->onSelectOption, this, &ofApp::expanderOptionSelected,
                  kListenerPriority);

    for (VelmarLogoRenderer::Type type : AppConfig::instance.types) {
        sidePanel->animationDropdown->addOption(VelmarLogoRenderer::config(type).name, int(type));
    }
    ofAddListener(sidePanel->animationDropdown->onSelectOption, this, &ofApp::expanderOptionSelectedInt,
                  kListenerPriority);

    fillMenu(sidePanel->ringColorDropdown, kRingColorEntries);
    ofAddListener(sidePanel->ringColorDropdown->onSelectOption, this, &ofApp::expanderOptionSelected,
                  kListenerPriority);
    clickOption(sidePanel->ringColorDropdown, kDefaultRingColor);

    fillMenu(sidePanel->ringPositionDropdown, kRingPositionEntries);
    ofAddListener(sidePanel->ringPositionDropdown->onSelectOption, this, &ofApp::expanderOptionSelected,
                  kListenerPriority);
    clickOption(sidePanel->ringPositionDropdown, kDefaultRingPosition);

    updateClaimPicker();

    fillMenu(sidePanel->principlesDropdown, kPrinciplesEntries);
    sidePanel->principlesDropdown->visible = AppConfig::instance.showPrinciples;
    ofAddListener(sidePanel->principlesDropdown->onSelectOption, this, &ofApp::expanderOptionSelected,
                  kListenerPriority);

    bottomPanel = new BottomPanel();
    ofAddListener(bottomPanel->playButton->onPress, this, &ofApp::buttonPressed, kListenerPriority);
    ofAddListener(bottomPanel->backButton->onPress, this, &ofApp::buttonPressed, kListenerPriority);
    ofAddListener(bottomPanel->forwardButton->onPress, this, &ofApp::buttonPressed, kListenerPriority);
    ofAddListener(bottomPanel->timeButton->onPress, this, &ofApp::buttonPressed, kListenerPriority);
    ofAddListener(bottomPanel->timeline->onSeek, this, &ofApp::seekTo, kListenerPriority);
    timeDisplayMode = 0;

    clip = bottomPanel->timeline->createClip(kClipName);
    // After a drag the type's limits place the clip again, from where the user left it.
    clip->onRelease.add([this] { applyTimelineLimits(true); });
    root->add(bottomPanel);

    // Behind every other view.
    maskEditor = new MaskEditor(&previewRenderer.ui, sidePanel->maskXSlider, sidePanel->maskYSlider,
                                sidePanel->backgroundScaleSlider);
    root->add(maskEditor, 0);

    footage.stop();
    footage.setPositionMS(1500);
    footage.setLoop(true);

    ofSetFrameRate(30);
    ofSetBackgroundAuto(true);
    ofSetBackgroundColor(26, 255);

    dropTextStyle = kui::Helpers::getStyle(kTextFont, kui::KuiConfig::fontSize);
    dropTextStyle.color = ofColor(255, 255);
    dropTextStyle.alignment = kCentred;
    dropIconStyle = kui::Helpers::getStyle(kGlyphFont, kui::KuiConfig::fontSize);
    dropIconStyle.fontSize = 10;
    dropIconStyle.color = ofColor(255, 255);
    dropIconStyle.alignment = kCentred;

    // Renders read back RGB pixels.
    transcoder.withAlpha = false;
    transcoder.setup(
        [this](VideoTranscoder::Clock clock, ofFbo& fbo, ofTexture& video, VideoTranscoder& t) {
            renderVideoFrame(clock, fbo, video, t);
        },
        [this](VideoTranscoder::Clock clock, float* samples, int frames, int channels, VideoTranscoder& t) {
            renderAudio(clock, samples, frames, channels, t);
        });

    // Every start begins with the default type; its listener resets the timeline.
    if (auto* option = sidePanel->animationDropdown->getOption(AppConfig::instance.defaultType)) {
        option->button->clickAndNotify();
    }

    audioConfig->toFront();

    ofAddListener(ofURLResponseEvent(), this, &ofApp::urlResponse, kListenerPriority);
    if (!AppConfig::instance.updateUrl.empty()) ofLoadURLAsync(AppConfig::instance.updateUrl, "");

    if (welcomePanel) {
        root->showPopupMenu(welcomePanel, nullptr, 0, 0, kui::H_ALIGN_LEFT, kui::V_ALIGN_TOP);
        welcomePanel->handleLayout();
    }

    // Alerts no dialog can show for want of threads are told in the window.
    noticeBar = new NoticeBar();
    root->add(noticeBar);
    ofxDeskhost::setUnshownMessageHandler([this](const std::string& message) { noticeBar->tell(message); });

    restore_settings();
    lookWritten = look_save::asRead(lookInFile(), shownLook());
    // Decoding the sounds takes FFmpeg, which the program loads on first use:
    // the window shows its first frame without waiting for it.
    soundStartPending = true;
    ofSetDialogClosedListener([this] { redrawAfterDialog(); });
}

void ofApp::startSound() {
    soundStartPending = false;
    renderDoneSound.load(kui::Helpers::kuiPath(kRenderDoneSound), true);
    renderDoneSound.setPaused(true);
    renderDoneSound.setLoop(false);
    restartAudioStream();
}

void ofApp::restore_settings() {
    using namespace settings_keys;
    ofxIniSettings& settings = appSettings();
    sidePanel->backgroundScaleSlider->setValueAndNotify(settings.get(maskZoom, maskZoomDefault));
    sidePanel->ringSizeSlider->setValueAndNotify(settings.get(logoSize, logoSizeDefault));
    sidePanel->ringPositionSlider->setValueAndNotify(settings.get(logoVerticalPosition, logoVerticalPositionDefault));
    sidePanel->ringPositionDropdown->setSelectedValue(settings.get(logoVertical, std::string(logoVerticalDefault)));
    sidePanel->ringColorDropdown->setSelectedValue(settings.get(logoColor, std::string(logoColorDefault)));
}

look_save::Look ofApp::shownLook() {
    return {ofxToString(sidePanel->backgroundScaleSlider->value), ofxToString(sidePanel->ringSizeSlider->value),
            ofxToString(sidePanel->ringPositionSlider->value), selectedValue(sidePanel->ringPositionDropdown),
            selectedValue(sidePanel->ringColorDropdown)};
}

look_save::Look ofApp::lookInFile() {
    using namespace settings_keys;
    const auto text = [](const char* key) {
        const auto& keys = appSettings().keys;
        const auto found = keys.find(key);
        return found == keys.end() ? std::string() : found->second;
    };
    return {text(maskZoom), text(logoSize), text(logoVerticalPosition), text(logoVertical), text(logoColor)};
}

void ofApp::saveChangedLook() {
    const look_save::Look shown = shownLook();
    const auto changed = look_save::changedWrites(shown, lookWritten);
    const double now = ofGetElapsedTimef();
    if (look_save::writeDue(!changed.empty(), lookWrittenAt < 0 ? -1 : now - lookWrittenAt)) {
        // A write that fails leaves its keys owed in the store, which writes
        // them with the next write or on its own once the file can be written.
        handToStore(changed);
        lookWritten = shown;
        lookWrittenAt = now;
    }
    // One rewrite of the file for every key owed; a clock read when none is due.
    appSettings().writeOwed();
    showSettingsState();
}

void ofApp::showSettingsState() {
    const std::string& failure = appSettings().writeFailure();
    const bool failing = !failure.empty() && appSettings().owes();
    if (failing != settingsFailing) {
        settingsFailing = failing;
        if (failing) {
            ofLogWarning("ofApp") << messages::cannotSave(failure);
        } else {
            ofLogNotice("ofApp") << messages::savedAgain;
            settingsSavedAgainAt = ofGetElapsedTimef();
        }
    }
    // Said once, and kept in view while it holds; the footage's own warning comes first.
    const auto add = [](std::string& text, const std::string& line) { text += (text.empty() ? "" : "\n\n") + line; };
    if (settingsFailing) {
        add(sidePanel->warningText, messages::cannotSave(failure));
    } else if (settingsSavedAgainAt >= 0 && ofGetElapsedTimef() - settingsSavedAgainAt < kSavedAgainShownFor) {
        add(sidePanel->warningText.empty() ? sidePanel->infoText : sidePanel->warningText, messages::savedAgain);
    }
}

// The choices are written first: whatever comes after (the sound server,
// the footage player's threads) may wait, and a program killed meanwhile
// has them saved. Only what this run changed is written; the other keys only
// where the file has none, so another instance's choices stay.
void ofApp::exit() {
    ofSetDialogClosedListener(nullptr);
    handToStore(look_save::exitWrites(shownLook(), lookWritten));
    appSettings().writeOwedNow(kExitWaitsForAnotherWriter);

    soundStream.close();
    footage.unload();
}
