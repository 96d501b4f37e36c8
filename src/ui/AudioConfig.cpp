/*
 * Builds the panel top to bottom with a running cursor (rowY), each row starting where the one
 * above ended. listen() wires every button's onPress to buttonPressed and records it so the
 * destructor can detach it. Every device choice ends in selectSoundCard(): the checkbox, Apply, a
 * device row, autoDetect() and loadFromSettings() all go through it, and deviceName changes only
 * there. saveToFile() writes the selects' values, deviceName and the checkbox state in one
 * rewrite.
 */
#include "AudioConfig.h"

#include "AppSettings.h"
#include "AppSettingsKeys.h"
#include "KuiConfig.h"
#include "WidgetFactories.h"
#include "ofAppRunner.h"
#include "ofBaseApp.h"
#include "ofFileUtils.h"
#include "ofLog.h"
#include "ofSoundStream.h"
#include "ofxIniSettings.h"

namespace {

// Callers and users see these texts unchanged.
const char* const kMessageRestart = "audiostream-restart";
constexpr const char* logModule = "AudioConfig";

// These defaults are used three ways: as the values autoDetect() resets to, as fallbacks for
// missing keys on load, and as fallbacks for an empty select on save.
constexpr int kDefaultSampleRate = settings_keys::sampleRateDefault;
constexpr int kDefaultBufferSize = settings_keys::bufferSizeDefault;
constexpr int kDefaultNumBuffers = settings_keys::numBuffersDefault;

constexpr float kRowX = 10;
constexpr float kRowWidth = 400;
constexpr float kRowHeight = 30;

// Each call builds a fresh stream and asks the default audio system, so the constructor and
// autoDetect() can see different lists.
std::vector<ofSoundDevice> listDevices() {
    ofSoundStream stream;
    return stream.getDeviceList(ofSoundDevice::Api::DEFAULT);
}

// Yields an empty string when the button has no "deviceName" property; selectSoundCard() then
// falls back to the first row.
std::string deviceNameOf(kui::Container* button) {
    const std::string* name = button->getProperty<std::string>("deviceName");
    return name ? *name : std::string();
}

}  // namespace

AudioConfig::AudioConfig(float x, float y, float width, float height) : kui::Container(x, y, width, height) {
    name = "audio config";
    // pushLabel() takes these by reference and moves rowY below the caption it adds.
    float rowX = kRowX, rowY = 10, rowWidth = kRowWidth, rowHeight = kRowHeight;

    systemDefaultCheckbox = own(std::unique_ptr<kui::ToggleButton>(makeCheckbox("Use system default")));
    systemDefaultCheckbox->setBounds(rowX, rowY, rowWidth, rowHeight);
    add(systemDefaultCheckbox);
    listen(systemDefaultCheckbox);
    rowY += systemDefaultCheckbox->height + 10;
    // The overlay's top: it covers from the checkbox's bottom edge, so the 10-unit gap under the
    // checkbox is covered too.
    const float belowCheckbox = systemDefaultCheckbox->y + systemDefaultCheckbox->height;

    pushLabel("Sample Rate", rowX, rowY, rowWidth, rowHeight);
    sampleRateSelect = makeSelect(rowX, rowY, rowWidth, rowHeight, {44100, 48000, 88200, 96000, 176400, 192000});
    add(sampleRateSelect);
    rowY += sampleRateSelect->height + 10;

    pushLabel("Buffer Size", rowX, rowY, rowWidth, rowHeight);
    bufferSizeSelect = makeSelect(rowX, rowY, rowWidth, rowHeight, {256, 512, 1024, 2048, 4096});
    add(bufferSizeSelect);
    rowY += bufferSizeSelect->height + 10;

    // Kept and saved like the others, but never shown.
    numBuffersSelect = makeSelect(rowX, rowY, rowWidth, rowHeight, {1, 2, 3, 4, 5, 6});

    // The buffer-count select is never added and rowY was not advanced for it, so this caption
    // takes the row that select was given.
    pushLabel("Audio Device", rowX, rowY, rowWidth, rowHeight);
    // Starts under the "Audio Device" caption, so with no output devices the overlay ends right
    // there.
    float lastRowBottom = rowY;
    for (const ofSoundDevice& device : listDevices()) {
        // Input-only devices get no row.
        if (device.outputChannels == 0) continue;
        auto* button = own(std::make_unique<kui::ToggleButton>(device.name, rowX, rowY, rowWidth, rowHeight));
        button->properties["deviceId"] = device.deviceID;
        button->properties["deviceName"] = device.name;
        listen(button);
        button->label->inset.left = 2;
        button->label->fontSize = kui::KuiConfig::fontSize - 2;
        button->label->horizontalAlign = kui::H_ALIGN_LEFT;
        button->label->commit();
        button->fg = ofColor(154, 255);
        button->bg = ofColor(0, 0);
        button->selectedFg = ofColor(255, 255);
        button->selectedBg = ofColor(51, 255);
        deviceButtons.push_back(button);
        add(button);
        // Device rows are stacked with no gap between them.
        rowY += button->height;
        lastRowBottom = rowY;
    }
    // This gap before Apply lies below lastRowBottom, so the overlay never covers Apply.
    rowY += 20;

    // With every view 30 high: the checkbox ends at 40; the rows reach 190, the caption ends at
    // 220, and two devices end at 280. The overlay is then 240 high, from 40 to 280.
    overlay = own(std::make_unique<kui::Container>(kRowX, belowCheckbox, kRowWidth, lastRowBottom - belowCheckbox));
    overlay->bg = ofColor(76, 200);
    overlay->opaque = true;
    overlay->ignoreEvents = false;
    add(overlay);

    applyButton = own(std::unique_ptr<kui::Button>(makeButton("Apply")));
    applyButton->setBounds(rowX, rowY, rowWidth, rowHeight);
    listen(applyButton);
    rowY += applyButton->height;
    add(applyButton);

    this->width = kRowWidth + 20;
    this->height = rowY + 10;
}

// Detaches with the same method and priority that listen() used.
AudioConfig::~AudioConfig() {
    for (kui::ButtonBase* button : listened) {
        ofRemoveListener(button->onPress, this, &AudioConfig::buttonPressed, 200);
    }
}

void AudioConfig::listen(kui::ButtonBase* button) {
    ofAddListener(button->onPress, this, &AudioConfig::buttonPressed, 200);
    listened.push_back(button);
}

kui::SegmentedSelect<int>* AudioConfig::makeSelect(float x, float y, float width, float height,
                                                   const std::vector<int>& values) {
    // Each segment is labelled with its value in decimal. The select is owned here, but the caller
    // adds it.
    auto* select = own(std::make_unique<kui::SegmentedSelect<int>>(x, y, width, height));
    for (int value : values) select->addSegment(std::to_string(value), value);
    select->commit();
    return select;
}

// Only y moves; x, width and height are passed by reference but left unchanged.
void AudioConfig::pushLabel(const std::string& text, float& x, float& y, float& width, float& height) {
    auto* caption = own(std::make_unique<kui::Label>(text, x, y, width, height));
    caption->fg = ofColor(154, 255);
    caption->commit();
    add(caption);
    y += caption->height;
}

// Runs every frame, so the overlay follows the checkbox even when loadFromSettings() sets it
// directly.
void AudioConfig::update() { overlay->visible = systemDefaultCheckbox->selected; }

// Dispatches on the sender's identity. Unticking the checkbox keeps the current choices; ticking
// it or pressing Apply with it ticked detects afresh, so Apply restarts with the current system
// default.
void AudioConfig::buttonPressed(const void* sender, ofTouchEventArgs&) {
    if (sender == systemDefaultCheckbox) {
        if (systemDefaultCheckbox->selected) autoDetect();
        return;
    }
    if (sender == applyButton) {
        if (systemDefaultCheckbox->selected) autoDetect();
        // Synchronously: the application saves and restarts before this returns.
        if (ofBaseApp* app = ofGetAppPtr()) app->gotMessage(ofMessage(kMessageRestart));
        return;
    }
    // Matching is by name, so two devices with the same name are marked together.
    for (kui::ToggleButton* button : deviceButtons) {
        if (sender == button) {
            selectSoundCard(deviceNameOf(button));
            return;
        }
    }
}

// Keeps the first device with outputs as a fallback and stops at the first flagged default output.
// If no device has outputs, chosen stays empty and selectSoundCard() marks the first row. Example:
// [mic (0 outputs), A, B (default)] gives B; [A, B] with no default gives A.
void AudioConfig::autoDetect() {
    std::string chosen;
    for (const ofSoundDevice& device : listDevices()) {
        // A device flagged as default but without outputs cannot play anything.
        if (device.outputChannels == 0) continue;
        if (chosen.empty()) chosen = device.name;
        if (device.isDefaultOutput) {
            chosen = device.name;
            // The console shows this line as it stands.
            ofLogPlain(OF_LOG_NOTICE, logModule) << "Output #" << device.deviceID << "/" << device.name
                                               << ": Selecting " << kDefaultSampleRate;
            break;
        }
    }
    selectSoundCard(chosen);
    sampleRateSelect->setSelected(kDefaultSampleRate);
    bufferSizeSelect->setSelected(kDefaultBufferSize);
    numBuffersSelect->setSelected(kDefaultNumBuffers);
}

// Every row's mark is recomputed, so the previous row is unmarked. A name that matches no row
// leaves every row unmarked and deviceName unchanged.
void AudioConfig::selectSoundCard(const std::string& requested) {
    std::string wanted = requested;
    if (wanted.empty() && !deviceButtons.empty()) wanted = deviceNameOf(deviceButtons.front());
    for (kui::ToggleButton* button : deviceButtons) {
        button->selected = deviceNameOf(button) == wanted;
        if (button->selected) deviceName = wanted;
    }
    handleLayout();
}

void AudioConfig::loadFromFile(const std::string& path) {
    ofxIniSettings settings(path);
    loadFromSettings(settings);
}

// A missing key falls back to its default. A ticked checkbox lets autoDetect() replace the loaded
// values and the saved device.
void AudioConfig::loadFromSettings(ofxIniSettings& settings) {
    const int bufferSize = settings.get(settings_keys::bufferSize, kDefaultBufferSize);
    const int sampleRate = settings.get(settings_keys::sampleRate, kDefaultSampleRate);
    const int numBuffers = settings.get(settings_keys::numBuffers, kDefaultNumBuffers);
    std::string savedDevice = settings.get(settings_keys::deviceName, std::string(settings_keys::deviceNameDefault));
    const bool detect = settings.get(settings_keys::autoDetect, settings_keys::autoDetectDefault);

    systemDefaultCheckbox->selected = detect;
    sampleRateSelect->setSelected(sampleRate);
    bufferSizeSelect->setSelected(bufferSize);
    numBuffersSelect->setSelected(numBuffers);
    if (detect) {
        autoDetect();
        // Makes the selectSoundCard() call below mark the same row. If autoDetect() matched
        // nothing, this is the previous deviceName.
        savedDevice = deviceName;
    }
    selectSoundCard(savedDevice);
    // Committed only after every value is set.
    sampleRateSelect->commit();
    bufferSizeSelect->commit();
    numBuffersSelect->commit();
}

void AudioConfig::saveToFile(const std::string& path) {
    // A missing file is created holding a single newline. If that fails, nothing is saved.
    if (!ofxFileExists(path) && !ofBufferToFile(path, ofBuffer("\n"))) {
        ofLogWarning(logModule) << "cannot create " << path;
        return;
    }
    // The program's own file goes through its shared store, which owes a
    // write that fails and makes it once the file can be written again; a
    // store of the panel's own would forget it.
    ofxIniSettings own;
    // Paths are compared after ofToDataPath, so relative and resolved forms of the application's
    // file count as the same file.
    const bool shared =
        !appSettings().outputFilename.empty() && ofToDataPath(appSettings().outputFilename) == ofToDataPath(path);
    if (!shared) own = ofxIniSettings(path);
    ofxIniSettings& settings = shared ? appSettings() : own;
    // Owed together, and written in one rewrite of the file.
    const auto owe = [&settings](const char* key, const std::string& value) { settings.oweString(key, value); };
    // An empty select saves its default.
    owe(settings_keys::bufferSize, ofxToString(bufferSizeSelect->getSelectedValueOr(kDefaultBufferSize)));
    owe(settings_keys::sampleRate, ofxToString(sampleRateSelect->getSelectedValueOr(kDefaultSampleRate)));
    owe(settings_keys::numBuffers, ofxToString(numBuffersSelect->getSelectedValueOr(kDefaultNumBuffers)));
    owe(settings_keys::deviceName, deviceName);
    owe(settings_keys::autoDetect, ofxToString(systemDefaultCheckbox->selected));
    settings.writeOwed();
}
