/*
 * Drives kui::Root through openFrameworks events and the fixture's press, release, drag, tap,
 * moveTo, update and advanceMillis helpers, and checks how it routes touches, keys, the wheel and
 * file drops to views before the application. Probe views record what they receive in a shared
 * log, and AppSpy appends the application's events to the same log, so each expected log shows
 * both who got an event and in what order. Other tests cover popup menus and their placement,
 * hover and cursors, queued removal and deletion, display scaling, animation and the root's own
 * lifetime. Several steps depend on the frame: removals and queued work happen only on a later
 * update.
 */
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "Root.h"
#include "kui.h"
#include "ToolkitFixture.h"

namespace {

using toolkit_test::Probe;
using Log = std::vector<std::string>;

// The application's side: listens after the root, like ofApp does.
struct AppSpy {
    Log* log;
    // The int cast turns the float x into the plain number the expected logs use, such as
    // "app.press 800".
    void mousePressed(ofMouseEventArgs& m) { log->push_back("app.press " + std::to_string(int(m.x))); }
    void keyPressed(ofKeyEventArgs& k) { log->push_back("app.key " + std::to_string(k.key)); }
    void scrolled(ofMouseEventArgs&) { log->push_back("app.scroll"); }
    // Listeners are added at OF_EVENT_ORDER_APP, so the spy hears only events the root did not
    // consume; removal has to pass the same order to match.
    void wire(bool add) {
        if (add) {
            ofAddListener(ofEvents().mousePressed, this, &AppSpy::mousePressed, OF_EVENT_ORDER_APP);
            ofAddListener(ofEvents().keyPressed, this, &AppSpy::keyPressed, OF_EVENT_ORDER_APP);
            ofAddListener(ofEvents().mouseScrolled, this, &AppSpy::scrolled, OF_EVENT_ORDER_APP);
        } else {
            ofRemoveListener(ofEvents().mousePressed, this, &AppSpy::mousePressed, OF_EVENT_ORDER_APP);
            ofRemoveListener(ofEvents().keyPressed, this, &AppSpy::keyPressed, OF_EVENT_ORDER_APP);
            ofRemoveListener(ofEvents().mouseScrolled, this, &AppSpy::scrolled, OF_EVENT_ORDER_APP);
        }
    }
};

class RootTest : public toolkit_test::RootFixture {
protected:
    void SetUp() override {
        RootFixture::SetUp();
        app.wire(true);
    }
    // The spy is unwired before the fixture's teardown, so it leaves no listener pointing at this
    // test object.
    void TearDown() override {
        app.wire(false);
        RootFixture::TearDown();
    }
    Log log;
    AppSpy app{&log};
};

// Counts its own destruction.
class Doomed : public kui::Container {
public:
    // The counter lives outside, because the root deletes the object and its count must survive
    // it.
    explicit Doomed(int* deaths) : Container(0, 0, 10, 10), deaths(deaths) {}
    ~Doomed() override { ++*deaths; }
    int* deaths;
};

TEST_F(RootTest, APressOnEmptySpaceReachesTheAppAndEndsKeyboardFocusAndThePopup) {
    Probe field(&log, "field", 10, 10, 100, 20), popup(&log, "popup", 0, 0, 50, 50);
    root->add(&field);
    field.requestKeyboardFocus();
    root->showPopupMenu(&popup, nullptr, 500, 500, kui::H_ALIGN_LEFT, kui::V_ALIGN_TOP);
    log.clear();

    // The press on empty space is not consumed, so it returns false and reaches the application.
    EXPECT_FALSE(press(800, 800));
    EXPECT_EQ(root->touchResponder[0], nullptr);
    EXPECT_EQ(root->keyboardResponder, nullptr);
    EXPECT_EQ(root->popupMenu, nullptr);
    EXPECT_FALSE(popup.visible);
    // The popup is hidden and detached as the popup, but stays a child until the next update
    // drains the removal queue.
    EXPECT_EQ(popup.parent, root.get());  // removed at the end of the frame
    release(800, 800);
    update();
    EXPECT_EQ(popup.parent, nullptr);
    // The release lands on no view, so the log holds only the application's press and the popup's
    // removal.
    EXPECT_EQ(log, (Log{"app.press 800", "popup.afterRemove"}));
}

TEST_F(RootTest, APressOnAViewIsTakenAndKeepsItsOwnKeyboardFocus) {
    Probe field(&log, "field", 10, 10, 100, 20);
    root->add(&field);
    field.requestKeyboardFocus();
    log.clear();
    // Pressing a view that already holds keyboard focus keeps it, and it takes the touch as
    // responder 0.
    EXPECT_TRUE(press(20, 15));
    EXPECT_EQ(root->touchResponder[0], &field);
    EXPECT_TRUE(field.hasFocus());
    EXPECT_TRUE(field.hasKeyboardFocus());
    EXPECT_TRUE(release(20, 15));
    EXPECT_EQ(root->touchResponder[0], nullptr);
    EXPECT_EQ(log, (Log{"field.down", "field.up"}));
}

TEST_F(RootTest, APopupStaysOpenForPressesInsideAndIsReplacedByANewOne) {
    Probe popup(&log, "popup", 0, 0, 100, 100), item(&log, "item", 10, 10, 20, 20);
    Probe second(&log, "second", 0, 0, 40, 40), opener(&log, "opener", 600, 600, 50, 50);
    popup.add(&item);
    root->add(&opener);
    // The opener's touch-down shows a second popup 50 below its own global position of 600,600.
    opener.onTouchDown.add([&] { root->showPopupMenu(&second, &opener, 0, 50, kui::H_ALIGN_LEFT, kui::V_ALIGN_TOP); });
    root->showPopupMenu(&popup, nullptr, 100, 100, kui::H_ALIGN_LEFT, kui::V_ALIGN_TOP);
    EXPECT_EQ(root->children.back(), &popup);

    // The item sits at 110,110 to 130,130 globally, so 115,115 is inside the popup and leaves it
    // open.
    press(115, 115);
    release(115, 115);
    update();
    EXPECT_EQ(root->popupMenu, &popup);
    EXPECT_TRUE(popup.visible);

    press(610, 610);  // the opener replaces the popup; the outside rule spares the new one
    release(610, 610);
    update();
    EXPECT_EQ(root->popupMenu, &second);
    EXPECT_EQ(second.parent, root.get());
    EXPECT_EQ(second.x, 600);
    EXPECT_EQ(second.y, 650);
    EXPECT_EQ(popup.parent, nullptr);
    EXPECT_FALSE(popup.visible);

    // A null popup closes the current one and detaches it at once.
    root->showPopupMenu(nullptr, nullptr, 0, 0, kui::H_ALIGN_LEFT, kui::V_ALIGN_TOP);
    EXPECT_EQ(root->popupMenu, nullptr);
    EXPECT_EQ(second.parent, nullptr);
}

TEST_F(RootTest, PopupPlacementAlignsAndClampsToTheRoot) {
    struct Case {
        float x, y;
        int halign, valign;
        float expectX, expectY;
    };
    // The root is 1200x900 and the popup 50x20; alignment 1 subtracts the whole size (100,100
    // becomes 50,80) and 2 half of it (75,90). Positions are then held between 1 and 1150,880, so
    // 2000 becomes 1150,880, -50 and 0.5 become 1, and 30 minus 50 becomes 1.
    const Case cases[] = {
        {100, 100, 0, 0, 100, 100},  {100, 100, 1, 1, 50, 80},    {100, 100, 2, 2, 75, 90},
        {2000, 2000, 0, 0, 1150, 880}, {-50, 0.5f, 0, 0, 1, 1},     {1200, 900, 1, 1, 1150, 880},
        {30, 30, 1, 0, 1, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        kui::Container popup(0, 0, 50, 20);
        root->showPopupMenu(&popup, nullptr, c.x, c.y, kui::HorizontalAlign(c.halign),
                            kui::VerticalAlign(c.valign));
        EXPECT_EQ(popup.x, c.expectX);
        EXPECT_EQ(popup.y, c.expectY);
        root->showPopupMenu(nullptr, nullptr, 0, 0, kui::H_ALIGN_LEFT, kui::V_ALIGN_TOP);
    }
    // Relative to a reference view's global position.
    kui::Container panel(200, 300, 100, 100), anchor(10, 20, 5, 5), popup(0, 0, 50, 20);
    root->add(&panel);
    panel.add(&anchor);
    root->showPopupMenu(&popup, &anchor, ofVec2f(5, 5), kui::H_ALIGN_LEFT, kui::V_ALIGN_TOP);
    // The offset is added to the anchor's global position: 200 + 10 + 5 and 300 + 20 + 5.
    EXPECT_EQ(popup.getBounds(), ofRectangle(215, 325, 50, 20));
    // Larger than the root: the upper bound wins.
    kui::Container huge(0, 0, 1300, 1000);
    root->showPopupMenu(&huge, nullptr, 10, 10, kui::H_ALIGN_LEFT, kui::V_ALIGN_TOP);
    // The upper bound 1200 - 1300 gives -100, below the lower bound of 1, and is applied last.
    EXPECT_EQ(huge.x, -100);
    EXPECT_EQ(huge.y, -100);
    // Showing the huge popup replaced the one shown just before, which is detached.
    EXPECT_EQ(popup.parent, nullptr);
}

TEST_F(RootTest, EscapeClosesThePopupAndIsSwallowed) {
    Probe popup(&log, "popup", 0, 0, 100, 100);
    root->showPopupMenu(&popup, nullptr, 10, 10, kui::H_ALIGN_LEFT, kui::V_ALIGN_TOP);
    log.clear();
    // Escape with a popup open is consumed and closes it; the removal follows at the next update.
    EXPECT_TRUE(tap(OF_KEY_ESC, GLFW_KEY_ESCAPE));
    EXPECT_EQ(root->popupMenu, nullptr);
    update();
    EXPECT_EQ(popup.parent, nullptr);
    EXPECT_EQ(log, (Log{"popup.afterRemove"}));
    // Without a popup Escape goes on to the application.
    EXPECT_FALSE(tap(OF_KEY_ESC, GLFW_KEY_ESCAPE));
    EXPECT_EQ(log.back(), "app.key 27");
}

TEST_F(RootTest, EscapeTakenByTheKeyboardResponderKeepsThePopup) {
    Probe popup(&log, "popup", 0, 0, 100, 100), field(&log, "field", 0, 0, 50, 20);
    popup.add(&field);
    root->showPopupMenu(&popup, nullptr, 10, 10, kui::H_ALIGN_LEFT, kui::V_ALIGN_TOP);
    field.requestKeyboardFocus();
    field.takesKeys = true;
    field.onKeyPressed.add([] { return true; });
    // A keyboard responder that takes keys and answers true keeps Escape from the popup.
    EXPECT_TRUE(tap(OF_KEY_ESC, GLFW_KEY_ESCAPE));
    EXPECT_EQ(root->popupMenu, &popup);
    // A list listener alone is not enough.
    field.takesKeys = false;
    EXPECT_TRUE(tap(OF_KEY_ESC, GLFW_KEY_ESCAPE));
    EXPECT_EQ(root->popupMenu, nullptr);
}

TEST_F(RootTest, ASecondPressWithin230MillisecondsIsADoubleTap) {
    Probe view(&log, "v", 0, 0, 100, 100);
    root->add(&view);
    struct Case {
        uint64_t gapMillis;
        ofTouchEventArgs::Type expected;
    };
    // The double tap needs a gap strictly under 230 ms, so 229 counts and 230 does not.
    const Case cases[] = {{200, ofTouchEventArgs::doubleTap}, {230, ofTouchEventArgs::down},
                          {229, ofTouchEventArgs::doubleTap}, {1000, ofTouchEventArgs::down}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gapMillis);
        press(10, 10);
        release(10, 10);
        advanceMillis(c.gapMillis);
        press(10, 10);
        EXPECT_EQ(view.lastTouch.type, c.expected);
        release(10, 10);
        // The long pause keeps one case's second tap from pairing with the next case's first.
        advanceMillis(5000);
    }
}

TEST_F(RootTest, ADragLeavingAViewKeepsReachingItOutside) {
    Probe slider(&log, "slider", 100, 100, 200, 20), other(&log, "other", 400, 100, 50, 50);
    root->add(&slider);
    root->add(&other);
    log.clear();
    // The slider spans 100 to 300 in x, so 150 and 250 are inside it and 350 is not.
    press(150, 110);
    drag(250, 110);
    EXPECT_TRUE(drag(350, 120));  // over empty space
    // Coordinates reach the view in its own space: 350 - 100 = 250 and 120 - 100 = 20.
    EXPECT_EQ(slider.lastTouch.x, 250);
    EXPECT_EQ(slider.lastTouch.y, 20);
    EXPECT_TRUE(drag(420, 120));  // over another view: it answers, but the slider follows
    EXPECT_FALSE(release(500, 130));  // the release itself lands on no view
    // 500 - 100 = 400 is the slider-local x of the release; the touch is then freed.
    EXPECT_EQ(slider.lastTouch.x, 400);
    EXPECT_EQ(slider.singleTouchId, -1);
    EXPECT_EQ(root->touchResponder[0], nullptr);
    EXPECT_EQ(log, (Log{"slider.down", "slider.moved", "slider.movedOutside", "slider.movedOutside",
                        "slider.upOutside"}));
}

TEST_F(RootTest, KeysGoToTheKeyboardResponderThenTheHoverKeyViewThenTheApp) {
    Probe panel(&log, "panel", 0, 0, 400, 400), inner(&log, "inner", 10, 10, 100, 100);
    Probe field(&log, "field", 500, 0, 100, 20);
    root->add(&panel);
    panel.add(&inner);
    root->add(&field);
    moveTo(20, 20);
    log.clear();

    // No responder and no view that wants keys: the application.
    EXPECT_FALSE(tap('a', GLFW_KEY_A));
    EXPECT_EQ(log, (Log{"app.key 97"}));

    // The nearest view under the mouse that asks for keys; unhandled keys bubble.
    panel.properties["hoverKeyEvent"] = true;
    log.clear();
    // Panel sees the key but does not take keys, so it also bubbles on to the application.
    EXPECT_FALSE(tap('b', GLFW_KEY_B));
    EXPECT_EQ(log, (Log{"panel.key", "app.key 98"}));
    panel.takesKeys = true;
    log.clear();
    EXPECT_TRUE(tap('c', GLFW_KEY_C));
    EXPECT_EQ(log, (Log{"panel.key"}));
    // Only a true bool asks: inner's false and panel's string both leave the key to the
    // application.
    inner.properties["hoverKeyEvent"] = false;
    panel.properties["hoverKeyEvent"] = std::string("not a bool");
    log.clear();
    EXPECT_FALSE(tap('d', GLFW_KEY_D));
    EXPECT_EQ(log, (Log{"app.key 100"}));

    // The keyboard responder comes first and bubbles to its parent.
    panel.properties["hoverKeyEvent"] = true;
    // Inner gets the key, then its parent panel, which takes keys and stops it; the key-up goes
    // only to the responder.
    inner.requestKeyboardFocus();
    log.clear();
    EXPECT_TRUE(tap('e', GLFW_KEY_E));
    EXPECT_EQ(log, (Log{"inner.key", "panel.key", "inner.keyUp"}));

    // A list listener that answers true takes the key before the hook.
    field.requestKeyboardFocus();
    // The listener answers true only for 'f', which then never reaches the probe's own key hook.
    field.onKeyPressed.add([](ofKeyEventArgs& k) { return k.key == 'f'; });
    log.clear();
    EXPECT_TRUE(tap('f', GLFW_KEY_F));
    EXPECT_EQ(log, (Log{"field.keyUp"}));

    // A responder that is not on screen gets nothing.
    field.x = 5000;
    log.clear();
    // Only a press is sent, so the log holds the application's single entry.
    EXPECT_FALSE(key(ofKeyEventArgs::Pressed, 'g', GLFW_KEY_G));
    EXPECT_EQ(log, (Log{"app.key 103"}));
}

TEST_F(RootTest, ControlDTogglesDebugDrawingWithoutTheApp) {
    Probe view(&log, "v", 0, 0, 100, 100);
    root->add(&view);
    moveTo(10, 10);
    log.clear();
    // Ctrl-D flips KuiConfig::debugDraw and is consumed.
    EXPECT_TRUE(tap('d', GLFW_KEY_D, GLFW_MOD_CONTROL));
    EXPECT_TRUE(kui::KuiConfig::debugDraw);
    EXPECT_TRUE(tap('d', GLFW_KEY_D, GLFW_MOD_CONTROL));
    EXPECT_FALSE(kui::KuiConfig::debugDraw);
    // With the shortcuts off, the same keys go to the application instead.
    kui::KuiConfig::enableDebuggingShortcuts = false;
    EXPECT_FALSE(tap('d', GLFW_KEY_D, GLFW_MOD_CONTROL));
    EXPECT_FALSE(kui::KuiConfig::debugDraw);
    EXPECT_EQ(log, (Log{"app.key 100"}));
}

TEST_F(RootTest, DebugKeysUnderTheMouse) {
    Probe view(&log, "probe", 10, 20, 100, 50);
    root->add(&view);
    moveTo(30, 30);
    testing_support::LogCapture captured;
    // Alt-Enter logs each view under the mouse, from the deepest up to the root, at notice level.
    EXPECT_TRUE(tap(OF_KEY_RETURN, GLFW_KEY_ENTER, GLFW_MOD_ALT));
    EXPECT_EQ(captured.messages(OF_LOG_NOTICE),
              (std::vector<std::string>{"------------------------------------DUMPING VIEW HIERACHY\n> probePos:10,20  "
                                        "100 x 50\n> RootPos:0,0  1200 x 900\n------------------------------------"}));

    kui::KuiConfig::debugDraw = true;
    // With debugDraw on, Alt-F gives touch 0 to the view under the mouse.
    EXPECT_TRUE(tap('f', GLFW_KEY_F, GLFW_MOD_ALT));
    EXPECT_EQ(root->touchResponder[0], &view);

    // Outside the root there is no view: nothing is dumped and nothing breaks.
    moveTo(5000, 5000);
    captured.clear();
    tap(OF_KEY_RETURN, GLFW_KEY_ENTER, GLFW_MOD_ALT);
    tap('f', GLFW_KEY_F, GLFW_MOD_ALT);
    EXPECT_EQ(captured.count("DUMPING"), 0);
}

TEST_F(RootTest, AMinimisedWindowChangesNothingAndRestoringLaysOutOnce) {
    Probe view(nullptr, "v", 0, 0, 10, 10);
    root->add(&view);
    testing_support::LogCapture captured;
    // The first update logs the root size once and lays the tree out once.
    update();  // the first update owes one layout
    EXPECT_EQ(view.layouts, 1);
    EXPECT_EQ(captured.messages(OF_LOG_NOTICE), (std::vector<std::string>{"updating width width = 1200, height = 900"}));

    // A 0 by 0 resize, as when minimised, keeps the old size and lays out nothing.
    ofEvents().notifyWindowResized(0, 0);
    EXPECT_EQ(root->width, 1200);
    EXPECT_EQ(root->height, 900);
    EXPECT_EQ(view.layouts, 1);

    // A real resize lays out at once; two later updates add only one more layout and one log line.
    ofEvents().notifyWindowResized(800, 600);
    EXPECT_EQ(root->getSize(), ofVec2f(800, 600));
    EXPECT_EQ(view.layouts, 2);
    captured.clear();
    update();
    update();
    EXPECT_EQ(captured.messages(OF_LOG_NOTICE), (std::vector<std::string>{"updating width width = 800, height = 600"}));
    EXPECT_EQ(view.layouts, 3);
}

TEST_F(RootTest, HoverEntersAndExitsAndTheCursorIsAppliedOnlyWhenItChanges) {
    Probe a(&log, "a", 0, 0, 100, 100), b(&log, "b", 200, 0, 100, 100), inner(&log, "inner", 10, 10, 20, 20);
    a.cursor = kui::Cursor(kui::Cursor::Hand);
    b.cursor = kui::Cursor(kui::Cursor::Hand);
    inner.cursor = kui::Cursor(kui::Cursor::IBeam);
    root->add(&a);
    root->add(&b);
    a.add(&inner);
    log.clear();

    // Two updates pass, and the cursor is applied once, when it becomes Hand.
    moveTo(50, 50);
    update();
    update();
    EXPECT_TRUE(a.isMouseOver());
    ASSERT_EQ(root->appliedCursors.size(), 1u);
    EXPECT_EQ(root->appliedCursors[0].kind, kui::Cursor::Hand);

    moveTo(15, 15);
    update();
    EXPECT_TRUE(a.isMouseOver());
    EXPECT_TRUE(inner.isMouseOver());
    log.clear();
    moveTo(250, 50);
    update();  // same kind of cursor as a: not applied again
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "b.enter");
    // The order of the two exits is not fixed, so they are compared as a set.
    EXPECT_EQ((std::set<std::string>{log[1], log[2]}), (std::set<std::string>{"a.exit", "inner.exit"}));
    log.clear();
    moveTo(700, 700);
    update();
    EXPECT_TRUE(root->hoveredContainers.empty());
    // Each change adds one entry: Hand over a, IBeam over inner, Hand over b, then Arrow over
    // empty space.
    ASSERT_EQ(root->appliedCursors.size(), 4u);
    EXPECT_EQ(root->appliedCursors[1].kind, kui::Cursor::IBeam);
    EXPECT_EQ(root->appliedCursors[2].kind, kui::Cursor::Hand);
    EXPECT_EQ(root->appliedCursors[3].kind, kui::Cursor::Arrow);
    EXPECT_EQ(log, (Log{"b.exit"}));

    // The view holding the mouse decides the cursor during a drag.
    press(250, 50);
    moveTo(700, 700);
    update();
    EXPECT_EQ(root->appliedCursors.back().kind, kui::Cursor::Hand);
}

TEST_F(RootTest, AViewQueuedTwiceForDeletionIsDeletedOnce) {
    int deaths = 0;
    auto* dialog = new Doomed(&deaths);
    Probe button(&log, "button", 1, 1, 5, 5);
    root->add(dialog);
    dialog->add(&button);
    button.requestKeyboardFocus();
    press(3, 3);
    moveTo(3, 3);
    update();
    EXPECT_TRUE(button.isMouseOver());

    // The same dialog is queued through all three calls, yet the next update deletes it only once.
    root->safeRemoveAndDelete(dialog);
    root->safeRemoveAndDelete(dialog);
    root->safeRemove(dialog);
    root->safeDelete(dialog);
    update();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(button.parent, nullptr);
    // Its subtree no longer holds focus or hover.
    EXPECT_EQ(root->keyboardResponder, nullptr);
    EXPECT_EQ(root->touchResponder[0], nullptr);
    EXPECT_FALSE(button.isMouseOver());
    EXPECT_TRUE(root->removeAndDeleteQueue.empty());
    update();
    EXPECT_EQ(deaths, 1);
}

TEST_F(RootTest, AViewRequeuedByItsOwnRemovalIsDeletedOnce) {
    int deaths = 0;
    auto* dialog = new Doomed(&deaths);
    root->add(dialog);
    // Re-queuing the dialog from its own removal callback still leads to one deletion, and both
    // queues end empty.
    dialog->onAfterRemove.add([&](kui::Container* self, kui::Container*&) {
        root->safeRemoveAndDelete(self);
        root->safeRemove(self);
    });
    root->safeRemoveAndDelete(dialog);
    update();
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(root->removeQueue.empty());
    EXPECT_TRUE(root->removeAndDeleteQueue.empty());
    update();
    EXPECT_EQ(deaths, 1);
}

TEST_F(RootTest, AViewQueuedWhileItsQueueIsDrainedWaitsForTheNextPass) {
    Probe first(&log, "first", 0, 0, 5, 5), second(&log, "second", 0, 0, 5, 5);
    int deaths = 0;
    auto* third = new Doomed(&deaths);
    root->add(&first);
    root->add(&second);
    root->add(third);
    // While the remove queue is drained, second joins that same queue and waits for the next pass,
    // while third joins the delete queue, which runs later in the same pass.
    first.onAfterRemove.add([&] {
        root->safeRemove(&second);         // same queue: next pass
        root->safeRemoveAndDelete(third);  // a later queue: this pass
    });
    root->safeRemove(&first);
    // After one pass first is removed and third deleted, but second is still attached.
    root->handleRemovals();
    EXPECT_EQ(first.parent, nullptr);
    EXPECT_EQ(second.parent, root.get());
    EXPECT_EQ(deaths, 1);
    root->handleRemovals();
    EXPECT_EQ(second.parent, nullptr);
}

TEST_F(RootTest, TheWheelGoesToTheViewUnderTheMouse) {
    Probe list(&log, "list", 0, 0, 300, 300), row(&log, "row", 0, 0, 300, 20);
    root->add(&list);
    list.add(&row);
    moveTo(10, 10);
    ofMouseEventArgs wheel;
    wheel.type = ofMouseEventArgs::Scrolled;
    wheel.x = 10;
    wheel.y = 10;
    wheel.scrollY = -1;
    log.clear();
    // The wheel reaches the deepest view under the mouse, row, and is consumed.
    EXPECT_TRUE(ofEvents().notifyMouseEvent(wheel));
    EXPECT_EQ(log, (Log{"row.scroll"}));
    // A listener answering true takes the wheel before the probe's own hook, so nothing is logged.
    row.onMouseScroll.add([] { return true; });
    log.clear();
    EXPECT_TRUE(ofEvents().notifyMouseEvent(wheel));
    EXPECT_TRUE(log.empty());
    wheel.x = 900;
    // At x 900 no view is under the wheel, so it goes to the application and is not consumed.
    EXPECT_FALSE(ofEvents().notifyMouseEvent(wheel));
    EXPECT_EQ(log, (Log{"app.scroll"}));
}

TEST_F(RootTest, TouchIdsOutsideTheTwentySlotsAreIgnored) {
    Probe view(&log, "v", 0, 0, 100, 100);
    root->add(&view);
    log.clear();
    // Only ids 0 to 19 have slots; -1, 20 and 1000 are ignored by every touch event and by focus
    // requests.
    for (int id : {-1, 20, 1000}) {
        ofTouchEventArgs t;
        t.id = id;
        t.x = 10;
        t.y = 10;
        EXPECT_FALSE(ofEvents().touchDown.notify(t));
        EXPECT_FALSE(ofEvents().touchMoved.notify(t));
        EXPECT_FALSE(ofEvents().touchUp.notify(t));
        EXPECT_FALSE(ofEvents().touchCancelled.notify(t));
        ofTouchEventArgs focus = t;
        EXPECT_FALSE(view.requestFocus(focus));
        EXPECT_FALSE(view.hasFocus(focus));
    }
    EXPECT_TRUE(log.empty());
    ofTouchEventArgs t;
    t.id = 19;
    t.x = 10;
    t.y = 10;
    // 19 is the last valid slot.
    EXPECT_TRUE(ofEvents().touchDown.notify(t));
    EXPECT_EQ(root->touchResponder[19], &view);
}

TEST_F(RootTest, TouchOwnershipTransfersOnlyFromTransferableViews) {
    Probe parent(&log, "parent", 0, 0, 400, 400), child(&log, "child", 0, 0, 100, 100);
    Probe pane(&log, "pane", 0, 0, 400, 400);
    root->add(&parent);
    parent.add(&child);
    root->add(&pane);
    ofTouchEventArgs t;
    t.id = 0;
    ASSERT_TRUE(child.requestFocus(t));
    EXPECT_EQ(child.singleTouchId, 0);
    log.clear();
    // Pane takes touch 0 from the child, which is cancelled first, then its parent.
    EXPECT_TRUE(pane.requestFocus(t));
    EXPECT_EQ(root->touchResponder[0], &pane);
    EXPECT_EQ(child.singleTouchId, -1);
    EXPECT_EQ(log, (Log{"child.canceled", "parent.canceled"}));
    EXPECT_TRUE(pane.requestFocus(t));
    pane.focusTransferable = false;
    // Once the holder is not transferable, the child's request fails and the pane keeps the touch.
    EXPECT_FALSE(child.requestFocus(t));
    EXPECT_EQ(root->touchResponder[0], &pane);
}

TEST_F(RootTest, ToFrontAndToBackDropFocusAndThePopupSlot) {
    Probe a(&log, "a", 0, 0, 10, 10), b(&log, "b", 0, 0, 10, 10), popup(&log, "popup", 0, 0, 10, 10);
    root->add(&a);
    root->add(&b);
    a.requestKeyboardFocus();
    ofTouchEventArgs t;
    a.requestFocus(t);
    log.clear();
    // Reordering removes and re-adds the view, so it loses keyboard and touch focus and logs
    // afterAdd again.
    a.toFront();
    EXPECT_EQ(root->children, (std::vector<kui::Container*>{&b, &a}));
    EXPECT_EQ(root->keyboardResponder, nullptr);
    EXPECT_FALSE(a.hasFocus());
    EXPECT_EQ(a.parent, root.get());
    a.toBack();
    EXPECT_EQ(root->children.front(), &a);
    EXPECT_EQ(log, (Log{"a.afterAdd", "a.afterAdd"}));

    root->showPopupMenu(&popup, nullptr, 5, 5, kui::H_ALIGN_LEFT, kui::V_ALIGN_TOP);
    // Bringing the popup forward also clears the root's popup slot.
    popup.toFront();
    EXPECT_EQ(root->popupMenu, nullptr);
    kui::Container loose(0, 0, 1, 1);
    // With no parent, both calls do nothing.
    loose.toFront();
    loose.toBack();
    EXPECT_EQ(loose.parent, nullptr);
}

TEST_F(RootTest, ToolkitUnitsAreWindowPixelsOverTheScaleFactor) {
    kui::KuiConfig::scaleFactor = 2;
    root->width = 600;
    root->height = 450;
    Probe view(&log, "v", 100, 50, 20, 20);
    root->add(&view);
    log.clear();
    // At scale 2, window 100,50 is 50,25 in toolkit units, outside the view at 100,50.
    EXPECT_FALSE(press(100, 50));
    // Window 210,110 is 105,55, which is 5,5 inside the view.
    EXPECT_TRUE(press(210, 110));
    EXPECT_EQ(view.lastTouch.x, 5);
    EXPECT_EQ(view.lastTouch.y, 5);
    release(210, 110);
    ofDragInfo drop;
    drop.files = {"/tmp/a.mov"};
    drop.position = ofVec2f(230, 130);
    bool dropped = false;
    view.onFileDragged.add([&](ofDragInfo& d) {
        dropped = d.position == ofVec2f(15, 15);
        return true;
    });
    // A drop at 230,130 becomes 115,65, which is 15,15 in the view.
    EXPECT_TRUE(ofEvents().notifyDragEvent(drop));
    EXPECT_TRUE(dropped);
    EXPECT_EQ(kui::Root::convertNativeToKui(ofRectangle(10, 20, 30, 40)), ofRectangle(5, 10, 15, 20));
    EXPECT_EQ(kui::Root::convertKuiToNative(ofVec3f(1, 2, 3)), ofVec3f(2, 4, 6));
    // The root's size is the window size divided by the scale factor.
    ofEvents().notifyWindowResized(1000, 800);
    EXPECT_EQ(root->getSize(), ofVec2f(500, 400));
}

TEST_F(RootTest, DisplayScalingSetsTheFactorAndTheFontDensity) {
    // An explicit factor turns off retina detection and sets the font pixel density to match.
    root->setDisplayScaling(2);
    EXPECT_EQ(kui::KuiConfig::scaleFactor, 2);
    EXPECT_FALSE(kui::KuiConfig::detectRetina);
    EXPECT_EQ(kui::Helpers::getFontStash()->pixelDensity, 2);
    root->setDisplayScaling(0);  // back to the display's own: 1 without a window
    EXPECT_EQ(kui::KuiConfig::scaleFactor, 1);
    EXPECT_TRUE(kui::KuiConfig::detectRetina);
    EXPECT_EQ(kui::Helpers::getFontStash()->pixelDensity, 1);
    EXPECT_EQ(root->getSize(), ofVec2f(1200, 900));  // a window of no size changes nothing
}

TEST_F(RootTest, VisibilityOnScreenNeedsTheWholeChainUpToTheRoot) {
    kui::Container panel(100, 100, 200, 200), child(10, 10, 50, 50), detached(0, 0, 10, 10);
    root->add(&panel);
    panel.add(&child);
    EXPECT_TRUE(child.isVisibleOnScreen(0));
    EXPECT_EQ(child.getGlobalPosition(), ofVec2f(110, 110));
    EXPECT_FALSE(detached.isVisibleOnScreen(0));
    // The child's global x is now 1210, past the root's 1200 width; a margin of 20 reaches it.
    panel.x = 1200;
    EXPECT_FALSE(child.isVisibleOnScreen(0));
    EXPECT_TRUE(child.isVisibleOnScreen(20));
    panel.x = 100;
    // A hidden ancestor hides the child even while it is inside the root's bounds.
    panel.visible = false;
    EXPECT_FALSE(child.isVisibleOnScreen(0));
}

TEST(RootLifetime, DestroyingTheRootUnhooksItAndClearsTheInstance) {
    int deaths = 0;
    {
        kui::Root root;
        // Constructing a root registers it as INSTANCE; destroying it clears that.
        EXPECT_EQ(kui::Root::INSTANCE, &root);
        root.safeRemoveAndDelete(new Doomed(&deaths));
    }
    EXPECT_EQ(kui::Root::INSTANCE, nullptr);
    EXPECT_EQ(deaths, 1);  // what was handed over for deletion is not leaked
    // Once the root is destroyed it no longer listens: update has no listeners and a press is not
    // consumed.
    ofEvents().notifyUpdate();
    ofMouseEventArgs m;
    m.type = ofMouseEventArgs::Pressed;
    EXPECT_FALSE(ofEvents().notifyMouseEvent(m));
    EXPECT_EQ(ofEvents().update.size(), 0u);
    kui::Container orphan(0, 0, 1, 1);
    // Removing a view that has no parent and no root must not fail.
    orphan.remove();
}

TEST_F(RootTest, ReloadingTexturesWalksTheTreeAndEmptiesTheCaches) {
    struct Reloader : kui::Container {
        int reloads = 0;
        Reloader() : Container(0, 0, 1, 1) {}
        void reloadTextures() override { ++reloads; }
    } a, b;
    root->add(&a);
    a.add(&b);
    // The image cache is filled so the test can check that reloading empties it.
    kui::Helpers::images["probe"] = new ofImage();
    testing_support::LogCapture captured;  // the font cache's warning
    // Every view in the tree is reloaded once, including the nested one.
    root->handleReloadTextures();
    EXPECT_EQ(a.reloads, 1);
    EXPECT_EQ(b.reloads, 1);
    EXPECT_TRUE(kui::Helpers::images.empty());
}

TEST_F(RootTest, RunOnUiThreadRunsAtTheNextUpdate) {
    int runs = 0;
    // The function is queued, not run, and runs only once across two updates.
    root->runOnUiThread([&] { ++runs; });
    EXPECT_EQ(runs, 0);
    update();
    update();
    EXPECT_EQ(runs, 1);
}

TEST_F(RootTest, CommittedAnimationsAdvanceWithTheFrames) {
    float value = 0;
    // The first update comes before the animation is prepared.
    update();
    root->prepareAnimation(100, tween::LINEAR, tween::EASE_IN);
    root->animate(value, 50);
    root->commitAnimation();
    advanceMillis(40);
    update();
    // Linear over 100 ms towards 50, 40 ms in gives 50 * 40 / 100 = 20.
    EXPECT_FLOAT_EQ(value, 20);
    advanceMillis(100);
    update();
    // Past the duration the value stops at exactly 50.
    EXPECT_EQ(value, 50);
}

}  // namespace
