/*
 * Scrolling container: the pane owns one content view, created in init and freed in the
 * destructor, and each update moves that view to minus the current scroll on each scrollable axis.
 * commit, run after layout, measures the visible children to set the viewport, the scroll range
 * and the view's size. Touches move a state machine from Idle into dragging the content or a bar,
 * and can take over a touch a child holds once it travels far enough. On release the pane eases
 * back into range, glides with decaying momentum or snaps to a page, and update steps those
 * animations only while no drag is running. Scroll bars are drawn over the content, whose own
 * drawing is clipped and culled.
 */
#include "ScrollPane.h"

#include <algorithm>
#include <cmath>

#include "Helpers.h"
#include "KuiConfig.h"
#include "Root.h"
#include "ofGraphics.h"
#include "ofInput.h"
#include "ofMath.h"
#include "ofTime.h"

namespace kui {

namespace {
// Distances in toolkit units: how far a touch held by a child must travel along a scrollable axis
// before the pane takes it, and the width of the strip along the right or bottom edge that grabs a
// bar.
constexpr float kTakeOverDistance = 20;
constexpr float kBarGrabZone = 17;
// Release speeds in units per second, as updateTouchVelocity measures them: above kKineticFast a
// fling glides even from overshoot, above kKineticSlow only when within range, and below
// kPagingVelocity a paged release stays on the nearest page.
constexpr float kKineticFast = 50;
constexpr float kKineticSlow = 30;
constexpr float kPagingVelocity = 5;

int64_t nowMicros() { return static_cast<int64_t>(ofGetElapsedTimeMicros()); }

float signOf(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

// Halves go away from zero: 2.5 gives 3, -2.5 gives -3.
float roundHalfAway(float p) { return p >= 0 ? std::floor(p + 0.5f) : std::ceil(p - 0.5f); }

// Length of a bar's thumb for a track of `length` and a scroll range of `range`.
float thumbLength(float length, float range) { return ofClamp(length * length / range, 10, length * 0.5f); }
}  // namespace

// ---- content view ------------------------------------------------------------

void ScrollPaneView::handleDraw() {
    if (!visible) return;
    const float paneWidth = pane ? pane->width : width;
    const float paneHeight = pane ? pane->height : height;
    const float windowWidth = pane ? pane->viewportWidth : width;
    const float windowHeight = pane ? pane->viewportHeight : height;
    // The clip is the pane's window in the view's own coordinates (the view sits at minus the
    // scroll), cut down to the view's size.
    const ofRectangle clip =
        Helpers::intersectScissor(ofRectangle(-x, -y, windowWidth, windowHeight), ofRectangle(0, 0, width, height));
    Helpers::pushScissor(this, clip);

    ofPushMatrix();
    drawOwnLayers();
    const float vx = x, vy = y;
    // Children are culled against the pane's full size shifted by the scroll, not against the
    // viewport; alwaysDraw children skip the test.
    forEachChild([&](Container* child) {
        const bool overlaps = child->x + child->width >= -vx && child->x <= paneWidth - vx &&
                              child->y + child->height >= -vy && child->y <= paneHeight - vy;
        if (overlaps || child->alwaysDraw) child->handleDraw();
    });
    onDrawAbove.notify(this);
    ofPopMatrix();

    Helpers::popScissor();
}

// ---- pane --------------------------------------------------------------------

ScrollPane::ScrollPane(float x, float y, float width, float height) : Container(x, y, width, height) {
    ScrollPane::init();
}

ScrollPane::~ScrollPane() {
    // The pane owns the view from init on, so it is detached from the pane and then freed.
    if (view) {
        view->remove();
        delete view;
        view = nullptr;
    }
}

void ScrollPane::init() {
    ignoreEvents = false;
    singleTouch = true;
    for (bool& pending : pendingTouch) pending = false;
    view = new ScrollPaneView(0, 0, width, height);
    view->pane = this;
    view->focusTransferable = false;
    // handleTouchDown treats a hit on this view the same as a hit on empty space, which starts a
    // content drag.
    view->ignoreEvents = true;
    view->name = "scroll-view";
    add(view);
}

ofRectangle ScrollPane::getViewBoundingBox() {
    bool any = false;
    // Starting from the zero rectangle at the origin, the union always includes (0, 0); with no
    // visible child the result is that zero rectangle.
    ofRectangle box(0, 0, 0, 0);
    for (Container* child : view->children) {
        if (!child->visible) continue;
        box = box.getUnion(child->getBounds());
        any = true;
    }
    return any ? box : ofRectangle(0, 0, 0, 0);
}

float ScrollPane::clampX(float v) const { return ofClamp(v, minScrollX, maxScrollX); }
float ScrollPane::clampY(float v) const { return ofClamp(v, minScrollY, maxScrollY); }

bool ScrollPane::outsideRange() const {
    return currentScrollX < minScrollX || currentScrollX > maxScrollX || currentScrollY < minScrollY ||
           currentScrollY > maxScrollY;
}

void ScrollPane::commit() {
    // The view is laid out first because the range comes from its children's bounds.
    view->handleLayout();
    const ofRectangle b = getViewBoundingBox();

    // Bar space is taken first, so the range is measured against the narrower viewport even when
    // the space is handed back below.
    viewportWidth = canScrollY ? width - kBarSpace : width;
    viewportHeight = canScrollX ? height - kBarSpace : height;

    // Example: content spanning y 0 to 1000 in a 400-high viewport gives minScrollY 0 and
    // maxScrollY 600; content starting at y -50 lets the scroll reach -50.
    minScrollX = std::min(0.0f, b.x);
    minScrollY = std::min(0.0f, b.y);
    maxScrollX = std::max(0.0f, b.x + b.width + extraRight - viewportWidth);
    maxScrollY = std::max(0.0f, b.y + b.height + extraBottom - viewportHeight);

    hasScrollX = minScrollX != 0 || maxScrollX != 0;
    hasScrollY = minScrollY != 0 || maxScrollY != 0;

    // Give the bar's room back when it is not needed; the range stays.
    if (!canScrollY || (!hasScrollY && reserveBarSpaceY == 0)) viewportWidth = width;
    if (!canScrollX || (!hasScrollX && reserveBarSpaceX == 0)) viewportHeight = height;

    // The view's far edge lines up with the viewport's at maximum scroll; its width grows only
    // when horizontal scrolling is on.
    view->width = std::max(0.0f, canScrollX ? viewportWidth + maxScrollX : viewportWidth);
    view->height = viewportHeight + maxScrollY;

    // During a drag the scroll is left alone; otherwise a pinned pane follows new content to the
    // bottom, and a range that shrank under the current offset eases it back inside.
    if (stickToBottom && autoScrollToBottom && touchState == Idle) {
        easeTo(clampX(currentScrollX), maxScrollY);
    } else if (outsideRange()) {
        easeTo(clampX(currentScrollX), clampY(currentScrollY));
    }
}

void ScrollPane::handleLayout() {
    Container::handleLayout();
    commit();
}

void ScrollPane::easeTo(float tx, float ty) {
    targetX = tx;
    targetY = ty;
    // velocity here holds the starting offset from the target, not a speed; stepEasing decays it
    // to zero, and clearing kinetic makes update take the easing branch.
    velocityX = tx - currentScrollX;
    velocityY = ty - currentScrollY;
    animationStartTime = animationLastTime = nowMicros();
    kinetic = false;
    animating = true;
    easingToTarget = true;
}

void ScrollPane::stopAnimation() {
    kinetic = false;
    animating = false;
    easingToTarget = false;
}

void ScrollPane::startKinetic() {
    velocityX = touchVelocityX;
    velocityY = touchVelocityY;
    animationStartTime = animationLastTime = nowMicros();
    animating = true;
    kinetic = true;
    easingToTarget = false;
}

void ScrollPane::update() {
    // A running drag freezes any animation where it is; the view is still repositioned on every
    // call, which is how drags and direct scroll changes reach the screen.
    if (animating && touchState == Idle) {
        const int64_t now = nowMicros();
        const int64_t elapsed = now - animationStartTime;
        const int64_t step = now - animationLastTime;
        animationLastTime = now;
        if (easingToTarget) stepEasing(elapsed);
        else if (kinetic) stepKinetic(step);
        else animating = false;
    }
    if (canScrollX) view->x = -currentScrollX;
    if (canScrollY) view->y = -currentScrollY;
}

void ScrollPane::stepEasing(int64_t elapsed) {
    // t and duration are in milliseconds. Example: easing from 0 to 100 over 300 ms gives f = e^-1
    // at 50 ms, so the scroll is near 63; at 300 ms f is about 0.0025, and the first step past the
    // duration snaps to the target.
    const double t = double(elapsed) / 1000.0;
    const double duration = std::max(1, KuiConfig::scrollToBaseDuration);
    if (t > duration) {
        currentScrollX = targetX;
        currentScrollY = targetY;
        animating = false;
        easingToTarget = false;
        return;
    }
    const double f = std::exp(-6.0 * t / duration);
    currentScrollX = float(targetX - velocityX * f);
    currentScrollY = float(targetY - velocityY * f);
}

void ScrollPane::stepKinetic(int64_t step) {
    // dt is the time since the previous step, in seconds.
    const float dt = float(step) / 1e6f;
    const float decrease = float(KuiConfig::scrollVelocityDecrease);
    // Inside the range velocity falls by decrease per second; past an end the braking is
    // multiplied by the distance to the nearer bound, so 30 units of overshoot brakes thirty times
    // harder. A velocity that would cross zero stops at zero.
    auto brake = [&](float p, float lo, float hi, float v) {
        float k;
        if (lo < p && p < hi) k = 1;
        else k = std::min(std::fabs(p - lo), std::fabs(p - hi));
        float next = v - k * signOf(v) * decrease * dt;
        if (signOf(next) != signOf(v) || next == 0) next = 0;
        return next;
    };
    const float vx = brake(currentScrollX, minScrollX, maxScrollX, velocityX);
    const float vy = brake(currentScrollY, minScrollY, maxScrollY, velocityY);
    if (canScrollX) {
        velocityX = vx;
        currentScrollX += dt * vx;
    }
    if (canScrollY) {
        velocityY = vy;
        currentScrollY += dt * vy;
    }
    // The glide ends only when every scrollable axis has stopped; an overshoot then eases back,
    // and coming to rest below the bottom pins the pane to it.
    if ((canScrollX && vx != 0) || (canScrollY && vy != 0)) return;

    velocityX = velocityY = 0;
    animating = false;
    kinetic = false;
    if (outsideRange()) {
        if (currentScrollY > maxScrollY) stickToBottom = true;
        easeTo(clampX(currentScrollX), clampY(currentScrollY));
    }
}

// ---- touches -----------------------------------------------------------------

void ScrollPane::startDrag(ofTouchEventArgs& touch, int state) {
    touchState = state;
    // lastTouch is set before sampling, so the first sample has no distance and only stamps the
    // sample time. Any animation stops, and focus transfer is refused until touchUp or
    // touchCanceled gives it back.
    lastTouchX = touchStartX = touch.x;
    lastTouchY = touchStartY = touch.y;
    scrollAtTouchStartX = currentScrollX;
    scrollAtTouchStartY = currentScrollY;
    touchVelocityX = touchVelocityY = 0;
    stopAnimation();
    focusTransferable = false;
    singleTouchId = touch.id;
    updateTouchVelocity(touch);
}

Container* ScrollPane::handleTouchDown(ofTouchEventArgs& touch) {
    if (!visible) {
        if (isTouchId(touch.id)) pendingTouch[touch.id] = false;
        return nullptr;
    }
    // While a drag runs only its own touch id is claimed; other touches go to the children.
    if (touchState != Idle) {
        if (touch.id == singleTouchId) return this;
        return Container::handleTouchDown(touch);
    }
    if (!contains(touch.x, touch.y) || !ofGetMousePressed(0)) return Container::handleTouchDown(touch);

    // A fast momentum run is caught: the content is grabbed, no child sees the touch.
    const float speed = std::sqrt(velocityX * velocityX + velocityY * velocityY);
    // Speed is in units per second, so a glide faster than 100 units per second is caught.
    if (animating && kinetic && speed / 1000 >= 0.1f) {
        startDrag(touch, DraggingContent);
        return this;
    }

    const bool onBarY = canScrollY && hasScrollY && touch.x > width - kBarGrabZone;
    const bool onBarX = canScrollX && hasScrollX && touch.y > height - kBarGrabZone;
    if (onBarY || onBarX) {
        // A bar drag starts only if focus is granted; touchMoved runs at once so a press off the
        // thumb moves the thumb under it.
        if (requestFocus(touch)) {
            startDrag(touch, onBarY ? DraggingBarY : DraggingBarX);
            touchMoved(touch);
            return this;
        }
    }

    Container* hit = Container::handleTouchDown(touch);
    if (hit == nullptr || hit == this || hit == view) {
        if (touchState == Idle) startDrag(touch, DraggingContent);
        return this;
    }
    // A child keeps this touch, but its start is recorded so handleTouchMoved can take it over
    // later.
    if (isTouchId(touch.id)) {
        pendingTouch[touch.id] = true;
        pendingTouchStart[touch.id] = ofVec2f(touch.x, touch.y);
    }
    return hit;
}

void ScrollPane::touchDown(ofTouchEventArgs& touch) {
    if (touchState == Idle) startDrag(touch, DraggingContent);
}

Container* ScrollPane::handleTouchMoved(ofTouchEventArgs& touch) {
    if (touchState == Idle) {
        // A child's touch is taken once it moves past kTakeOverDistance on a scrollable axis and
        // Root makes the pane its responder; the drag measures from here, so the content does not
        // jump by the distance already travelled.
        if (isTouchId(touch.id) && pendingTouch[touch.id]) {
            const ofVec2f start = pendingTouchStart[touch.id];
            const bool farX = canScrollX && std::fabs(touch.x - start.x) > kTakeOverDistance;
            const bool farY = canScrollY && std::fabs(touch.y - start.y) > kTakeOverDistance;
            Root* root = Root::INSTANCE;
            if ((farX || farY) && root && root->becomeTouchResponder(this, touch)) {
                startDrag(touch, DraggingContent);
                pendingTouch[touch.id] = false;
                return this;
            }
        }
        return Container::handleTouchMoved(touch);
    }
    if (touch.id == singleTouchId) {
        touchMoved(touch);
        onTouchMoved.notify(touch);
        return this;
    }
    return Container::handleTouchMoved(touch);
}

void ScrollPane::dragBar(float touchPos, float startPos, float length, float startScroll, float lo, float hi,
                         float& scroll) {
    // Pressing on the thumb drags it relatively; pressing elsewhere on the track puts the thumb's
    // centre under the finger. Example: length 400 and range 600 give a thumb of 200 (400·400/600,
    // clamped to half the track), centres from 102 to 298; a relative drag of 98 maps over 196 to
    // a scroll change of 300.
    const float range = hi - lo;
    if (range <= 0) return;
    const float thumb = thumbLength(length, range);
    const float trackLo = 2 + thumb / 2, trackHi = length - 2 - thumb / 2;
    const float centre = ofMap(startScroll, lo, hi, trackLo, trackHi);
    if (std::fabs(startPos - centre) <= thumb / 2) {
        scroll = ofClamp(startScroll + ofMap(touchPos - startPos, 0, length - 4 - thumb, 0, range), lo, hi);
    } else {
        scroll = ofClamp(ofMap(touchPos, trackLo, trackHi, lo, hi), lo, hi);
    }
}

void ScrollPane::touchMoved(ofTouchEventArgs& touch) {
    switch (touchState) {
        case DraggingContent: {
            // Content follows the finger: moving the finger up by 10 raises the scroll by 10.
            float nx = scrollAtTouchStartX - touch.x + touchStartX;
            float ny = scrollAtTouchStartY - touch.y + touchStartY;
            // Rubber band: past an end only a third of the excess shows.
            if (nx > maxScrollX) nx = (nx + 2 * maxScrollX) / 3;
            else if (nx < minScrollX) nx = (nx + 2 * minScrollX) / 3;
            // Example: with maxScrollY 600 a raw 690 shows as 630.
            if (ny > maxScrollY) ny = (ny + 2 * maxScrollY) / 3;
            else if (ny < minScrollY) ny = (ny + 2 * minScrollY) / 3;
            if (canScrollX) currentScrollX = nx;
            if (canScrollY) currentScrollY = ny;
            // Sampled before lastTouch changes, since the sample measures from the previous event.
            updateTouchVelocity(touch);
            lastTouchX = touch.x;
            lastTouchY = touch.y;
            break;
        }
        case DraggingBarY:
            dragBar(touch.y, touchStartY, height, scrollAtTouchStartY, minScrollY, maxScrollY, currentScrollY);
            break;
        case DraggingBarX:
            dragBar(touch.x, touchStartX, width, scrollAtTouchStartX, minScrollX, maxScrollX, currentScrollX);
            break;
        default: break;
    }
}

Container* ScrollPane::handleTouchUp(ofTouchEventArgs& touch) {
    // Pending state is cleared for any release, so a later touch reusing the id cannot be taken
    // over.
    if (isTouchId(touch.id)) pendingTouch[touch.id] = false;
    if (touch.id == singleTouchId && touchState != Idle) {
        touchUp(touch);
        onTouchUp.notify(touch);
        singleTouchId = -1;
        touchState = Idle;
        return this;
    }
    return Container::handleTouchUp(touch);
}

void ScrollPane::touchUp(ofTouchEventArgs& touch) {
    if (touchState == DraggingContent) {
        updateTouchVelocity(touch);
        // Releasing a drag unpins the bottom; only a release or a glide ending below it pins it
        // again.
        stickToBottom = false;
        if (pagingEnabled) {
            // Example: width 320 and scroll 400 give p 1.25; a slow release rounds to page 1,
            // while a fast one with positive velocity adds half a page, 1.75, and rounds to 2. The
            // page is clamped to the last one.
            const float p = width > 0 ? currentScrollX / width : 0;
            const float v = touchVelocityX;
            const float r = std::fabs(v) < kPagingVelocity ? p : p + 0.5f * signOf(v);
            const float page = ofClamp(roundHalfAway(r), 0, float(std::max(0, pageCount - 1)));
            easeTo(float(int(page)) * width, currentScrollY);
        } else if ((canScrollX && std::fabs(touchVelocityX) > kKineticFast) ||
                   (canScrollY && std::fabs(touchVelocityY) > kKineticFast)) {
            // Order matters: a fast fling glides even from overshoot, where stepKinetic's braking
            // pulls it back, while a slower release past an end springs back before a medium fling
            // is tried.
            startKinetic();
        } else if (outsideRange()) {
            stickToBottom = currentScrollY > maxScrollY;
            easeTo(clampX(currentScrollX), clampY(currentScrollY));
        } else if ((canScrollX && std::fabs(touchVelocityX) > kKineticSlow) ||
                   (canScrollY && std::fabs(touchVelocityY) > kKineticSlow)) {
            startKinetic();
        }
    }
    touchState = Idle;
    if (isTouchId(touch.id)) pendingTouch[touch.id] = false;
    focusTransferable = true;
}

void ScrollPane::touchCanceled(ofTouchEventArgs& touch) {
    touchState = Idle;
    if (isTouchId(touch.id)) pendingTouch[touch.id] = false;
    focusTransferable = true;
}

void ScrollPane::updateTouchVelocity(ofTouchEventArgs& touch) {
    const int64_t now = nowMicros();
    const int64_t delta = now - lastVelocitySampleTime;
    lastVelocitySampleTime = now;
    // Two events at the same instant carry no speed.
    if (delta <= 0) return;
    const float dx = lastTouchX - touch.x;
    const float dy = lastTouchY - touch.y;
    const float instantX = float(double(dx) * 1e6 / double(delta));
    const float instantY = float(double(dy) * 1e6 / double(delta));
    const float w = double(delta) / 100000.0 > 0.99 ? 1.0f : float(0.01 + double(delta) / 100000.0);
    touchVelocityX = touchVelocityX * (1 - w) + instantX * w;
    touchVelocityY = touchVelocityY * (1 - w) + instantY * w;
}

void ScrollPane::mouseScroll(ofMouseEventArgs& e) {
    if (canScrollX) {
        // Wheel scrolling clamps at the ends and moves the view at once rather than waiting for
        // update.
        currentScrollX = clampX(currentScrollX - e.scrollX);
        view->x = -currentScrollX;
    }
    if (canScrollY) {
        currentScrollY = clampY(currentScrollY - e.scrollY);
        view->y = -currentScrollY;
    }
}

// ---- programmatic scrolling ----------------------------------------------------

void ScrollPane::scrollIntoView(const ofRectangle& r, bool animated) {
    // Each side with a bar loses 8 units. A rectangle past the bottom or right gets that edge
    // aligned; otherwise the scroll only drops to the rectangle's start. Example: visible y 100 to
    // 400 and a rectangle at 450 with height 50 give ny 200.
    const ofRectangle v(currentScrollX, currentScrollY, hasScrollX ? width - 8 : width,
                        hasScrollY ? height - 8 : height);
    float ny;
    if (r.y + r.height > v.y + v.height) ny = v.y + (r.y + r.height) - (v.y + v.height);
    else ny = std::min(r.y, v.y);
    float nx;
    if (r.x + r.width > v.x + v.width) nx = v.x + (r.x + r.width) - (v.x + v.width);
    else nx = std::min(r.x, v.x);
    nx = clampX(nx);
    ny = clampY(ny);
    if (animated) {
        easeTo(nx, ny);
    } else {
        // Without animation the new offset reaches the view at the next update.
        currentScrollX = nx;
        currentScrollY = ny;
        animating = false;
        easingToTarget = false;
    }
}

void ScrollPane::gotoPage(int page) {
    const int count = numPages();
    // With fewer than two pages the target is always page 0.
    page = count < 2 ? 0 : std::clamp(page, 0, count - 1);
    easeTo(float(page) * width, currentScrollY);
}

void ScrollPane::nextPage(int n) { gotoPage(getPageNum() + n); }

void ScrollPane::prevPage(int n) { gotoPage(getPageNum() - n); }

int ScrollPane::getPageNum() {
    if (!(width > 0)) return 0;
    // While easing, the target counts, so repeated nextPage calls advance from the destination
    // rather than the current position.
    const float s = (animating && easingToTarget) ? targetX : currentScrollX;
    // Taking off just under a half before rounding acts as floor: 1.0 and 1.99 both give 1, while
    // a scroll a millionth of a page short of an edge already counts as the next page.
    const float p = s / width - 0.499999f;
    return int(roundHalfAway(p));
}

int ScrollPane::numPages() { return pageCount; }

// ---- drawing -----------------------------------------------------------------

void ScrollPane::handleDraw() {
    // Bars are drawn after the content so they sit over it, in the parent's coordinates offset by
    // x and y.
    Container::handleDraw();
    if (!visible) return;
    if (canScrollY && minScrollY != maxScrollY) {
        const float thumb = thumbLength(height, maxScrollY - minScrollY);
        // The thumb runs from 2 to height - 2 - thumb as the scroll goes from min to max, the same
        // track dragBar maps touches onto.
        const float t = ofMap(currentScrollY, minScrollY, maxScrollY, 2, height - 2 - thumb);
        ofDrawLine(x + width - 6, y + 2, x + width - 6, y + height - 2);
        ofDrawRectangle(x + width - 8, y + t, 5, thumb);
    }
    if (canScrollX && minScrollX != maxScrollX) {
        const float thumb = thumbLength(width, maxScrollX - minScrollX);
        const float t = ofMap(currentScrollX, minScrollX, maxScrollX, 2, width - 2 - thumb);
        ofDrawLine(x + 2, y + height - 6, x + width - 2, y + height - 6);
        ofDrawRectangle(x + t, y + height - 8, thumb, 5);
    }
}

}  // namespace kui
