#pragma once
// The audio output panel: "Use system default" or an explicit device, sample
// rate and buffer size. It never opens the stream itself: "Apply" hands
// "audiostream-restart" to the running application, which saves the panel's
// choices (saveToFile) and reopens the stream with them. The application
// reads the three selects through getSelectedValueOr (44100, 512, 4) and
// deviceName.
//
// The device rows come from the default audio system's list once, at
// construction; autoDetect re-reads the list but only chooses among the rows.
// The buffer-count select is never shown; it is loaded, saved and reset like
// the others. Main thread only. The panel owns every view it makes.
#include <memory>
#include <string>
#include <vector>

#include "Button.h"
#include "Container.h"
#include "Label.h"
#include "SegmentedSelect.h"
#include "ToggleButton.h"
#include "ofEvents.h"
#include "ofxIniSettings.h"

class AudioConfig : public kui::Container {
public:
    // Builds the rows; the panel then measures 420 x its content's height.
    AudioConfig(float x, float y, float width, float height);
    ~AudioConfig() override;

    kui::ToggleButton* systemDefaultCheckbox;
    kui::SegmentedSelect<int>* sampleRateSelect;
    kui::SegmentedSelect<int>* bufferSizeSelect;
    kui::SegmentedSelect<int>* numBuffersSelect;
    kui::Button* applyButton;
    // Covers the rows below the checkbox while it is ticked, swallowing their touches.
    kui::Container* overlay;
    // Empty until a device row was matched.
    std::string deviceName;
    // One per output device, in list order; properties "deviceId" and "deviceName".
    std::vector<kui::ToggleButton*> deviceButtons;

    // onPress listener of the checkbox, the device rows and "Apply".
    void buttonPressed(const void* sender, ofTouchEventArgs& touch);
    // The system's default output (else the first with outputs) at 44100 / 512 / 4.
    void autoDetect();
    // Marks the row of that name (the first row for an empty name) and keeps the name.
    void selectSoundCard(const std::string& name);
    void loadFromFile(const std::string& path);
    // The same from a store already read (the application's, at start: the file is parsed once).
    void loadFromSettings(ofxIniSettings& settings);
    // Creates the file first when missing.
    void saveToFile(const std::string& path);
    // A row caption at the cursor; the cursor moves below it.
    void pushLabel(const std::string& text, float& x, float& y, float& width, float& height);

    void update() override;
    void layout() override {}
    void draw() override {}
    void touchDown(ofTouchEventArgs&) override {}
    void touchMoved(ofTouchEventArgs&) override {}
    void touchUp(ofTouchEventArgs&) override {}
    void touchDoubleTap(ofTouchEventArgs&) override {}

private:
    template <class V>
    V* own(std::unique_ptr<V> view) {
        V* raw = view.get();
        owned.push_back(std::move(view));
        return raw;
    }
    void listen(kui::ButtonBase* button);
    kui::SegmentedSelect<int>* makeSelect(float x, float y, float width, float height, const std::vector<int>& values);

    std::vector<std::unique_ptr<kui::Container>> owned;
    std::vector<kui::ButtonBase*> listened;
};
