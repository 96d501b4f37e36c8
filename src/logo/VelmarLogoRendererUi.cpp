#include "VelmarLogoRendererUi.h"

#include <GL/glew.h>

#include <cmath>
#include <utility>

#include "AppSettings.h"
#include "AppSettingsKeys.h"
#include "KuiConfig.h"
#include "Root.h"
#include "ofGraphics.h"
#include "ofTime.h"
#include "ofxFontStashUtf8.h"
#include "ofxSystemUtils.h"

namespace {
// The edit form's texts, word for word.
namespace messages {
constexpr const char* kUndrawableHeading = "These characters cannot be drawn in the picture:";
constexpr const char* kLabelEnd = ": ";
constexpr const char* kBetweenCharacters = " ";
}  // namespace messages
}  // namespace

std::map<std::string, std::string> settingsCache;

const char* const kUnsetSettingMarker = "---NO---NO---";

const std::string& getCachedSetting(std::string key, const std::string& defaultValue) {
    auto cached = settingsCache.find(key);
    if (cached != settingsCache.end()) return cached->second;

    // Read the stored value directly: the store's get() treats an empty
    // value as unset, which would bring a cleared field back after a restart.
    ofxIniSettings& store = appSettings();
    auto stored = store.keys.find(key);
    const bool unset = stored == store.keys.end() || stored->second == kUnsetSettingMarker;
    std::string& value = settingsCache[key];
    value = unset ? defaultValue : stored->second;
    // A text read from the file is never written back: another instance or a
    // hand edit may have changed it since. A key the file lacked gets its
    // default, but only where the file still lacks it.
    if (stored == store.keys.end()) store.setStringIfMissing(key, value);
    return value;
}

const std::vector<DealerField>& dealerFields() {
    static const std::vector<DealerField> fields = {
        {settings_keys::dealershipName, "Dealer Name", settings_keys::dealershipNameDefault},
        {settings_keys::dealershipStreet, "Street", settings_keys::dealershipStreetDefault},
        {settings_keys::dealershipCity, "City", settings_keys::dealershipCityDefault},
        {settings_keys::dealershipPhone, "Phone", settings_keys::dealershipPhoneDefault},
        {settings_keys::dealershipUrl, "Website", settings_keys::dealershipUrlDefault},
    };
    return fields;
}

ofRectangle fieldBoxInWindow(ofRectangle rect, float measuredWidth, kui::HorizontalAlign align, float fontSize,
                             const float* m, float scale, float rootWidth, float rootHeight) {
    // A wider text widens the box; a right-aligned one grows to the left.
    if (measuredWidth > rect.width) {
        if (align == kui::H_ALIGN_RIGHT) rect.x -= measuredWidth - rect.width;
        rect.width = measuredWidth;
    }
    // Column-major 4x4: transform (x, y, 0, 1) with the perspective divide.
    const float x = m[0] * rect.x + m[4] * rect.y + m[12];
    const float y = m[1] * rect.x + m[5] * rect.y + m[13];
    const float w = m[3] * rect.x + m[7] * rect.y + m[15];
    const float px = x / w + rootWidth * scale * 0.5f;
    const float py = y / w + rootHeight * scale * 0.5f;
    return ofRectangle(px - scale, py - fontSize + scale, rect.width * m[0] + 2 * scale, rect.height * m[5] - scale);
}

std::string undrawableCharactersMessage(const std::vector<std::string>& labels,
                                        const std::vector<std::vector<uint32_t>>& missing) {
    std::string text;
    for (size_t i = 0; i < missing.size() && i < labels.size(); ++i) {
        if (missing[i].empty()) continue;
        if (text.empty()) text = messages::kUndrawableHeading;
        text += "\n" + labels[i] + messages::kLabelEnd;
        for (size_t c = 0; c < missing[i].size(); ++c) {
            if (c > 0) text += messages::kBetweenCharacters;
            text += ofxFontStash2::encodeUtf8(&missing[i][c], 1);
        }
    }
    return text;
}

bool VelmarLogoRendererUi::drawForEditing(ofVec2f mouse) {
    ofPushMatrix();
    const double ms = double(ofGetSystemTime() % 3000);
    const double pulse = (std::sin(2 * 3.14159265358979323846 * ms / 3000) + 1) * 0.5;
    ofSetColor(0, 150, 237, int(30 * pulse + 30));
    bool over = false;
    for (const Element& e : elements) {
        ofDrawRectangle(e.bounds);
        if (e.bounds.inside(mouse.x, mouse.y)) {
            ofPushStyle();
            ofSetColor(0, 150, 237, 255);
            ofNoFill();
            ofSetLineWidth(2 * kui::KuiConfig::scaleFactor);
            ofDrawRectangle(e.bounds);
            ofPopStyle();
            over = true;
        }
    }
    ofPopMatrix();
    return over;
}

bool VelmarLogoRendererUi::handleTouchDown(ofVec2f touch, ofRectangle previewArea) {
    const ofVec3f inKui = kui::Root::convertNativeToKui(ofVec3f(touch.x, touch.y, 0));
    if (!previewArea.inside(inKui.x, inKui.y)) return false;
    const Element* hit = nullptr;
    for (const Element& e : elements) {
        if (e.bounds.inside(touch.x, touch.y)) {
            hit = &e;
            break;
        }
    }
    if (!hit) return false;

    std::vector<std::string> values;
    values.reserve(elements.size());
    int selected = 0;
    for (size_t i = 0; i < elements.size(); ++i) {
        values.push_back(getCachedSetting(elements[i].key, elements[i].defaultValue));
        if (elements[i].key == hit->key) selected = int(i);
    }
    std::vector<std::pair<std::string, std::string&>> fields;
    for (size_t i = 0; i < elements.size(); ++i) fields.emplace_back(elements[i].label, values[i]);
    // Texts the picture could only show as empty boxes are refused by the form.
    auto refuse = [this](const std::vector<std::string>& typed) {
        std::vector<std::string> labels;
        std::vector<std::vector<uint32_t>> missing;
        for (size_t i = 0; i < elements.size() && i < typed.size(); ++i) {
            labels.push_back(elements[i].label);
            missing.push_back(fieldMissingCharacters(typed[i], elements[i].bold));
        }
        return undrawableCharactersMessage(labels, missing);
    };
    const std::vector<std::string> shown = values;
    if (showMultiTextBox("Edit", fields, selected, refuse)) {
        // Only the texts changed in the form are written, so a field another
        // instance changed meanwhile keeps that instance's text.
        for (size_t i = 0; i < elements.size(); ++i) {
            if (values[i] == shown[i]) continue;
            settingsCache[elements[i].key] = values[i];
            appSettings().oweString(elements[i].key, values[i]);
        }
        appSettings().writeOwed();
    }
    return true;
}
