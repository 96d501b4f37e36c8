/*
 * Tests kui::Container's hit testing, tree changes, layout passes, geometry, file drops and touch
 * cancels. No root fixture is used: handlers are called directly on a parent, and views live on
 * the stack unless a test needs to delete one. toolkit_test::Probe appends "name.event" strings to
 * a shared Log, counts layouts and keeps its last touch, so hook order can be compared whole. Many
 * tests clear the log after building their tree, because add itself logs afterAdd.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Container.h"
#include "LogCapture.h"
#include "ToolkitFixture.h"

namespace {

using toolkit_test::Probe;
using Log = std::vector<std::string>;

// Only the id matters beyond position: single-touch ownership is keyed on it.
ofTouchEventArgs touchAt(float x, float y, int id = 0) {
    ofTouchEventArgs t;
    t.x = x;
    t.y = y;
    t.id = id;
    return t;
}

// Bounds are inclusive on all four edges: (100, 50) on a 100 x 50 view hits, 100.01 misses. NaN
// fails every comparison and so misses.
TEST(ContainerHitTest, EdgesCountAsInsideAndNaNIsOutside) {
    struct Case {
        float x, y;
        bool hit;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {0, 0, true},       {100, 50, true},  {50, 25, true},    {100.01f, 10, false},
        {10, 50.01f, false}, {-0.01f, 10, false}, {nan, 10, false}, {10, nan, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        kui::Container view(0, 0, 100, 50);
        ofTouchEventArgs t = touchAt(c.x, c.y);
        // handleTouchDown returns the view that took the touch, so a hit on a childless view
        // returns the view itself.
        EXPECT_EQ(view.handleTouchDown(t) == &view, c.hit);
        EXPECT_EQ(view.findChildAt(c.x, c.y, true, false) == &view, c.hit);
    }
}

// Children are tried from the last added, so b lies over a. The touch is moved into b's
// coordinates (60 - 50, 70 - 50 = 10, 20) and restored afterwards.
TEST(ContainerHitTest, TheLaterOfTwoOverlappingChildrenWins) {
    Log log;
    kui::Container parent(0, 0, 200, 200);
    Probe a(&log, "a", 10, 10, 100, 100), b(&log, "b", 50, 50, 100, 100);
    parent.add(&a);
    parent.add(&b);
    ofTouchEventArgs t = touchAt(60, 70);
    EXPECT_EQ(parent.handleTouchDown(t), &b);
    EXPECT_EQ(b.lastTouch.x, 10);  // in b's coordinates
    EXPECT_EQ(b.lastTouch.y, 20);
    EXPECT_EQ(t.x, 60);  // moved back for the caller
    EXPECT_EQ(parent.findChildAt(60, 70, true, false), &b);
    // With the third argument true a hidden b is skipped and a is found; with it false, b is found
    // anyway.
    b.visible = false;
    EXPECT_EQ(parent.findChildAt(60, 70, true, false), &a);
    EXPECT_EQ(parent.findChildAt(60, 70, false, false), &b);
    EXPECT_EQ(log, (Log{"a.afterAdd", "b.afterAdd", "b.down"}));
}

// A touch on the ignoreEvents overlay alone falls through to its parent, but the overlay's child
// button still takes a touch that lands on it.
TEST(ContainerHitTest, IgnoreEventsPassesTouchesToTheParentButNotPastItsChildren) {
    Log log;
    Probe parent(&log, "parent", 0, 0, 200, 200);
    Probe overlay(&log, "overlay", 0, 0, 200, 200);
    Probe button(&log, "button", 10, 10, 20, 20);
    parent.add(&overlay);
    overlay.add(&button);
    overlay.ignoreEvents = true;
    log.clear();

    ofTouchEventArgs t = touchAt(100, 100);
    EXPECT_EQ(parent.handleTouchDown(t), &parent);
    ofTouchEventArgs u = touchAt(15, 15, 1);
    button.singleTouch = false;
    EXPECT_EQ(parent.handleTouchDown(u), &button);
    EXPECT_EQ(log, (Log{"parent.down", "button.down"}));
    // The fourth argument true makes the lookup pass over ignoreEvents views, as touch handling
    // does; false returns the overlay.
    EXPECT_EQ(parent.findChildAt(100, 100, true, true), &parent);
    EXPECT_EQ(parent.findChildAt(100, 100, true, false), &overlay);
}

// The view keeps the id of the touch it first took. A second id still gets the view back, but
// neither its down nor its move reaches the hooks. Releasing the owner sets the id to -1, so the
// next touch takes ownership.
TEST(ContainerHitTest, ASingleTouchViewBelongsToOneTouchUntilItIsReleased) {
    Log log;
    Probe view(&log, "v", 0, 0, 100, 100);
    ofTouchEventArgs first = touchAt(10, 10, 0), second = touchAt(20, 20, 1);
    EXPECT_EQ(view.handleTouchDown(first), &view);
    EXPECT_EQ(view.handleTouchDown(second), &view);  // answers, but its hook is skipped
    EXPECT_EQ(view.handleTouchMoved(second), &view);
    EXPECT_EQ(view.singleTouchId, 0);
    EXPECT_EQ(view.handleTouchUp(first), &view);
    EXPECT_EQ(view.singleTouchId, -1);
    view.handleTouchDown(second);
    EXPECT_EQ(view.singleTouchId, 1);
    EXPECT_EQ(log, (Log{"v.down", "v.up", "v.down"}));
}

// A view whose touch area reaches 20 px past its left edge.
class WideLeftProbe : public Probe {
public:
    using Probe::Probe;

protected:
    // Widens only the touch area; the bounds, and so findChildAt, stay as they were.
    bool hitTest(float px, float py) const override { return px >= -20 && px <= width && py >= 0 && py <= height; }
};

// A touch at x 35 is 15 px left of wide, at x 50, inside the 20-px outset, so wide answers every
// kind with x -15. At 29 it is 21 px out, so parent keeps it.
TEST(ContainerHitTest, TheHitTestHookDecidesEveryTouchKindButNotTheBoundsLookup) {
    Log log;
    kui::Container parent(0, 0, 200, 100);
    WideLeftProbe wide(&log, "wide", 50, 0, 100, 100);
    // In wide's coordinates inner spans -15 to -5, wholly outside wide's bounds.
    Probe inner(&log, "inner", -15, 0, 10, 10);  // lies wholly in wide's outset
    parent.add(&wide);
    wide.add(&inner);
    wide.onTouchHover.add([&] { log.push_back("wide.hover"); });
    wide.onTouchDoubleTap.add([&] { log.push_back("wide.doubleTap"); });
    log.clear();

    using Handler = kui::Container* (kui::Container::*)(ofTouchEventArgs&);
    // Member-function pointers let one loop run the same checks over every touch kind.
    const Handler kinds[] = {&kui::Container::handleTouchDown, &kui::Container::handleTouchMoved,
                             &kui::Container::handleTouchHover, &kui::Container::handleTouchDoubleTap,
                             &kui::Container::handleTouchUp};
    for (Handler handle : kinds) {
        ofTouchEventArgs t = touchAt(35, 50);  // 15 px left of wide
        EXPECT_EQ((parent.*handle)(t), &wide);
        ofTouchEventArgs outside = touchAt(29, 50);
        EXPECT_EQ((parent.*handle)(outside), &parent);
    }
    EXPECT_EQ(log, (Log{"wide.down", "wide.moved", "wide.hover", "wide.doubleTap", "wide.up"}));
    EXPECT_EQ(wide.lastTouch.x, -15);

    // Children inside the outset are offered the touch first.
    ofTouchEventArgs onInner = touchAt(40, 5);
    // (40, 5) is (-10, 5) in wide's coordinates, inside inner, so inner takes the touch even
    // though it lies outside wide's bounds.
    EXPECT_EQ(parent.handleTouchDown(onInner), &inner);
    // Pointer lookups keep to the bounds.
    EXPECT_EQ(parent.findChildAt(35, 50, true, false), &parent);
}

// Moving a child first finishes its removal from a (onAfterRemove with old parent a, then
// afterRemove), then its addition to b. Removing it from b later logs "?" because the lambda tests
// only for a.
TEST(ContainerTree, MovingAChildNotifiesTheOldParentPathFirst) {
    Log log;
    kui::Container a(0, 0, 10, 10), b(0, 0, 10, 10);
    Probe child(&log, "c", 0, 0, 5, 5);
    child.onAfterRemove.add([&](kui::Container* sender, kui::Container*& oldParent) {
        log.push_back(std::string("c.onAfterRemove ") + (oldParent == &a ? "a" : "?") +
                      (sender == &child ? "" : " wrong sender"));
    });
    child.onAfterAdd.add(
        [&](kui::Container*& newParent) { log.push_back(std::string("c.onAfterAdd ") + (newParent == &b ? "b" : "a")); });
    a.add(&child);
    log.clear();
    b.add(&child);
    EXPECT_EQ(log, (Log{"c.onAfterRemove a", "c.afterRemove", "c.afterAdd", "c.onAfterAdd b"}));
    EXPECT_TRUE(a.children.empty());
    EXPECT_EQ(child.parent, &b);

    log.clear();
    child.remove();
    EXPECT_EQ(log, (Log{"c.onAfterRemove ?", "c.afterRemove"}));
    EXPECT_EQ(child.parent, nullptr);
    log.clear();
    // Removing a child that has no parent, or from a parent that does not hold it, logs nothing.
    child.remove();  // without a parent nothing happens
    a.remove(&child);
    EXPECT_TRUE(log.empty());
}

// [a]; b at 99 appends: [a, b]; c at -7 goes first: [c, a, b]; d at 1: [c, d, a, b].
TEST(ContainerTree, AddClampsTheIndex) {
    kui::Container parent(0, 0, 10, 10), a(0, 0, 1, 1), b(0, 0, 1, 1), c(0, 0, 1, 1), d(0, 0, 1, 1);
    parent.add(&a);
    parent.add(&b, 99);
    parent.add(&c, -7);
    parent.add(&d, 1);
    EXPECT_EQ(parent.children, (std::vector<kui::Container*>{&c, &d, &a, &b}));
}

// Deleting a child takes it out of its parent and clears its children's parent pointers, so
// grandchild.remove() afterwards has nothing dangling.
TEST(ContainerTree, DestroyingAViewDetachesItAndOrphansItsChildren) {
    kui::Container parent(0, 0, 10, 10), grandchild(0, 0, 1, 1);
    auto* child = new kui::Container(0, 0, 5, 5);
    parent.add(child);
    child->add(&grandchild);
    delete child;
    EXPECT_TRUE(parent.children.empty());
    EXPECT_EQ(grandchild.parent, nullptr);
    grandchild.remove();  // no dangling parent
}

// Inside a's update, b is deleted and late is added. The walk neither visits b nor updates late in
// this pass, yet still reaches c. late.afterAdd is logged before a.update because the add runs
// first inside the handler.
TEST(ContainerTree, WalksSurviveHandlersThatChangeTheChildren) {
    Log log;
    kui::Container parent(0, 0, 100, 100);
    Probe a(&log, "a", 0, 0, 10, 10), c(&log, "c", 0, 0, 10, 10), late(&log, "late", 0, 0, 10, 10);
    auto* b = new Probe(&log, "b", 0, 0, 10, 10);
    parent.add(&a);
    parent.add(b);
    parent.add(&c);
    a.onUpdate.add([&] {
        delete b;  // detaches itself
        parent.add(&late);
        log.push_back("a.update");
    });
    c.onUpdate.add([&] { log.push_back("c.update"); });
    late.onUpdate.add([&] { log.push_back("late.update"); });
    log.clear();
    parent.handleUpdate();
    EXPECT_EQ(log, (Log{"late.afterAdd", "a.update", "c.update"}));
    EXPECT_EQ(parent.children, (std::vector<kui::Container*>{&a, &c, &late}));
}

// Setting the same rectangle, in either form, lays nothing out; a changed height lays out once.
// The test expects setSize to leave the count at 1.
TEST(ContainerLayout, SetBoundsLaysOutOnlyOnAChange) {
    Probe view(nullptr, "v", 1, 2, 3, 4);
    view.setBounds(1, 2, 3, 4);
    view.setBounds(ofRectangle(1, 2, 3, 4));
    EXPECT_EQ(view.layouts, 0);
    view.setBounds(1, 2, 3, 5);
    EXPECT_EQ(view.layouts, 1);
    EXPECT_EQ(view.getBounds(), ofRectangle(1, 2, 3, 5));
    view.setSize(ofVec2f(8, 9));
    EXPECT_EQ(view.layouts, 1);
}

// The growing child changes on every layout, so the parent's pass never settles. handleLayout
// stops at 4 passes, each notifying onLayout and laying out the child, warns once and clears
// needsLayout. A stable tree takes one pass.
TEST(ContainerLayout, AnUnstableLayoutStopsAfterFourPassesWithOneWarning) {
    testing_support::LogCapture log;
    Probe parent(nullptr, "p", 0, 0, 100, 100);
    Probe growing(nullptr, "g", 0, 0, 10, 10);
    growing.growOnLayout = true;
    parent.add(&growing);
    int notified = 0;
    parent.onLayout.add([&] { ++notified; });
    parent.handleLayout();
    const auto warnings = log.messages(OF_LOG_WARNING);
    EXPECT_EQ(parent.layouts, 4);
    EXPECT_EQ(notified, 4);
    EXPECT_EQ(growing.layouts, 4);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "[ofxKestrel] Num layout passes seems high, layout possibly unstable. ");
    EXPECT_FALSE(parent.needsLayout);

    growing.growOnLayout = false;
    parent.layouts = 0;
    parent.handleLayout();
    EXPECT_EQ(parent.layouts, 1);
}

// handleUpdate lays out when needsLayout is set, then clears it. A handler that sets it again
// during a pass makes handleLayout run once more: 2 passes.
TEST(ContainerLayout, NeedsLayoutIsHonouredByUpdateAndAskingAgainRepeatsThePass) {
    Probe view(nullptr, "v", 0, 0, 10, 10);
    view.needsLayout = true;
    view.handleUpdate();
    EXPECT_EQ(view.layouts, 1);
    EXPECT_FALSE(view.needsLayout);
    int passes = 0;
    view.onLayout.add([&](kui::Container* self) {
        if (++passes == 1) self->needsLayout = true;
    });
    view.layouts = 0;
    view.handleLayout();
    EXPECT_EQ(view.layouts, 2);
}

// The union always includes the parent's origin and skips hidden children. A child at (10, 20) of
// 5 x 5 gives 0, 0 to 15, 25; at (-10, -20) it gives -10, -20 up to the origin, so 10 x 20. No
// children gives an empty rectangle.
TEST(ContainerGeometry, ChildBoundsIncludeTheOrigin) {
    struct Case {
        ofRectangle child;
        ofRectangle expected;
    };
    const Case cases[] = {
        {ofRectangle(10, 20, 5, 5), ofRectangle(0, 0, 15, 25)},
        {ofRectangle(-10, -20, 5, 5), ofRectangle(-10, -20, 10, 20)},
    };
    for (const Case& c : cases) {
        kui::Container parent(0, 0, 100, 100), child(0, 0, 0, 0), hidden(300, 300, 10, 10);
        child.setBounds(c.child);
        hidden.visible = false;
        parent.add(&child);
        parent.add(&hidden);
        EXPECT_EQ(parent.getChildBounds(), c.expected);
    }
    kui::Container empty(5, 5, 10, 10);
    EXPECT_EQ(empty.getChildBounds(), ofRectangle(0, 0, 0, 0));
}

// boundingBox counts invisible views too: x 0 to 30 and y 0 to 35. filterVisible leaves only a,
// and an empty L gives an empty rectangle.
TEST(ContainerGeometry, GroupBoundsAndVisibleFilter) {
    kui::Container a(0, 0, 10, 10), b(20, 5, 10, 30);
    b.visible = false;
    kui::L group{&a, &b};
    EXPECT_EQ(group.boundingBox(), ofRectangle(0, 0, 30, 35));
    EXPECT_EQ(group.filterVisible().boundingBox(), ofRectangle(0, 0, 10, 10));
    EXPECT_EQ(kui::L().boundingBox(), ofRectangle(0, 0, 0, 0));
}

// Each coordinate is rounded once: 1.4 to 1, 2.6 to 3.
TEST(ContainerGeometry, ToStringRoundsEachNumberOnce) {
    kui::Container view(1.4f, 2.6f, 10, 20);
    view.name = "a";
    EXPECT_EQ(view.toString(), "Container[ name=a, x=1, y=3, w=10, h=20]");
}

class Special : public kui::Container {
public:
    Special() : Container(0, 0, 1, 1) {}
};

// The view itself comes first when it matches, then a depth-first walk: grandchild is found
// through middle, which does not match, before second.
TEST(ContainerTree, FindChildrenOfTypeIsDepthFirstWithTheViewFirst) {
    Special top, grandchild, second;
    kui::Container middle(0, 0, 1, 1);
    top.add(&middle);
    middle.add(&grandchild);
    top.add(&second);
    EXPECT_EQ(top.findChildrenOfType<Special>(), (std::vector<Special*>{&top, &grandchild, &second}));
    EXPECT_EQ(middle.findChildrenOfType<Special>(), (std::vector<Special*>{&grandchild}));
}

// plain lies over taker but has no drop handler, so the drop reaches taker at (30 - 10, 40 - 10 =
// 20, 30). At (80, 80), outside taker, no view takes the drop and its position is left unchanged.
TEST(ContainerDrop, ADropGoesToTheTopmostTakerInItsCoordinates) {
    kui::Container parent(0, 0, 100, 100), plain(0, 0, 100, 100), taker(10, 10, 50, 50);
    parent.add(&taker);
    parent.add(&plain);
    ofVec2f seenAt;
    taker.onFileDragged.add([&](ofDragInfo& drop) {
        seenAt = drop.position;
        return true;
    });
    ofDragInfo drop;
    drop.position = ofVec2f(30, 40);
    EXPECT_TRUE(parent.handleFileDragged(drop));
    EXPECT_EQ(seenAt, ofVec2f(20, 30));
    drop.position = ofVec2f(80, 80);
    EXPECT_FALSE(parent.handleFileDragged(drop));
    EXPECT_EQ(drop.position, ofVec2f(80, 80));
}

// A cancel on the leaf runs the leaf's hook, then each ancestor's in turn up to the top.
TEST(ContainerTouch, ACancelClimbsToTheTop) {
    Log log;
    Probe top(&log, "top", 0, 0, 10, 10), middle(&log, "middle", 0, 0, 10, 10), leaf(&log, "leaf", 0, 0, 10, 10);
    top.add(&middle);
    middle.add(&leaf);
    log.clear();
    ofTouchEventArgs t = touchAt(1, 1);
    leaf.handleTouchCanceled(t);
    EXPECT_EQ(log, (Log{"leaf.canceled", "middle.canceled", "top.canceled"}));
}

}  // namespace
