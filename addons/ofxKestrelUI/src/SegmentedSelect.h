/*
 * Lays out a row of value-carrying buttons side by side and keeps track of which one is selected.
 * addSegment creates and owns a segment, listens to its press and appends it. commit then places
 * each visible segment left to right, sets its width, colours and first/last flags, and marks the
 * selected one. A press sets the selection, fires onChange and onChangeValue, then recommits. Each
 * read of the selection goes through currentSelection, which drops it once its segment is no
 * longer a child, and segments draw their backgrounds through the select's drawSegmentBackground
 * callback.
 */
#pragma once
// A row of adjoining buttons of which at most one is selected, each standing
// for a value.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Button.h"
#include "Container.h"
#include "KuiConfig.h"
#include "ofEvent.h"
#include "ofGraphics.h"

namespace kui {

template <class T>
class SegmentedSelect;

// One segment: a button carrying a value; its select draws its background.
template <class T>
class SegmentedButton : public Button {
public:
    SegmentedButton(std::string title, T value) : Button(std::move(title), 0, 0, 200, 30), value(std::move(value)) {}

    bool selected = false;
    bool isFirst = false;
    bool isLast = false;
    SegmentedSelect<T>* parentSelect = nullptr;
    T value;

    void drawBackground() override {
        if (parentSelect && parentSelect->drawSegmentBackground) parentSelect->drawSegmentBackground(this);
    }
};

template <class T>
class SegmentedSelect : public Container {
public:
    SegmentedSelect(float x, float y, float width, float height)
        : Container(x, y, width, height), fontSize(KuiConfig::fontSize) {
        // The default drawer captures this; segments reach it through parentSelect, which commit
        // sets, so a segment draws no background before its first commit.
        drawSegmentBackground = [this](SegmentedButton<T>* segment) { drawDefaultSegmentBackground(segment); };
    }
    ~SegmentedSelect() override {
        // Segments made here go with the select; the rest stay their owners'.
        for (auto& segment : ownedSegments) {
            // Removal has to name the same priority, 200, that addSegment registered with, or the
            // listener stays attached.
            ofRemoveListener(segment->onPress, this, &SegmentedSelect::onButtonPress, 200);
        }
        ownedSegments.clear();
    }

    // The segment the user (or setSelectedAndNotify) pressed.
    ofEvent<SegmentedButton<T>*> onChange;
    ofEvent<T> onChangeValue;
    // Not owned; one of the segments or null.
    SegmentedButton<T>* selected = nullptr;
    bool equalWidths = false;
    std::function<void(SegmentedButton<T>*)> drawSegmentBackground;
    ofColor segmentBg = ofColor(100, 255);
    ofColor segmentSelectedBg = ofColor(150, 255);
    ofColor segmentFg = ofColor(255, 255);
    ofColor segmentSelectedFg = ofColor(255, 255);
    // Alpha 0 turns the separator off.
    ofColor separatorColor = ofColor(255, 255);
    int fontSize;
    // Empty leaves each label's own font.
    std::string fontName;
    // Added to each label's width when the widths are not equal.
    float padding = 10;

    void layout() override { commit(); }

    virtual SegmentedButton<T>* addSegment(std::string label, T value) {
        ownedSegments.push_back(std::make_unique<SegmentedButton<T>>(std::move(label), std::move(value)));
        SegmentedButton<T>* segment = ownedSegments.back().get();
        segment->opaque = true;
        segment->selected = false;
        // A provisional width; the commit below replaces it with the padded or equal width.
        segment->width = segment->label->boundingBox.width + 10;
        segment->height = height;
        ofAddListener(segment->onPress, this, &SegmentedSelect::onButtonPress, 200);
        // Clears the selection when this segment leaves this select, so selected never names a
        // segment that is gone.
        segment->onAfterRemove.add([this, segment](Container* oldParent) {
            if (oldParent == this && selected == segment) selected = nullptr;
        });
        add(segment);
        commit();
        return segment;
    }

    virtual void commit() {
        currentSelection();
        if (children.empty()) return;
        // Divides by all children, hidden ones and non-segments included: width 300 with three
        // children gives 100 each, even if one is hidden, so the row then ends 100 short.
        const float equalWidth = width / float(children.size());
        int position = 0;
        SegmentedButton<T>* lastVisible = nullptr;
        for (Container* child : children) {
            auto* segment = dynamic_cast<SegmentedButton<T>*>(child);
            if (!segment || !segment->visible) continue;
            segment->selected = segment == selected;
            segment->parentSelect = this;
            segment->x = float(position);
            segment->label->fontSize = fontSize;
            if (!fontName.empty()) segment->label->fontName = fontName;
            segment->label->fg = segment->selected ? segmentSelectedFg : segmentFg;
            segment->label->commit();
            // With unequal widths ceil makes w whole, e.g. a 47.2-wide label with padding 10 gives
            // 58.
            const float w = equalWidths ? equalWidth : std::ceil(segment->label->boundingBox.width + padding);
            segment->width = w;
            segment->height = height;
            // position is an int, so fractional equal widths truncate: width 100 over 3 children
            // gives x 0, 33, 66, each 33.33 wide.
            position = int(float(position) + w);
            // Only visible segments get flags here; hidden ones are skipped and keep whatever
            // flags they had.
            segment->isFirst = lastVisible == nullptr;
            segment->isLast = false;
            lastVisible = segment;
        }
        if (lastVisible) lastVisible->isLast = true;
    }

    virtual int getNumSegments() { return int(children.size()); }

    // Null for an index outside the segments or a child that is no segment.
    virtual SegmentedButton<T>* getSegment(int index) {
        // The count includes every child, so an index in range can still land on a non-segment,
        // which the cast turns into null.
        if (index < 0 || index >= getNumSegments()) return nullptr;
        return dynamic_cast<SegmentedButton<T>*>(children[size_t(index)]);
    }

    virtual T getSelectedValueOr(T fallback) {
        SegmentedButton<T>* current = currentSelection();
        // A segment with ignoreEvents set counts as no selection, here and in getSelectedIndex.
        return current && !current->ignoreEvents ? current->value : fallback;
    }

    virtual int getSelectedIndex() {
        SegmentedButton<T>* current = currentSelection();
        if (!current || current->ignoreEvents) return -1;
        for (size_t i = 0; i < children.size(); ++i) {
            if (children[i] == current) return int(i);
        }
        return -1;
    }

    virtual SegmentedButton<T>* setSelectedIndex(int index) {
        SegmentedButton<T>* segment = getSegment(index);
        // Selects by the segment's value, so when values repeat the first child carrying it wins
        // rather than the indexed one.
        return segment ? setSelected(segment->value) : currentSelection();
    }

    virtual SegmentedButton<T>* setSelectedIndexAndNotify(int index) {
        SegmentedButton<T>* segment = getSegment(index);
        return segment ? setSelectedAndNotify(segment->value) : currentSelection();
    }

    virtual SegmentedButton<T>* setSelected(T value) {
        for (Container* child : children) {
            auto* segment = dynamic_cast<SegmentedButton<T>*>(child);
            // Needs == on T; a value matching no segment leaves the selection as it was.
            if (segment && segment->value == value) {
                selected = segment;
                commit();
                break;
            }
        }
        return currentSelection();
    }

    virtual SegmentedButton<T>* setSelectedAndNotify(T value) {
        SegmentedButton<T>* current = setSelected(value);
        // Selection is set and committed first, then the segment's own click runs through
        // Button::clickAndNotify.
        if (current) current->clickAndNotify();
        return currentSelection();
    }

    virtual void onButtonPress(const void* sender, ofTouchEventArgs&) {
        // The sender is the segment whose onPress fired, as registered in addSegment.
        auto* segment = const_cast<SegmentedButton<T>*>(static_cast<const SegmentedButton<T>*>(sender));
        selected = segment;
        // Both events fire before commit, so listeners see the new selected pointer while the
        // segments' flags and colours still show the old choice.
        ofNotifyEvent(onChange, selected, this);
        ofNotifyEvent(onChangeValue, segment->value, this);
        commit();
    }

    void drawDefaultSegmentBackground(SegmentedButton<T>* segment) {
        ofColor colour;
        if (segment->ignoreEvents) {
            // A disabled segment halves every channel of segmentBg, alpha included:
            // (100,100,100,255) becomes (50,50,50,127).
            colour = ofColor(segmentBg.r >> 1, segmentBg.g >> 1, segmentBg.b >> 1, segmentBg.a >> 1);
        } else {
            colour = segment->selected || segment->pressed ? segmentSelectedBg : segmentBg;
        }
        ofFill();
        ofSetColor(colour);
        ofDrawRectangle(0, 0, segment->width, segment->height);
        // The separator is a 1-unit strip inside each segment's right edge, left off the last one
        // so the row ends flush.
        if (!segment->isLast && separatorColor.a != 0) {
            ofSetColor(separatorColor);
            ofDrawRectangle(segment->width - 1, 0, 1, segment->height);
        }
        // Leaves the draw colour white for what draws next.
        ofSetColor(255, 255, 255);
    }

private:
    // The selection while it is still one of this select's children.
    SegmentedButton<T>* currentSelection() {
        // A segment moved to another parent stops being the selection here too, even if no remove
        // callback ran.
        if (selected && selected->parent != this) selected = nullptr;
        return selected;
    }

    // Holds the segments addSegment made; they are destroyed with the select.
    std::vector<std::unique_ptr<SegmentedButton<T>>> ownedSegments;
};

}  // namespace kui
