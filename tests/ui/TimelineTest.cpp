/*
 * Tests Timeline and the TimelineClip it creates: clip time against the playhead, clip lifetime
 * shared between the clips vector and the children list, and the mapping of start and duration
 * onto the bar. The input fixtures cover scrub seeks from press, drag and release, clip moves and
 * trims under limitA and limitB, and the hover cursor. TimelineInput sends input through a root to
 * a timeline at (100, 100), 800 wide, and records onSeek events. TimelineDraw renders into a
 * window and counts coloured pixels for the knob, the playhead line, handles, the diamond and
 * marker ticks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Timeline.h"
#include "TimelineClip.h"
#include "DrawnWidgetFixture.h"

namespace {

using ui_test::DrawFixture;
using ui_test::InputFixture;

// clipTime is 0 up to and at start, position - start inside the clip, and one step above the
// duration once position passes the end, so past-the-end differs from exactly at the end.
TEST(TimelineClipTime, ZeroBeforeTheStartThenTimeSinceItThenJustPastTheLength) {
    Timeline timeline;
    auto clip = timeline.createClip("Ending");
    clip->start = 3;
    clip->duration = 2;
    // The smallest double above 2.0, the clip's duration.
    const double pastEnd = std::nextafter(2.0, 3.0);
    struct Case {
        double position;
        double expected;
    };
    // Start 3, length 2: position 3.5 gives 0.5, position 5 gives exactly 2, and positions 5.0001
    // and 100 both give pastEnd.
    const Case cases[] = {{2, 0}, {3, 0}, {3.5, 0.5}, {5, 2}, {5.0001, pastEnd}, {100, pastEnd}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        timeline.position = c.position;
        EXPECT_EQ(clip->clipTime(), c.expected);
    }
    EXPECT_GT(pastEnd, 2.0);
}

// createClip appends the clip after existing children, so it is drawn last, and records it in
// clips.
TEST(TimelineClipLife, CreateClipAddsTheTopmostChildWithItsNameAndHandles) {
    ui_test::ResourceFolder resources;
    Timeline timeline;
    kui::Container below(0, 0, 10, 10);
    timeline.add(&below);
    auto clip = timeline.createClip("Ending");
    ASSERT_EQ(timeline.children.size(), 2u);
    EXPECT_EQ(timeline.children.back(), clip.get());
    EXPECT_EQ(timeline.clips, (std::vector<std::shared_ptr<TimelineClip>>{clip}));
    // Two owners: the test's pointer and timeline.clips. The children list holds a raw pointer.
    EXPECT_EQ(clip.use_count(), 2);
    EXPECT_EQ(clip->timeline, &timeline);
    EXPECT_EQ(clip->label->text, "Ending");
    EXPECT_EQ(clip->label->fontSize, 9);
    EXPECT_EQ(clip->label->fg, ofColor(0, 255));
    // The label carries the clip's name but is never added as a child.
    EXPECT_EQ(clip->label->parent, nullptr);  // named, never drawn
    EXPECT_EQ(clip->scrubberImage.getWidth(), 24);
    EXPECT_EQ(clip->scrubberLeftImage.getHeight(), 30);
    // A new clip sits 20 below the timeline's top, 15 high; the timeline defaults to 100 x 50 with
    // a 20 unit left outset.
    EXPECT_EQ(clip->getBounds(), ofRectangle(0, 20, 100, 15));
    EXPECT_EQ(timeline.getBounds(), ofRectangle(0, 0, 100, 50));
    EXPECT_EQ(timeline.outsetLeft, 20);
}

// Clearing clips leaves the clip a child while the test still holds it; dropping the last
// shared_ptr must unlink it from children.
TEST(TimelineClipLife, TheLastPointerGoingAwayTakesTheClipOffTheTimeline) {
    Timeline timeline;
    auto clip = timeline.createClip("Ending");
    timeline.clips.clear();
    ASSERT_EQ(timeline.children.size(), 1u);
    clip.reset();
    EXPECT_TRUE(timeline.children.empty());
    // Would visit a destroyed child if the clip's destruction had left it in children.
    timeline.handleUpdate();  // nothing dangling left to visit
}

// The timeline dies first: the clip must clear its timeline and parent, report time 0, and ignore
// update and touches.
TEST(TimelineClipLife, AClipThatOutlivesItsTimelineStopsReachingForIt) {
    auto timeline = std::make_unique<Timeline>();
    timeline->position = 4;
    auto clip = timeline->createClip("Ending");
    clip->start = 1;
    clip->duration = 5;
    // Position 4 minus start 1.
    EXPECT_EQ(clip->clipTime(), 3);
    timeline.reset();
    EXPECT_EQ(clip->timeline, nullptr);
    EXPECT_EQ(clip->parent, nullptr);
    EXPECT_EQ(clip->clipTime(), 0);
    clip->handleUpdate();
    ofTouchEventArgs t;
    clip->touchDown(t);
    t.x = 50;
    clip->touchMoved(t);
    EXPECT_EQ(clip->start, 1);
}

// x is start's share of the bar clamped to 0..width, and width is duration's share capped at the
// bar width. Trim mode adds a 20 unit left outset for the trim handle.
TEST(TimelineClipPlacement, StartAndLengthMapOntoTheBarClampedToIt) {
    Timeline timeline;
    timeline.width = 400;
    auto clip = timeline.createClip("Ending");
    struct Case {
        double footage, start, duration;
        bool trim;
        float x, width, outsetLeft;
    };
    // With 400 units on 20 s: start 5 becomes x 100 and 2.5 s becomes width 50. On 10 s, 20 s of
    // length gives 800, capped to 400; start -2 clamps x to 0 while width stays 5 / 10 * 400 =
    // 200.
    const Case cases[] = {
        {20, 5, 2.5, false, 100, 50, 0},
        {20, 5, 2.5, true, 100, 50, 20},
        {0, 5, 2.5, false, 0, 0, 0},       // no footage: nothing to show
        {10, 12, 20, false, 400, 400, 0},  // beyond the footage: clamped to the bar
        {10, -2, 5, false, 0, 200, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.footage) + " " + std::to_string(c.start));
        timeline.duration = c.footage;
        clip->start = c.start;
        clip->duration = c.duration;
        clip->trimMode = c.trim;
        // Placement is applied during update, not when the fields are written.
        timeline.handleUpdate();
        EXPECT_EQ(clip->x, c.x);
        EXPECT_EQ(clip->width, c.width);
        EXPECT_EQ(clip->outsetLeft, c.outsetLeft);
    }
}

// A timeline at (100, 100), 800 wide, in the root.
class TimelineInput : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        timeline = std::make_unique<Timeline>();
        timeline->setBounds(100, 100, 800, 50);
        root->add(timeline.get());
        // Every seek the timeline emits is checked for its sender and kept in order.
        ofAddListener(timeline->onSeek, this, &TimelineInput::seeked);
    }
    void TearDown() override {
        // The clip goes before its timeline and both before the root.
        clip.reset();
        timeline.reset();
        InputFixture::TearDown();
    }
    void seeked(const void* sender, Timeline::Seek& seek) {
        EXPECT_EQ(sender, timeline.get());
        seeks.push_back(seek);
    }
    // A clip on the timeline, placed by one frame.
    void makeClip(double footage, double start, double duration, bool trim, double limitA, double limitB) {
        clip = timeline->createClip("Ending");
        timeline->duration = footage;
        clip->start = start;
        clip->duration = duration;
        clip->trimMode = trim;
        clip->limitA = limitA;
        clip->limitB = limitB;
        // One frame so clip->x and width reflect the new values before clipX is used.
        update();
    }
    // Window position of a point given in the clip's coordinates.
    float clipX(float x) const { return 100 + clip->x + x; }
    // Timeline top 100 plus the clip's 20 offset plus 7, about the middle of the 15 high clip.
    float clipY() const { return 100 + 20 + 7; }

    std::unique_ptr<Timeline> timeline;
    std::shared_ptr<TimelineClip> clip;
    std::vector<Timeline::Seek> seeks;
};

struct SeekRecord {
    double time;
    bool begin, end;
    // Exact comparison: the expected times are whole numbers reached by exact arithmetic.
    bool operator==(const SeekRecord& o) const { return time == o.time && begin == o.begin && end == o.end; }
};
std::vector<SeekRecord> records(const std::vector<Timeline::Seek>& seeks) {
    std::vector<SeekRecord> out;
    for (const auto& s : seeks) out.push_back({s.time, s.begin, s.end});
    return out;
}

// 800 units on 20 s is 40 per second: press x 300 is 200 into the bar, 5 s. After the press, drags
// and the release are followed outside the bar and clamped to 0..20; only the press begins and
// only the release ends.
TEST_F(TimelineInput, AScrubBeginsOnThePressFollowsTheDragAndEndsOnTheReleaseEvenOutside) {
    timeline->duration = 20;
    press(300, 110);        // a quarter of the way
    drag(500, 130);         // half
    drag(1150, 300);        // past the right end and below the bar: clamped
    drag(60, 300);          // past the left end
    release(1150, 400);     // outside: clamped, and still the end
    EXPECT_EQ(records(seeks), (std::vector<SeekRecord>{
                                  {5, true, false}, {10, false, false}, {20, false, false}, {0, false, false},
                                  {20, false, true}}));
}

// x 85 is 15 left of the bar, inside its 20 unit outset, and clamps to 0 s. x 79 is 21 left,
// outside it, so no seek follows.
TEST_F(TimelineInput, APressUpToTwentyUnitsLeftOfTheBarSeeksToZero) {
    timeline->duration = 20;
    press(85, 140);
    release(85, 140);
    press(79, 140);  // beyond the outset: not the timeline's
    release(79, 140);
    EXPECT_EQ(records(seeks), (std::vector<SeekRecord>{{0, true, false}, {0, false, true}}));
}

// Duration is 0, so any bar position maps to 0 s.
TEST_F(TimelineInput, WithoutFootageEveryPressSeeksToZero) {
    press(700, 110);
    release(700, 110);
    EXPECT_EQ(records(seeks), (std::vector<SeekRecord>{{0, true, false}, {0, false, true}}));
}

TEST_F(TimelineInput, PressesOnTheClipGoToTheClipNotTheScrub) {
    // On 20 s the clip starts at bar x 200 and is 200 wide; a press inside it goes to the clip.
    makeClip(20, 5, 5, false, 2, 8);
    int releases = 0;
    clip->onRelease.add([&](TimelineClip* released) {
        EXPECT_EQ(released, clip.get());
        ++releases;
    });
    press(clipX(50), clipY());
    drag(clipX(60), clipY());
    release(clipX(60), clipY());
    EXPECT_TRUE(seeks.empty());
    EXPECT_EQ(releases, 1);
}

struct DragCase {
    const char* what;
    bool trim;
    double limitA, limitB, footage, start, duration;
    float pressX, travel;
    double expectStart, expectDuration;
};

// Moves keep start between limitA and limitB and within footage - duration; unset (-1) or equal
// limits fix the clip. In trim mode a press left of clip x 30 trims the start between the limits,
// keeping the end, while presses from 30 on move the clip between 0 and footage - duration
// ignoring the limits. Example: a trim from x -15 travels -20 units, or -0.5 s, so start 3 becomes
// 2.5 and duration 2 becomes 2.5.
TEST_F(TimelineInput, DraggingTheClipFollowsItsModeAndLimits) {
    // 800 units for the footage: 40 per second on 20 s, 80 per second on 10 s.
    const DragCase cases[] = {
        {"slides within the limits", false, 2, 8, 20, 4, 5, 10, 80, 6, 5},
        {"stops at limitB", false, 2, 8, 20, 4, 5, 10, 2000, 8, 5},
        {"stops at limitA", false, 2, 8, 20, 4, 5, 10, -2000, 2, 5},
        {"stops at the footage end", false, 2, 8, 10, 4, 5, 10, 2000, 5, 5},
        {"unset limits fix it", false, -1, -1, 20, 4, 5, 10, 400, 4, 5},
        {"equal limits fix it", false, 3, 3, 20, 4, 5, 10, 400, 4, 5},
        {"trim grows to limitA, end kept", true, 2, 3, 20, 3, 2, 10, -2000, 2, 3},
        {"trim shrinks to limitB, end kept", true, 2, 3, 20, 3, 2, 10, 2000, 3, 2},
        {"trim from left of the clip", true, 2, 3, 20, 3, 2, -15, -20, 2.5, 2.5},
        {"trim with equal limits does nothing", true, 3, 3, 20, 3, 2, 10, -2000, 3, 2},
        {"trim press at 29 trims", true, 2, 3, 20, 2.5, 2, 29, 2000, 3, 1.5},
        {"trim press at 30 moves the clip", true, 2, 3, 20, 2.5, 2, 30, 2000, 18, 2},
        {"trim move stops at 0", true, 2, 3, 20, 3, 2, 40, -2000, 0, 2},
        // The end stays at 10: shrinking to limitB works next to the footage end.
        {"trim shrinks near the footage end", true, 7, 8, 10, 7.5, 2.5, 10, 2000, 8, 2},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.what);
        makeClip(c.footage, c.start, c.duration, c.trim, c.limitA, c.limitB);
        int releases = 0;
        clip->onRelease.add([&] { ++releases; });
        // pressX is in the clip's coordinates; negative values reach the trim handle left of the
        // start.
        const float x0 = clipX(c.pressX), y = clipY();
        press(x0, y);
        // In four steps with a frame after each, as a real drag arrives.
        for (int step = 1; step <= 4; ++step) {
            // Quarter steps of the travel, each followed by a frame.
            drag(x0 + c.travel * float(step) / 4, y);
            update();
        }
        release(x0 + c.travel, y);
        EXPECT_DOUBLE_EQ(clip->start, c.expectStart);
        EXPECT_DOUBLE_EQ(clip->duration, c.expectDuration);
        EXPECT_EQ(releases, 1);
        EXPECT_TRUE(seeks.empty());
        // Drops both owners so this case's clip leaves the timeline before the next makeClip.
        timeline->clips.clear();
        clip.reset();
    }
}

// Hovering shows a horizontal-resize cursor where a press would move or trim the clip, and an
// arrow where it would do nothing.
TEST_F(TimelineInput, TheHoverCursorShowsWhetherTheClipCanBeDragged) {
    struct Case {
        bool trim;
        double limitA, limitB;
        float x;
        int kind;
    };
    const Case cases[] = {
        {false, 2, 8, 10, kui::Cursor::HorizontalResize}, {false, -1, -1, 10, kui::Cursor::Arrow},
        {false, 3, 3, 40, kui::Cursor::Arrow},            {true, 3, 3, 10, kui::Cursor::Arrow},
        {true, 3, 3, 40, kui::Cursor::HorizontalResize},  {true, 2, 3, 10, kui::Cursor::HorizontalResize},
        // A fixed clip in trim mode: the left 30 units show the arrow, from 30 on it moves.
        {true, 3, 3, 29, kui::Cursor::Arrow},             {true, 3, 3, 30, kui::Cursor::HorizontalResize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.trim) + " " + std::to_string(c.limitA) + " " + std::to_string(c.x));
        // At 2.5 s of 20 the clip starts 100 units in, exactly, so x 30 is 30 on the clip.
        makeClip(20, 2.5, 2, c.trim, c.limitA, c.limitB);
        // A custom cursor with a nonzero id shows that hovering replaces the kind and clears
        // customId.
        clip->cursor = kui::Cursor(kui::Cursor::Custom, 7);
        moveTo(clipX(c.x), clipY());
        EXPECT_EQ(clip->cursor.kind, c.kind);
        EXPECT_EQ(clip->cursor.customId, 0);
        // The frame passes the clip's cursor to the root, which logs it in appliedCursors.
        update();
        ASSERT_FALSE(root->appliedCursors.empty());
        EXPECT_EQ(root->appliedCursors.back().kind, c.kind);
        timeline->clips.clear();
        clip.reset();
    }
}

// A timeline at (20, 40), 360 wide, in a window.
class TimelineDraw : public DrawFixture {
protected:
    void SetUp() override {
        DrawFixture::SetUp();
        // Owned by the draw fixture and placed at (20, 40), 360 wide.
        timeline = make<Timeline>();
        timeline->setBounds(20, 40, 360, 50);
    }
    Timeline* timeline = nullptr;
};

TEST_F(TimelineDraw, TheKnobEasesAThirdOfTheWayEachFrame) {
    timeline->duration = 20;
    // Half of 360 is 180 in the bar, window x 200.
    timeline->position = 10;  // x 180 in the bar
    start();
    // Paused, the knob radius moves a third of the way toward 6 each frame from 2: 2, then 2 +
    // 4/3, then a third of the remaining 6 - 2 - 4/3 more.
    const float paused[] = {2, 2 + 4 / 3.0f, 2 + 4 / 3.0f + (6 - 2 - 4 / 3.0f) / 3};
    for (float expected : paused) {
        window.step();
        EXPECT_FLOAT_EQ(timeline->knobRadius, expected);
    }
    // Played part white, the rest grey 127, on the line 13 below the top.
    auto white = [](const ofColor& c) { return c.r > 240 && c.g > 240 && c.b > 240; };
    auto grey = [](const ofColor& c) { return c.r == 127 && c.g == 127 && c.b == 127; };
    // The playhead line lies 13 below the top, y 53, inside this 48..57 probe; x 100 is left of
    // the playhead and x 300 right of it.
    EXPECT_GT(count(100, 48, 1, 10, white), 0);
    EXPECT_EQ(count(100, 48, 1, 10, grey), 0);
    EXPECT_GT(count(300, 48, 1, 10, grey), 0);
    EXPECT_EQ(count(300, 48, 1, 10, white), 0);
    // The knob's ring is about 4.2 around x 200.
    EXPECT_GT(count(203, 48, 3, 10, white), 0);

    // Playing, the radius loses a third of itself each frame, which is easing toward 0.
    timeline->playing = true;
    window.step();
    EXPECT_FLOAT_EQ(timeline->knobRadius, paused[2] * 2 / 3);
}

TEST_F(TimelineDraw, HandlesDiamondAndTicksFollowTheMode) {
    struct Case {
        const char* what;
        bool trim;
        double limitA, limitB, footage, duration;
        bool moveHandle, trimHandle, diamond;
    };
    const Case cases[] = {
        {"sliding clip", false, 2, 8, 20, 5, true, false, false},
        {"unset limits", false, -1, -1, 20, 5, false, false, false},
        {"equal limits", false, 3, 3, 20, 5, false, false, false},
        {"trim", true, 2, 3, 20, 5, true, true, true},
        {"trim, fixed limits", true, 3, 3, 20, 5, true, false, true},
        {"trim, clip as long as the footage", true, -1, -1, 20, 20, false, false, true},
    };
    auto clip = timeline->createClip("Ending");
    start();
    // The tint used for handles, the diamond and ticks.
    auto blue = [](const ofColor& c) { return c.b > 150 && c.r < 60 && c.g > 90 && c.g < 200; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        timeline->duration = c.footage;
        // A quarter of the spare footage before the clip, 3.75 s for 5 s of 20, so both ends lie
        // inside the bar; 0 when the clip fills the footage.
        clip->start = (c.footage - c.duration) / 4;
        clip->duration = c.duration;
        clip->trimMode = c.trim;
        clip->limitA = c.limitA;
        clip->limitB = c.limitB;
        // One marker at 1.5 times the clip length, past its end; its tick is still expected.
        clip->markers = {c.duration * 1.5};  // beyond the end
        window.step(2);
        const ofVec2f g = clip->getGlobalPosition();
        const int gx = int(g.x), gy = int(g.y), w = int(clip->width);
        // Move handle: 12 x 15 centred on the clip (above its base line).
        EXPECT_EQ(count(gx + w / 2 - 6, gy, 12, 12, blue) > 10, c.moveHandle);
        // Trim handle: 12 x 16 just left of the start.
        EXPECT_EQ(count(gx - 16, gy, 12, 16, blue) > 10, c.trimHandle);
        // Diamond: above the top edge at the right end.
        EXPECT_EQ(count(gx + w - 5, gy - 12, 10, 10, blue) > 20, c.diamond);
        // Ticks at both ends and at the marker, the one past the end included.
        const int markerX = gx + int(std::lround(w * 1.5));
        // The marker tick is probed only while its 3 pixel probe fits left of x 400.
        if (markerX < 399) {
            EXPECT_GT(count(markerX - 1, gy + 9, 3, 5, blue), 0);
        }
        EXPECT_GT(count(gx - 1, gy + 9, 3, 5, blue), 0);
        EXPECT_GT(count(gx + w - 1, gy + 9, 3, 5, blue), 0);
    }
}

}  // namespace
