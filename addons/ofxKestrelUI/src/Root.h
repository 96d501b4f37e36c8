#pragma once
// The single root of the view tree and the toolkit's bridge to the window:
// converts window pixels to toolkit units, routes input into the tree (before
// the application sees it), keeps the touch and keyboard responders, hover and
// cursor, one popup at a time, deferred removal, and draws the tree on top.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Container.h"
#include "Tweener.h"

namespace kui {

class Root : public Container {
public:
    static inline Root* INSTANCE = nullptr;
    static constexpr int kMaxTouches = 20;

    Root();
    ~Root() override;

    Container* touchResponder[kMaxTouches] = {};
    // Counts the ends (up or cancel) of each touch id; a touch-down compares
    // it across its dispatch to notice a release that arrived meanwhile.
    unsigned touchEnds[kMaxTouches] = {};
    Container* keyboardResponder = nullptr;
    std::set<Container*> hoveredContainers;
    Container* popupMenu = nullptr;
    bool manageCursor = true;
    tween::TweenerParam animationParam;
    tween::Tweener tweener;
    int pendingLayoutPasses = 1;
    uint64_t lastMousePressTime = 0;  // microseconds
    Cursor appliedCursor;
    std::vector<Container*> removeAndDeleteQueue;
    std::vector<Container*> removeQueue;
    std::vector<Container*> deleteQueue;

    void handleDraw() override;
    void handleUpdate() override;
    // These take touches in window pixels.
    Container* handleTouchDown(ofTouchEventArgs& touch) override;
    Container* handleTouchMoved(ofTouchEventArgs& touch) override;
    Container* handleTouchHover(ofTouchEventArgs& touch) override;
    Container* handleTouchUp(ofTouchEventArgs& touch) override;
    Container* handleTouchDoubleTap(ofTouchEventArgs& touch) override;
    void reloadTextures() override;

    virtual void init();
    virtual Container* handleTouchCancelled(ofTouchEventArgs& touch);
    virtual Container* handleKeyPressed(ofKeyEventArgs& key);
    virtual Container* handleKeyReleased(ofKeyEventArgs& key);
    virtual Container* handleMouseMoved(float x, float y);
    virtual Container* handleMouseDragged(float x, float y, int button);
    virtual Container* handleMousePressed(float x, float y, int button);
    virtual Container* handleMouseReleased(float x, float y, int button);
    virtual void showPopupMenu(Container* popup, Container* ref, ofVec2f pos, HorizontalAlign halign,
                               VerticalAlign valign);
    virtual void showPopupMenu(Container* popup, Container* ref, float x, float y, HorizontalAlign halign,
                               VerticalAlign valign);
    virtual void removePopup(Container* popup);
    virtual bool becomeTouchResponder(Container* view, ofTouchEventArgs& touch);
    virtual bool becomeKeyboardResponder(Container* view);
    virtual void safeRemoveAndDelete(Container* view);
    virtual void safeDelete(Container* view);
    virtual void safeRemove(Container* view);
    virtual void removeFromResponders(Container* view);
    virtual void prepareAnimation(int duration, int transition, int equation);
    virtual void animate(float& value, float target);
    virtual void commitAnimation();
    // Runs the callable at the start of the next update.
    virtual void runOnUiThread(std::function<void()> function);
    // 0 goes back to the display's own scaling.
    virtual void setDisplayScaling(float scale);
    virtual bool getKeyPressed(int key);

    virtual void of_setup(ofEventArgs&);
    virtual void of_update(ofEventArgs&);
    virtual void of_draw(ofEventArgs&);
    virtual void of_exit(ofEventArgs&) {}
    virtual void of_windowResized(ofResizeEventArgs& size);
    virtual bool of_keyPressed(ofKeyEventArgs& key);
    virtual bool of_keyReleased(ofKeyEventArgs& key);
    virtual bool of_mouseMoved(ofMouseEventArgs& mouse);
    virtual bool of_mouseDragged(ofMouseEventArgs& mouse);
    virtual bool of_mousePressed(ofMouseEventArgs& mouse);
    virtual bool of_mouseReleased(ofMouseEventArgs& mouse);
    virtual bool of_mouseScrolled(ofMouseEventArgs& mouse);
    virtual bool of_touchDown(ofTouchEventArgs& touch);
    virtual bool of_touchUp(ofTouchEventArgs& touch);
    virtual bool of_touchMoved(ofTouchEventArgs& touch);
    virtual bool of_touchDoubleTap(ofTouchEventArgs& touch);
    virtual bool of_touchCancelled(ofTouchEventArgs& touch);
    virtual void of_messageEvent(ofMessage&) {}
    virtual bool of_fileDragEvent(ofDragInfo& drop);

    // Removes the queued views, and deletes those queued for deletion.
    void handleRemovals();
    // Drops a view from every removal queue (a view being destroyed).
    void forgetQueued(Container* view);

    static ofRectangle convertNativeToKui(const ofRectangle& r);
    static ofVec3f convertNativeToKui(const ofVec3f& p);
    static ofVec3f convertKuiToNative(const ofVec3f& p);

protected:
    // Hands the window the cursor; only called when it changes.
    virtual void applyCursor(const Cursor& cursor);

private:
    void registerListeners(bool add);
    static bool isTouchId(int id) { return id >= 0 && id < kMaxTouches; }
    static ofTouchEventArgs scaled(const ofTouchEventArgs& touch);
    static ofTouchEventArgs mouseTouch(float x, float y);
    Container* keepResponderMovingOutside(ofTouchEventArgs& scaledTouch, int id, Container* answer);
    // Re-runs hover or drag at the current mouse position after a key.
    void refreshPointer();
    void forgetSubtree(Container* view);
    void drainQueue(std::vector<Container*>& queue, bool deleteViews);
    void updateSize();
    void updateHoverAndCursor();
    void drawInspector();
    Container* deliverScroll(Container* view, ofMouseEventArgs& mouse);

    std::vector<Container*> removalsInProgress;
    bool handlingRemovals = false;
    std::vector<std::function<void()>> uiThreadQueue;
};

}  // namespace kui
