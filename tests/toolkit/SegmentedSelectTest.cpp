/*
 * Tests a segmented select of int values: label-driven segment widths, equal-width layout, the
 * selection setters and their two events, selection by touch, the handling of removed or foreign
 * children, and the optional background callback. The fixture swaps the static label-measuring
 * hook for a fixed table before each test and restores the font-stash measurer after, so widths
 * are predictable. A recorder subscribes to onChange and onChangeValue and logs them in arrival
 * order, so each test compares whole event sequences.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "SegmentedSelect.h"
#include "ToolkitFixture.h"

namespace {

using toolkit_test::RootFixture;
using Select = kui::SegmentedSelect<int>;
using Segment = kui::SegmentedButton<int>;

// Labels measure by a table (10 per character otherwise).
ofRectangle tableWidths(const std::string& text, const ofxFontStashStyle&) {
    static const std::map<std::string, float> widths = {{"44100", 48.3f}, {"48000", 40}};
    auto it = widths.find(text);
    // Only the width depends on the text; the rectangle's top and height are the same for every
    // label.
    return ofRectangle(0, -8, it != widths.end() ? it->second : float(text.size() * 10), 10);
}

// Records both select events in order.
struct SelectRecorder {
    void change(const void* sender, Segment*& segment) {
        log.push_back("change " + segment->label->text);
        // Also checks that the change event carries the select it was built for as its sender.
        EXPECT_EQ(sender, select);
    }
    void value(const void*, int& v) { log.push_back("value " + std::to_string(v)); }
    // Listeners are added on construction, so events fired before a recorder exists are never
    // logged.
    explicit SelectRecorder(Select* s) : select(s) {
        ofAddListener(s->onChange, this, &SelectRecorder::change);
        ofAddListener(s->onChangeValue, this, &SelectRecorder::value);
    }
    Select* select;
    std::vector<std::string> log;
};

class SegmentedSelectTest : public RootFixture {
protected:
    void SetUp() override {
        RootFixture::SetUp();
        // Set before any addSegment call, since a segment's width is taken from its label's
        // measured width.
        kui::Label::measureText = &tableWidths;
    }
    void TearDown() override {
        // Restored so later tests measure text with the font-stash measurer again.
        kui::Label::measureText = &kui::Label::measureWithFontStash;
        RootFixture::TearDown();
    }
};

TEST_F(SegmentedSelectTest, SegmentsTakeTheirLabelWidthPlusPaddingSideBySide) {
    Select select(0, 0, 300, 24);
    Segment* a = select.addSegment("44100", 44100);
    Segment* b = select.addSegment("48000", 48000);
    // 48.3 plus 10 of padding is 58.3, expected as 59, so a fractional width goes up to the next
    // whole unit; 40 plus 10 stays 50.
    EXPECT_FLOAT_EQ(a->width, 59);
    EXPECT_FLOAT_EQ(b->width, 50);
    EXPECT_FLOAT_EQ(a->x, 0);
    // Segments sit side by side, each starting where the previous one ends.
    EXPECT_FLOAT_EQ(b->x, 59);
    EXPECT_FLOAT_EQ(a->height, 24);
    EXPECT_TRUE(a->isFirst);
    EXPECT_FALSE(a->isLast);
    EXPECT_FALSE(b->isFirst);
    EXPECT_TRUE(b->isLast);
    EXPECT_EQ(a->parentSelect, &select);
    EXPECT_EQ(select.getNumSegments(), 2);
    EXPECT_EQ(select.getSegment(1), b);
}

TEST_F(SegmentedSelectTest, EqualWidthsShareTheWidthOnWholeUnits) {
    Select select(0, 0, 400, 24);
    for (int i = 0; i < 6; ++i) select.addSegment("s" + std::to_string(i), i);
    select.equalWidths = true;
    select.commit();
    // 400 shared by 6 is 66.67 each; positions advance by 66 per segment (2 × 66 = 132, not 133),
    // while the widths keep the fractional 66.67.
    const float xs[] = {0, 66, 132, 198, 264, 330};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(select.getSegment(i)->x, xs[i]) << i;
        EXPECT_NEAR(select.getSegment(i)->width, 66.67f, 0.01f) << i;
    }
    // A hidden last segment hands the last mark to the one before it.
    select.getSegment(5)->visible = false;
    select.commit();
    EXPECT_TRUE(select.getSegment(4)->isLast);
    EXPECT_NEAR(select.getSegment(4)->width, 66.67f, 0.01f);
}

TEST_F(SegmentedSelectTest, SelectionApi) {
    Select select(0, 0, 300, 24);
    SelectRecorder rec(&select);
    // With no segments the fallback value comes back and the index is -1.
    EXPECT_EQ(select.getSelectedValueOr(512), 512);
    EXPECT_EQ(select.getSelectedIndex(), -1);
    EXPECT_EQ(select.setSelectedAndNotify(7), nullptr);  // nothing selected, nothing to re-fire
    EXPECT_TRUE(rec.log.empty());

    Segment* a = select.addSegment("256", 256);
    Segment* b = select.addSegment("512", 512);
    Segment* c = select.addSegment("1024", 1024);

    struct Step {
        const char* call;
        int arg;
        Segment* returned;
        int index;
        std::vector<std::string> events;
    };
    // Each row makes one call, then checks the returned segment, the index, the logged events and
    // every segment's selected flag; unknown values and out-of-range indexes leave the selection
    // as it was.
    const std::vector<Step> steps = {
        {"setSelected", 512, b, 1, {}},
        {"setSelected", 999, b, 1, {}},  // unknown: unchanged
        {"setSelectedAndNotify", 1024, c, 2, {"change 1024", "value 1024"}},
        {"setSelectedAndNotify", 999, c, 2, {"change 1024", "value 1024"}},  // re-fires the current one
        {"setSelectedIndex", 0, a, 0, {}},
        {"setSelectedIndexAndNotify", 1, b, 1, {"change 512", "value 512"}},
        {"setSelectedIndex", 9, b, 1, {}},  // beyond the segments: unchanged
        {"setSelectedIndexAndNotify", -1, b, 1, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.call) + " " + std::to_string(s.arg));
        rec.log.clear();
        Segment* returned = nullptr;
        const std::string call = s.call;
        if (call == "setSelected") returned = select.setSelected(s.arg);
        if (call == "setSelectedAndNotify") returned = select.setSelectedAndNotify(s.arg);
        if (call == "setSelectedIndex") returned = select.setSelectedIndex(s.arg);
        if (call == "setSelectedIndexAndNotify") returned = select.setSelectedIndexAndNotify(s.arg);
        EXPECT_EQ(returned, s.returned);
        EXPECT_EQ(select.getSelectedIndex(), s.index);
        // Every row names a segment, so the selected value must equal that segment's value.
        EXPECT_EQ(select.getSelectedValueOr(-5), s.returned->value);
        EXPECT_EQ(rec.log, s.events);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(select.getSegment(i)->selected, i == s.index) << i;
    }

    // A disabled selected segment counts as no selection.
    b->ignoreEvents = true;
    // The selected field still points at the disabled segment, but the index and value lookups
    // report no selection.
    EXPECT_EQ(select.getSelectedIndex(), -1);
    EXPECT_EQ(select.getSelectedValueOr(-5), -5);
    EXPECT_EQ(select.selected, b);
    // Indexes past either end return null.
    EXPECT_EQ(select.getSegment(3), nullptr);
    EXPECT_EQ(select.getSegment(-1), nullptr);
}

TEST_F(SegmentedSelectTest, TouchingASegmentSelectsItAndTellsBothEvents) {
    Select select(100, 100, 300, 24);
    root->add(&select);
    SelectRecorder rec(&select);
    Segment* a = select.addSegment("256", 256);
    Segment* b = select.addSegment("512", 512);
    // Layout first, so b->x is final; bx lands 5 units inside b in root coordinates.
    root->handleLayout();
    const float bx = 100 + b->x + 5;
    press(bx, 110);
    release(bx, 110);
    EXPECT_EQ(select.selected, b);
    press(bx, 110);
    release(bx, 110);
    // Touching the already-selected segment fires both events again.
    EXPECT_EQ(rec.log, (std::vector<std::string>{"change 512", "value 512", "change 512", "value 512"}));

    // The right button only context-clicks the segment.
    rec.log.clear();
    mouse(ofMouseEventArgs::Pressed, 105, 110, 2);
    mouse(ofMouseEventArgs::Released, 105, 110, 2);
    EXPECT_TRUE(rec.log.empty());
    EXPECT_EQ(select.selected, b);

    // A disabled segment lets the touch through but is still selectable from code.
    a->ignoreEvents = true;
    of_detail::resetInputState();
    press(105, 110);
    release(105, 110);
    EXPECT_TRUE(rec.log.empty());
    EXPECT_EQ(select.setSelected(256), a);
    // The select is a local whose address the root holds, so it is taken out before it goes out of
    // scope.
    root->remove(&select);
}

TEST_F(SegmentedSelectTest, RemovedOrForeignChildrenAreNeverTakenForTheSelection) {
    Select select(0, 0, 300, 24);
    Segment* a = select.addSegment("256", 256);
    Segment* b = select.addSegment("512", 512);
    select.setSelected(512);
    select.remove(b);
    // Removing the selected segment clears the selection.
    EXPECT_EQ(select.selected, nullptr);
    EXPECT_EQ(select.getSelectedIndex(), -1);

    // A child that is no segment is skipped by the layout and the lookups.
    kui::Container plain(0, 0, 10, 10);
    select.add(&plain, 0);
    select.commit();
    // Lookup indexes count every child, so the plain container at 0 yields null and pushes a to
    // index 1, yet a keeps the first mark.
    EXPECT_EQ(select.getSegment(0), nullptr);
    EXPECT_EQ(select.getSegment(1), a);
    EXPECT_EQ(select.setSelectedIndex(1), a);
    EXPECT_EQ(select.getSelectedIndex(), 1);
    EXPECT_TRUE(a->isFirst);
    select.remove(&plain);
    // Re-adding b does not select it; the earlier selection of a stays.
    select.add(b);  // back in, not selected
    select.commit();
    EXPECT_EQ(select.getSelectedValueOr(0), 256);
}

TEST_F(SegmentedSelectTest, AnEmptyBackgroundFunctionIsNotCalled) {
    Select select(0, 0, 300, 24);
    Segment* a = select.addSegment("256", 256);
    std::vector<Segment*> drawn;
    // drawBackground forwards the segment to this callback.
    select.drawSegmentBackground = [&](Segment* s) { drawn.push_back(s); };
    a->drawBackground();
    EXPECT_EQ(drawn, std::vector<Segment*>{a});
    select.drawSegmentBackground = nullptr;
    a->drawBackground();  // no call, no crash
    EXPECT_EQ(drawn.size(), 1u);
}

}  // namespace
