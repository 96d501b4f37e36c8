#pragma once
// A window onto a larger content view: drag with rubber-band ends and
// momentum, thin scroll bars on the right and bottom edges, the mouse wheel,
// and eased scrolling for code. Content is added to `view`, not to the pane.
#include <cstdint>

#include "Container.h"
#include "ofRectangle.h"
#include "ofVectors.h"

namespace kui {

class ScrollPane;

// The pane's content: drawn clipped to the pane's window, skipping children
// that lie entirely outside it.
class ScrollPaneView : public Container {
public:
    ScrollPaneView(float x, float y, float width, float height) : Container(x, y, width, height) {}

    ScrollPane* pane = nullptr;

    void handleDraw() override;
};

class ScrollPane : public Container {
public:
    static constexpr int kMaxTouches = 20;
    // Room kept along the right and bottom edges for the bars.
    static constexpr float kBarSpace = 15;
    enum TouchState { DraggingContent = 0, DraggingBarX = 1, DraggingBarY = 2, Idle = 3 };

    ScrollPane(float x, float y, float width, float height);
    ~ScrollPane() override;

    float currentScrollX = 0, currentScrollY = 0;
    float minScrollX = 0, minScrollY = 0;
    float maxScrollX = 0, maxScrollY = 0;
    float viewportWidth = 0, viewportHeight = 0;
    int reserveBarSpaceX = 1;
    int reserveBarSpaceY = 1;
    bool canScrollX = true, canScrollY = true;
    ScrollPaneView* view = nullptr;
    float extraRight = 0, extraBottom = 0;
    bool pagingEnabled = false;
    bool autoScrollToBottom = false;
    int touchState = Idle;
    float lastTouchX = 0, lastTouchY = 0;
    bool hasScrollX = false, hasScrollY = false;
    bool stickToBottom = true;
    float scrollAtTouchStartX = 0, scrollAtTouchStartY = 0;
    bool pendingTouch[kMaxTouches] = {};
    ofVec2f pendingTouchStart[kMaxTouches];
    int64_t lastVelocitySampleTime = 0;  // microseconds
    float touchVelocityX = 0, touchVelocityY = 0;  // units per second, in the scroll direction
    float touchStartX = 0, touchStartY = 0;
    bool animating = false;
    bool easingToTarget = false;
    bool kinetic = false;
    int64_t animationStartTime = 0, animationLastTime = 0;  // microseconds
    // Kinetic: units per second. Easing: distance from the start to the target.
    float velocityX = 0, velocityY = 0;
    float targetX = 0, targetY = 0;
    // Number of pages for paging (set by the pane's user).
    int pageCount = 0;

    void update() override;
    void draw() override {}
    void drawBackground() override { Container::drawBackground(); }
    void handleLayout() override;
    void handleDraw() override;
    void touchDown(ofTouchEventArgs& touch) override;
    void touchMoved(ofTouchEventArgs& touch) override;
    void touchMovedOutside(ofTouchEventArgs& touch) override { touchMoved(touch); }
    void touchUp(ofTouchEventArgs& touch) override;
    void touchUpOutside(ofTouchEventArgs& touch) override { touchUp(touch); }
    void touchDoubleTap(ofTouchEventArgs&) override {}
    void touchCanceled(ofTouchEventArgs& touch) override;
    void mouseScroll(ofMouseEventArgs& e) override;
    Container* handleTouchDown(ofTouchEventArgs& touch) override;
    Container* handleTouchMoved(ofTouchEventArgs& touch) override;
    Container* handleTouchUp(ofTouchEventArgs& touch) override;

    virtual void init();
    // Recomputes the scroll range and the content view's size; call after the content changed.
    virtual void commit();
    // In the content view's coordinates: the origin and every visible child.
    virtual ofRectangle getViewBoundingBox();
    virtual void nextPage(int n = 1);
    virtual void prevPage(int n = 1);
    virtual void gotoPage(int page);
    virtual int getPageNum();
    virtual int numPages();
    virtual void updateTouchVelocity(ofTouchEventArgs& touch);

    // Scrolls the least distance that shows r (content coordinates).
    void scrollIntoView(const ofRectangle& r, bool animated);

protected:
    void easeTo(float x, float y);
    void startDrag(ofTouchEventArgs& touch, int state);
    void stopAnimation();
    bool outsideRange() const;
    float clampX(float v) const;
    float clampY(float v) const;
    static bool isTouchId(int id) { return id >= 0 && id < kMaxTouches; }

private:
    void stepEasing(int64_t elapsed);
    void stepKinetic(int64_t step);
    void startKinetic();
    void dragBar(float touchPos, float startPos, float length, float startScroll, float lo, float hi,
                 float& scroll);
};

}  // namespace kui
