// Scroll pane: ranges, dragging with rubber band and momentum, bars, touch
// take-over from children, paging, wheel and scroll-into-view.
#include <cmath>

#include "ScrollPane.h"
#include "ToolkitFixture.h"

namespace {

using toolkit_test::Probe;
using Log = std::vector<std::string>;

// A pane at (100, 100), 200 x 200, vertical scrolling only, whose content is
// `contentHeight` tall.
class ScrollPaneTest : public toolkit_test::RootFixture {
protected:
    void SetUp() override {
        RootFixture::SetUp();
        pane = std::make_unique<kui::ScrollPane>(100, 100, 200, 200);
        root->add(pane.get());
    }
    void TearDown() override {
        content.reset();
        child.reset();
        pane.reset();
        RootFixture::TearDown();
    }
    void verticalContent(float contentHeight) {
        pane->canScrollX = false;
        content = std::make_unique<Probe>(nullptr, "content", 0, 0, 150, contentHeight);
        content->ignoreEvents = true;
        pane->view->add(content.get());
        pane->commit();
    }
    // Drags from (x, y0) to (x, y1) in one move, the move coming `ms` after the press.
    void dragBy(float x, float y0, float y1, uint64_t ms) {
        press(x, y0);
        advanceMillis(ms);
        drag(x, y1);
    }
    void frameAfter(uint64_t ms) {
        advanceMillis(ms);
        update();
    }

    std::unique_ptr<kui::ScrollPane> pane;
    std::unique_ptr<Probe> content, child;
    Log log;
};

TEST_F(ScrollPaneTest, CommitComputesRangesWithAndWithoutTheBarReserve) {
    content = std::make_unique<Probe>(nullptr, "content", 0, 0, 150, 300);
    pane->view->add(content.get());
    pane->commit();
    // Both axes may scroll: 15 units stay free on each edge.
    EXPECT_FLOAT_EQ(pane->viewportWidth, 185);
    EXPECT_FLOAT_EQ(pane->viewportHeight, 185);
    EXPECT_FLOAT_EQ(pane->maxScrollY, 115);
    EXPECT_FLOAT_EQ(pane->maxScrollX, 0);
    EXPECT_TRUE(pane->hasScrollY);
    EXPECT_FALSE(pane->hasScrollX);
    EXPECT_FLOAT_EQ(pane->view->width, 185);
    EXPECT_FLOAT_EQ(pane->view->height, 300);

    // Without the reserve the unused horizontal bar gives its room back; the range stays.
    pane->reserveBarSpaceX = 0;
    pane->commit();
    EXPECT_FLOAT_EQ(pane->viewportHeight, 200);
    EXPECT_FLOAT_EQ(pane->maxScrollY, 115);
    EXPECT_FLOAT_EQ(pane->view->height, 315);

    // Only vertical scrolling: the full height is the window.
    pane->canScrollX = false;
    pane->commit();
    EXPECT_FLOAT_EQ(pane->viewportHeight, 200);
    EXPECT_FLOAT_EQ(pane->maxScrollY, 100);

    // Content left of and above the origin widens the range below zero.
    content->setBounds(-30, -40, 150, 300);
    pane->commit();
    EXPECT_FLOAT_EQ(pane->minScrollX, -30);
    EXPECT_FLOAT_EQ(pane->minScrollY, -40);
    EXPECT_TRUE(pane->hasScrollX);
}

TEST_F(ScrollPaneTest, EmptyPaneHasNoRangeAndLayoutRecommits) {
    EXPECT_EQ(pane->getViewBoundingBox(), ofRectangle(0, 0, 0, 0));
    pane->commit();
    EXPECT_FALSE(pane->hasScrollX);
    EXPECT_FALSE(pane->hasScrollY);
    content = std::make_unique<Probe>(nullptr, "content", 0, 0, 50, 400);
    pane->view->add(content.get());
    pane->handleLayout();
    EXPECT_FLOAT_EQ(pane->maxScrollY, 215);
}

TEST_F(ScrollPaneTest, DragPastTheEndStretchesAThirdAndEasesBackWithin250ms) {
    verticalContent(300);
    ASSERT_FLOAT_EQ(pane->maxScrollY, 100);
    dragBy(150, 250, 120, 16);
    EXPECT_EQ(pane->touchState, kui::ScrollPane::DraggingContent);
    EXPECT_FLOAT_EQ(pane->currentScrollY, 110);
    update();
    EXPECT_FLOAT_EQ(pane->view->y, -110);

    // Held still before the release: no speed, so it eases back.
    advanceMillis(300);
    drag(150, 120);
    release(150, 120);
    EXPECT_EQ(pane->touchState, kui::ScrollPane::Idle);
    EXPECT_TRUE(pane->easingToTarget);
    EXPECT_FALSE(pane->kinetic);
    frameAfter(100);
    EXPECT_GT(pane->currentScrollY, 100);
    EXPECT_LT(pane->currentScrollY, 110);
    frameAfter(150);  // 250 ms: within e^-6 of the end
    EXPECT_NEAR(pane->currentScrollY, 100, 10 * std::exp(-6.0) + 1e-4);
    frameAfter(1);
    EXPECT_FLOAT_EQ(pane->currentScrollY, 100);
    EXPECT_FALSE(pane->animating);
    EXPECT_FLOAT_EQ(pane->view->y, -100);
}

TEST_F(ScrollPaneTest, FlickStartsKineticRunLosing300UnitsPerSecondEachSecond) {
    verticalContent(5000);
    dragBy(150, 290, 250, 100);  // 40 units in 100 ms: 400 units per second
    EXPECT_FLOAT_EQ(pane->touchVelocityY, 400);
    release(150, 250);  // same instant: no new sample
    ASSERT_TRUE(pane->kinetic);
    EXPECT_FLOAT_EQ(pane->velocityY, 400);
    frameAfter(100);
    EXPECT_FLOAT_EQ(pane->velocityY, 370);
    EXPECT_FLOAT_EQ(pane->currentScrollY, 40 + 37);
    frameAfter(1000);
    EXPECT_FLOAT_EQ(pane->velocityY, 70);
    frameAfter(1000);  // would cross zero: stops
    EXPECT_FALSE(pane->animating);
    EXPECT_FALSE(pane->kinetic);
    EXPECT_FLOAT_EQ(pane->velocityY, 0);
    EXPECT_FALSE(std::isnan(pane->currentScrollY));
}

TEST_F(ScrollPaneTest, ReleaseThresholdsInsideAndOutsideTheRange) {
    struct Case {
        float contentHeight;
        bool kinetic;
    } cases[] = {{5000, true}, {300, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contentHeight);
        content.reset();
        pane->currentScrollY = 0;
        verticalContent(c.contentHeight);
        // The first move takes the content to 130 (past the end of the short one),
        // the second moves 4 units in 100 ms: 40 units per second.
        dragBy(150, 300, 170, 100);
        advanceMillis(100);
        drag(150, 166);
        EXPECT_NEAR(pane->touchVelocityY, 40, 1e-3);
        release(150, 166);
        EXPECT_EQ(pane->kinetic, c.kinetic);
        EXPECT_EQ(pane->easingToTarget, !c.kinetic);
        if (!c.kinetic) {
            EXPECT_FLOAT_EQ(pane->targetY, 100);
            EXPECT_TRUE(pane->stickToBottom);
        }
        frameAfter(2000);
        frameAfter(2000);
    }
}

TEST_F(ScrollPaneTest, KineticRunPastTheEndBrakesHarderAndSettlesBack) {
    verticalContent(300);
    pane->currentScrollY = 90;
    pane->velocityY = 400;
    pane->animating = pane->kinetic = true;
    pane->animationStartTime = pane->animationLastTime = int64_t(ofGetElapsedTimeMicros());
    for (int i = 0; i < 200 && pane->kinetic; ++i) frameAfter(16);
    EXPECT_FALSE(pane->kinetic);
    EXPECT_TRUE(pane->easingToTarget);
    EXPECT_FLOAT_EQ(pane->targetY, 100);
    frameAfter(300);
    EXPECT_FLOAT_EQ(pane->currentScrollY, 100);
}

TEST_F(ScrollPaneTest, FastKineticRunIsCaughtBeforeAChildSeesTheTouch) {
    verticalContent(5000);
    child = std::make_unique<Probe>(&log, "child", 0, 0, 150, 5000);
    pane->view->add(child.get());
    pane->commit();
    log.clear();
    pane->velocityY = 150;
    pane->animating = pane->kinetic = true;
    press(150, 150);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(pane->touchState, kui::ScrollPane::DraggingContent);
    EXPECT_FALSE(pane->animating);
    EXPECT_EQ(root->touchResponder[0], pane.get());
    release(150, 150);

    // An eased animation is not caught: the child gets the touch.
    pane->scrollIntoView(ofRectangle(0, 1000, 10, 10), true);
    ASSERT_TRUE(pane->easingToTarget);
    press(150, 150);
    EXPECT_EQ(log, (Log{"child.down"}));
    EXPECT_EQ(root->touchResponder[0], child.get());
    EXPECT_TRUE(pane->animating);
    release(150, 150);
}

TEST_F(ScrollPaneTest, ChildTouchIsTakenOverAfterMoreThan20Units) {
    verticalContent(1000);
    child = std::make_unique<Probe>(&log, "child", 0, 0, 150, 1000);
    pane->view->add(child.get());
    pane->commit();
    log.clear();
    press(150, 200);
    EXPECT_EQ(root->touchResponder[0], child.get());
    EXPECT_TRUE(pane->pendingTouch[0]);
    advanceMillis(16);
    drag(150, 185);  // 15 units: the child keeps it
    EXPECT_EQ(root->touchResponder[0], child.get());
    EXPECT_EQ(pane->touchState, kui::ScrollPane::Idle);
    // Sideways motion does not count on an axis that cannot scroll.
    drag(180, 200);
    EXPECT_EQ(root->touchResponder[0], child.get());
    advanceMillis(16);
    drag(150, 179);  // 21 units
    EXPECT_EQ(root->touchResponder[0], pane.get());
    EXPECT_EQ(pane->touchState, kui::ScrollPane::DraggingContent);
    EXPECT_FALSE(pane->pendingTouch[0]);
    EXPECT_EQ(log, (Log{"child.down", "child.moved", "child.moved", "child.canceled"}));
    advanceMillis(16);
    drag(150, 169);
    EXPECT_FLOAT_EQ(pane->currentScrollY, 10);
    release(150, 169);
    EXPECT_EQ(pane->touchState, kui::ScrollPane::Idle);
    EXPECT_TRUE(pane->focusTransferable);
}

TEST_F(ScrollPaneTest, PressOnTheBarTrackJumpsAndTheThumbDrags) {
    verticalContent(300);  // range 100; thumb 100 long, centre moves over [52, 148]
    press(100 + 190, 100 + 124);
    EXPECT_EQ(pane->touchState, kui::ScrollPane::DraggingBarY);
    EXPECT_FLOAT_EQ(pane->currentScrollY, 75);
    drag(100 + 190, 100 + 300);  // far below: clamped
    EXPECT_FLOAT_EQ(pane->currentScrollY, 100);
    release(100 + 190, 100 + 300);

    pane->currentScrollY = 0;
    press(100 + 190, 100 + 60);  // on the thumb: moves with it, no jump
    EXPECT_FLOAT_EQ(pane->currentScrollY, 0);
    drag(100 + 190, 100 + 60 + 48);
    EXPECT_FLOAT_EQ(pane->currentScrollY, 50);
    release(100 + 190, 100 + 108);
    EXPECT_EQ(pane->touchState, kui::ScrollPane::Idle);
    EXPECT_FALSE(pane->animating);  // a bar drag leaves no momentum
}

TEST_F(ScrollPaneTest, PagingReleaseRoundsTowardTheFlick) {
    pane->width = 100;
    pane->canScrollY = false;
    pane->pagingEnabled = true;
    pane->pageCount = 3;
    content = std::make_unique<Probe>(nullptr, "content", 0, 0, 300, 50);
    pane->view->add(content.get());
    pane->commit();
    struct Case {
        float scroll, velocity;
        int page;
    } cases[] = {{130, 10, 2}, {130, 2, 1}, {130, -10, 1}, {170, -4, 2}, {260, 30, 2}, {-30, -50, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scroll);
        SCOPED_TRACE(c.velocity);
        ofTouchEventArgs t;
        t.x = 50;
        pane->currentScrollX = c.scroll;
        pane->touchState = kui::ScrollPane::DraggingContent;
        pane->lastTouchX = t.x;
        pane->touchVelocityX = c.velocity;
        pane->lastVelocitySampleTime = int64_t(ofGetElapsedTimeMicros());
        pane->touchUp(t);
        EXPECT_TRUE(pane->easingToTarget);
        EXPECT_FLOAT_EQ(pane->targetX, c.page * 100.0f);
        EXPECT_EQ(pane->getPageNum(), c.page);  // read from the target while easing
    }
}

TEST_F(ScrollPaneTest, PageNumberTableAndPageMoves) {
    pane->width = 100;
    pane->pageCount = 3;
    struct Case {
        float scroll;
        int page;
    } cases[] = {{0, 0}, {200, 2}, {199.99f, 1}, {150, 1}, {149, 1}, {101, 1}, {-60, -1}};
    for (const Case& c : cases) {
        pane->currentScrollX = c.scroll;
        EXPECT_EQ(pane->getPageNum(), c.page) << c.scroll;
    }
    pane->currentScrollX = 100;
    pane->nextPage(1);
    EXPECT_FLOAT_EQ(pane->targetX, 200);
    pane->nextPage(5);
    EXPECT_FLOAT_EQ(pane->targetX, 200);  // clamped to the last page
    pane->prevPage(1);
    EXPECT_FLOAT_EQ(pane->targetX, 100);
    pane->pageCount = 1;
    pane->gotoPage(2);
    EXPECT_FLOAT_EQ(pane->targetX, 0);

    pane->animating = pane->easingToTarget = false;
    pane->width = 0;
    EXPECT_EQ(pane->getPageNum(), 0);
    pane->width = -5;
    EXPECT_EQ(pane->getPageNum(), 0);
}

TEST_F(ScrollPaneTest, WheelMovesByItsValueClampedWithoutAnimation) {
    verticalContent(300);
    auto wheel = [&](float dy) {
        ofMouseEventArgs m;
        m.type = ofMouseEventArgs::Scrolled;
        m.x = 150;
        m.y = 150;
        m.scrollY = dy;
        return ofEvents().notifyMouseEvent(m);
    };
    EXPECT_TRUE(wheel(-30));
    EXPECT_FLOAT_EQ(pane->currentScrollY, 30);
    EXPECT_FLOAT_EQ(pane->view->y, -30);
    EXPECT_FALSE(pane->animating);
    wheel(-500);
    EXPECT_FLOAT_EQ(pane->currentScrollY, 100);
    wheel(1000);
    EXPECT_FLOAT_EQ(pane->currentScrollY, 0);
}

TEST_F(ScrollPaneTest, ScrollIntoViewMovesTheLeastDistance) {
    verticalContent(1000);
    pane->scrollIntoView(ofRectangle(10, 50, 20, 20), false);  // already visible
    EXPECT_FLOAT_EQ(pane->currentScrollY, 0);
    EXPECT_FALSE(pane->animating);
    // Below the window (200 less the 8-unit bar allowance): its bottom meets the window's.
    pane->scrollIntoView(ofRectangle(10, 250, 20, 20), false);
    EXPECT_FLOAT_EQ(pane->currentScrollY, 270 - 192);
    // Above: its top meets the window's top, eased.
    pane->scrollIntoView(ofRectangle(10, 30, 20, 20), true);
    EXPECT_TRUE(pane->easingToTarget);
    EXPECT_FLOAT_EQ(pane->targetY, 30);
    frameAfter(300);
    EXPECT_FLOAT_EQ(pane->currentScrollY, 30);
    // Past the end of the content: clamped into the range.
    pane->scrollIntoView(ofRectangle(0, 5000, 10, 10), false);
    EXPECT_FLOAT_EQ(pane->currentScrollY, 800);
}

TEST_F(ScrollPaneTest, MovesAtTheSameInstantLeaveTheVelocityFinite) {
    verticalContent(1000);
    press(150, 250);
    drag(150, 240);
    drag(150, 230);
    release(150, 230);
    EXPECT_TRUE(std::isfinite(pane->touchVelocityY));
    frameAfter(16);
    EXPECT_TRUE(std::isfinite(pane->currentScrollY));
}

TEST_F(ScrollPaneTest, CancelledDragLeavesTheContentWhereItIs) {
    verticalContent(300);
    dragBy(150, 250, 100, 16);
    ASSERT_GT(pane->currentScrollY, 100);
    const float at = pane->currentScrollY;
    ofTouchEventArgs t;
    root->handleTouchCancelled(t);
    EXPECT_EQ(pane->touchState, kui::ScrollPane::Idle);
    EXPECT_TRUE(pane->focusTransferable);
    frameAfter(500);
    EXPECT_FLOAT_EQ(pane->currentScrollY, at);
    pane->commit();  // the next commit brings it back
    frameAfter(300);
    EXPECT_FLOAT_EQ(pane->currentScrollY, 100);
}

}  // namespace

#include "TestWindow.h"

namespace {

struct EmptyApp : ofBaseApp {};

TEST(ScrollPaneDraw, ContentIsClippedToTheWindowAndBarsAreDrawn) {
    testing_support::TestWindow window(320, 240);
    ASSERT_TRUE(window.ok());
    kui::KuiConfig::detectRetina = false;
    kui::KuiConfig::scaleFactor = 1;
    ofSetBackgroundColor(0);
    {
        kui::Root root;
        kui::ScrollPane pane(20, 20, 100, 100);
        pane.canScrollX = false;
        kui::Container content(0, 0, 200, 300);
        content.opaque = true;
        content.bg = ofColor(255, 0, 0);
        pane.view->add(&content);
        root.add(&pane);
        pane.commit();
        pane.currentScrollY = 50;
        window.start(new EmptyApp);
        window.step(2);
        EXPECT_EQ(pane.view->y, -50);
        EXPECT_EQ(window.pixel(30, 30), ofColor(255, 0, 0));   // content inside the window
        EXPECT_EQ(window.pixel(100, 60), ofColor(255, 0, 0));
        EXPECT_EQ(window.pixel(130, 60), ofColor(0));          // right of the pane: clipped
        EXPECT_EQ(window.pixel(60, 125), ofColor(0));          // below the pane: clipped
        EXPECT_EQ(window.pixel(5, 5), ofColor(0));
        // The vertical bar's thumb (x 112..116, y 33.5..83.5), in the reserved 15 units on the right.
        EXPECT_EQ(window.pixel(114, 60), ofColor(255));
        EXPECT_EQ(window.pixel(108, 60), ofColor(0));
        EXPECT_EQ(window.pixel(119, 60), ofColor(0));
        window.finish();
    }
    kui::KuiConfig::detectRetina = true;
}

}  // namespace
