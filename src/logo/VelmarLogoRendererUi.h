#pragma once
// The renderer's editable texts: settings-backed dealer fields drawn into the
// frame, remembered where they were drawn, highlighted while they can be
// edited, and edited in one dialog on a click.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "KuiTypes.h"
#include "ofColor.h"
#include "ofRectangle.h"
#include "ofVectors.h"

// Current texts by settings key, shared by every renderer; entries live to the end.
extern std::map<std::string, std::string> settingsCache;

// Stands for "not set" in the settings file.
extern const char* const kUnsetSettingMarker;

// A key's current text: the cached one, else the stored one (also when
// empty: a field the user cleared stays cleared), else the default. The
// first use writes the value back so the file holds every key.
const std::string& getCachedSetting(std::string key, const std::string& defaultValue);

struct DealerField {
    const char* key;
    const char* label;
    const char* defaultValue;
};
// Name, street, city, phone and website, in drawing order.
const std::vector<DealerField>& dealerFields();

class VelmarLogoRendererUi {
public:
    struct Element {
        std::string key;
        std::string label;
        std::string defaultValue;
        // The drawn box in window pixels.
        ofRectangle bounds;
        ofColor color;
        float fontSize = 0;
        bool bold = false;  // drawn in the bold font
    };

    // Draws the key's text anchored at rect's (x, y) on the baseline (its
    // right end when right-aligned) and records where it went.
    void textField(const std::string& key, const std::string& label, const std::string& defaultValue,
                   ofRectangle rect, ofColor color, float fontSize, bool bold, kui::HorizontalAlign align);

    // The pulsing highlight over every field; true when the mouse (window
    // pixels) is over one.
    bool drawForEditing(ofVec2f mouse);

    // A touch (window pixels) on a field inside the preview area (toolkit
    // units) opens the edit dialog; true when it did.
    bool handleTouchDown(ofVec2f touch, ofRectangle previewArea);

    std::vector<Element> elements;
};

// The width a field's text takes at a size (advance and any ink beyond it),
// as the field measures it when drawing.
float fieldTextWidth(const std::string& text, float fontSize, bool bold);

// The characters of a text that the field's font cannot draw, neither from
// its own face nor from a fallback face of the system's fonts.
std::vector<uint32_t> fieldMissingCharacters(const std::string& text, bool bold);

// What the edit form says when it refuses texts with such characters: each
// field's label and its characters, one field a line; empty when all can be drawn.
std::string undrawableCharactersMessage(const std::vector<std::string>& labels,
                                        const std::vector<std::vector<uint32_t>>& missing);

// Where a text drawn with the modelview matrix m lands in window pixels:
// the box (rect's size, widened to the measured text) around the anchor.
ofRectangle fieldBoxInWindow(ofRectangle rect, float measuredWidth, kui::HorizontalAlign align, float fontSize,
                             const float* modelView16, float scale, float rootWidth, float rootHeight);
