/*
 * A tree of views linked by raw, non-owning parent and child pointers, with the Root singleton
 * tracking touch, keyboard and hover responders. Update, layout and draw recurse from a view into
 * its children, and each view draws under a pushed matrix translated by its offset. Touch events
 * and file drops go down the tree last child first, with coordinates shifted into each child's
 * space, and touch handlers return the view that took the touch. Adding, removing, reordering and
 * destruction keep parent links, sibling lists and Root's responder records consistent.
 */
#include "Container.h"

#include <algorithm>
#include <cmath>

#include "ofGraphics.h"
#include "Root.h"
#include "ofLog.h"
#include "ofUtils.h"

namespace kui {

namespace {
// Null when no Root exists; every caller here checks before use.
Root* root() { return Root::INSTANCE; }
}  // namespace

Container::Container(float x, float y, float width, float height) : x(x), y(y), width(width), height(height) {}

// The Root itself skips unregistering; any other view is dropped from Root's responders and from
// Root's queue.
Container::~Container() {
    if (Root* r = root()) {
        if (r != this) {
            r->removeFromResponders(this);
            r->forgetQueued(this);
        }
    }
    // Leave no dangling pointers behind: the parent loses this child, the
    // children lose their parent (they are not deleted).
    if (parent) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        parent = nullptr;
    }
    for (Container* child : children) {
        if (child->parent == this) child->parent = nullptr;
    }
}

bool Container::hasChild(const Container* child) const {
    return std::find(children.begin(), children.end(), child) != children.end();
}

void Container::drawBackground() {
    if (bg.a > 0) {
        ofSetColor(bg);
        ofDrawRectangle(0, 0, width, height);
        ofSetColor(255);
    }
}

void Container::layout() {
    if (layoutHandler) layoutHandler->layout(this);
}

void Container::handleLayout() {
    // Repeats layout while a child's size changed or needsLayout was set again during the pass, up
    // to four passes. A layout still changing after the fourth only logs a warning and clears the
    // flag.
    constexpr int kMaxPasses = 4;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        // Cleared before laying out, so a request made during this pass is seen below and forces
        // another pass.
        needsLayout = false;
        if (layoutHandler) layoutHandler->layout(this);
        else layout();
        onLayout.notify(this);
        bool sizeChanged = false;
        forEachChild([&](Container* child) {
            const float w = child->width, h = child->height;
            child->handleLayout();
            if (child->width != w || child->height != h) sizeChanged = true;
        });
        if (!sizeChanged && !needsLayout) return;
    }
    ofLogWarning() << "[ofxKestrel] Num layout passes seems high, layout possibly unstable. ";
    needsLayout = false;
}

void Container::handleDraw() {
    if (!visible) return;
    ofPushMatrix();
    drawOwnLayers();
    forEachChild([](Container* child) { child->handleDraw(); });
    onDrawAbove.notify(this);
    ofPopMatrix();
}

void Container::drawOwnLayers() {
    // Truncating toward zero keeps edges on whole pixels, e.g. 10.7 draws at 10 and -2.5 at -2.
    if (allowSubpixelTranslations) ofTranslate(x, y);
    else ofTranslate(std::trunc(x), std::trunc(y));
    if (opaque) {
        drawBackground();
        onDrawBackground.notify(this);
    }
    // Pending layout runs after the background but before draw, so draw sees final sizes.
    if (needsLayout) handleLayout();
    draw();
    onDraw.notify(this);
    if (KuiConfig::debugDraw) {
        ofNoFill();
        ofSetColor(255, 0, 0);
        ofDrawRectangle(0, 0, width, height);
        ofFill();
    }
}

void Container::handleUpdate() {
    update();
    onUpdate.notify(this);
    forEachChild([](Container* child) { child->handleUpdate(); });
    if (needsLayout) {
        handleLayout();
        needsLayout = false;
    }
}

template <class Handler>
Container* Container::dispatchToChildren(ofTouchEventArgs& touch, Handler handler) {
    // Handlers may add or remove children, so a copy is walked and each entry is checked to still
    // be a child.
    const std::vector<Container*> snapshot = children;
    // Last child first, matching toFront, which moves a view to the end.
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        Container* child = *it;
        if (!hasChild(child)) continue;
        const float dx = child->x, dy = child->y;
        touch.x -= dx;
        touch.y -= dy;
        Container* hit = (child->*handler)(touch);
        // The offset is undone before the hit check, so the caller's coordinates are restored
        // either way.
        touch.x += dx;
        touch.y += dy;
        if (hit) return hit;
    }
    return nullptr;
}

Container* Container::handleTouchDown(ofTouchEventArgs& touch) {
    // A child's hit wins. Otherwise this view handles the touch unless ignoreEvents is set, and
    // the first touch to arrive claims singleTouchId.
    if (!visible || !hitTest(touch.x, touch.y)) return nullptr;
    if (Container* hit = dispatchToChildren(touch, &Container::handleTouchDown)) return hit;
    if (ignoreEvents) return nullptr;
    if (singleTouchId == -1) singleTouchId = touch.id;
    if (ownsTouch(touch)) {
        touchDown(touch);
        onTouchDown.notify(touch);
    }
    // A view may have claimed the touch with requestFocus meanwhile.
    Root* r = root();
    // The id bounds check guards the fixed-size responder array.
    if (r && touch.id >= 0 && touch.id < Root::kMaxTouches && r->touchResponder[touch.id])
        return r->touchResponder[touch.id];
    return this;
}

Container* Container::handleTouchMoved(ofTouchEventArgs& touch) {
    if (!visible || !hitTest(touch.x, touch.y)) return nullptr;
    if (Container* hit = dispatchToChildren(touch, &Container::handleTouchMoved)) return hit;
    if (ignoreEvents) return nullptr;
    if (ownsTouch(touch)) {
        touchMoved(touch);
        onTouchMoved.notify(touch);
    }
    return this;
}

Container* Container::handleTouchHover(ofTouchEventArgs& touch) {
    if (!visible || !hitTest(touch.x, touch.y)) return nullptr;
    if (Container* hit = dispatchToChildren(touch, &Container::handleTouchHover)) return hit;
    if (ignoreEvents) return nullptr;
    // Hover passes when single-touch mode is off, when no touch is claimed yet, or when it is the
    // claiming touch.
    if (!singleTouch || singleTouchId == -1 || singleTouchId == touch.id) {
        touchHover(touch);
        onTouchHover.notify(touch);
    }
    return this;
}

Container* Container::handleTouchUp(ofTouchEventArgs& touch) {
    if (!visible || !hitTest(touch.x, touch.y)) return nullptr;
    if (Container* hit = dispatchToChildren(touch, &Container::handleTouchUp)) return hit;
    if (ignoreEvents) return nullptr;
    if (ownsTouch(touch)) {
        touchUp(touch);
        onTouchUp.notify(touch);
        // Releasing the claim lets the next touch down become the single touch.
        singleTouchId = -1;
    }
    return this;
}

Container* Container::handleTouchDoubleTap(ofTouchEventArgs& touch) {
    if (!visible || !hitTest(touch.x, touch.y)) return nullptr;
    if (Container* hit = dispatchToChildren(touch, &Container::handleTouchDoubleTap)) return hit;
    if (ignoreEvents) return nullptr;
    if (ownsTouch(touch)) {
        onTouchDoubleTap.notify(touch);
        touchDoubleTap(touch);
    }
    return this;
}

void Container::handleTouchCanceled(ofTouchEventArgs& touch) {
    // Cancel is delivered to this view and to every ancestor in turn, with no hit test and no
    // coordinate change.
    touchCanceled(touch);
    onTouchCanceled.notify(touch);
    if (parent) parent->handleTouchCanceled(touch);
}

bool Container::handleFileDragged(ofDragInfo& drop) {
    // Uses contains rather than hitTest. Children get the drop position in their own coordinates,
    // last child first.
    if (!visible || !contains(drop.position.x, drop.position.y)) return false;
    const std::vector<Container*> snapshot = children;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        Container* child = *it;
        if (!hasChild(child)) continue;
        const float dx = child->x, dy = child->y;
        drop.position.x -= dx;
        drop.position.y -= dy;
        if (child->handleFileDragged(drop)) return true;
        drop.position.x += dx;
        drop.position.y += dy;
    }
    if (ignoreEvents) return false;
    if (fileDragged(drop)) return true;
    // Falls back to the listeners' result when the virtual hook declines.
    return onFileDragged.notify(drop);
}

void Container::handleReloadTextures() {
    reloadTextures();
    forEachChild([](Container* child) { child->handleReloadTextures(); });
}

bool Container::hasFocus() {
    Root* r = root();
    if (!r) return false;
    // True if this view responds to any touch slot, not just one.
    for (Container* responder : r->touchResponder) {
        if (responder == this) return true;
    }
    return false;
}

bool Container::hasFocus(ofTouchEventArgs& touch) {
    Root* r = root();
    return r && touch.id >= 0 && touch.id < Root::kMaxTouches && r->touchResponder[touch.id] == this;
}

bool Container::requestFocus(ofTouchEventArgs& touch) {
    Root* r = root();
    return r && r->becomeTouchResponder(this, touch);
}

bool Container::hasKeyboardFocus() {
    Root* r = root();
    return r && r->keyboardResponder == this;
}

bool Container::requestKeyboardFocus() {
    Root* r = root();
    return r && r->becomeKeyboardResponder(this);
}

ofVec2f Container::getGlobalPosition() const {
    ofVec2f position(0, 0);
    // Sums offsets up to and including the top view, e.g. a view at (10, 5) inside a parent at
    // (100, 50) under a root at (0, 0) gives (110, 55).
    for (const Container* view = this; view; view = view->parent) {
        position.x += view->x;
        position.y += view->y;
    }
    return position;
}

ofRectangle Container::getGlobalBounds() {
    const ofVec2f p = getGlobalPosition();
    return ofRectangle(p.x, p.y, width, height);
}

ofRectangle Container::getChildBounds() const {
    // The union starts from an empty rectangle at the origin, so the origin is always inside. For
    // example, one visible child at (20, 30) sized 10 by 10 gives (0, 0, 30, 40). Invisible
    // children are left out.
    ofRectangle bounds(0, 0, 0, 0);
    bool any = false;
    for (const Container* child : children) {
        if (!child->visible) continue;
        bounds = bounds.getUnion(child->getBounds());
        any = true;
    }
    return any ? bounds : ofRectangle(0, 0, 0, 0);
}

void Container::setBounds(float nx, float ny, float nw, float nh) {
    if (nx == x && ny == y && nw == width && nh == height) return;
    x = nx;
    y = ny;
    width = nw;
    height = nh;
    handleLayout();
}

void Container::add(Container* child, int index) {
    if (!child || child == this) return;
    // Reparenting detaches from the old parent first, which also clears the child's responder
    // status.
    if (child->parent) child->remove();
    const int count = static_cast<int>(children.size());
    // An index of -1 or past the end appends, and other negatives insert at the front. With three
    // children, 7 becomes 3 and -5 becomes 0.
    if (index == -1 || index > count) index = count;
    else if (index < 0) index = 0;
    children.insert(children.begin() + index, child);
    child->parent = this;
    child->afterAdd(this);
    child->onAfterAdd.notify(this);
}

void Container::detach(Container* child) {
    // Responder status is cleared even when the view is not this container's child.
    if (Root* r = root()) r->removeFromResponders(child);
    if (child->parent != this || !hasChild(child)) return;
    children.erase(std::find(children.begin(), children.end(), child));
    child->parent = nullptr;
    child->onAfterRemove.notify(this);
    child->afterRemove(this);
}

void Container::remove() {
    if (parent) {
        parent->detach(this);
    } else if (Root* r = root()) {
        r->removeFromResponders(this);
    }
}

void Container::remove(Container* child) {
    if (child) detach(child);
}

void Container::toFront() {
    if (!parent || !parent->hasChild(this)) return;
    auto& siblings = parent->children;
    // Moving to the end makes this the first view that touches reach. It also loses responder
    // status, and its add hooks run again as if newly added.
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    if (Root* r = root()) r->removeFromResponders(this);
    siblings.push_back(this);
    afterAdd(parent);
    onAfterAdd.notify(parent);
}

void Container::toBack() {
    if (!parent || !parent->hasChild(this)) return;
    auto& siblings = parent->children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    if (Root* r = root()) r->removeFromResponders(this);
    siblings.insert(siblings.begin(), this);
    afterAdd(parent);
    onAfterAdd.notify(parent);
}

Container* Container::findChildAt(float px, float py, bool onlyVisible, bool mustAcceptTouches) {
    if (!contains(px, py) || (onlyVisible && !visible)) return nullptr;
    Container* found = nullptr;
    for (Container* child : children) {
        // Later children overwrite earlier hits, so the last matching child wins; coordinates are
        // passed in each child's space.
        if (Container* hit = child->findChildAt(px - child->x, py - child->y, onlyVisible, mustAcceptTouches))
            found = hit;
    }
    if (found) return found;
    // A view that ignores events can still yield its children, but not itself when touches must be
    // accepted.
    if (mustAcceptTouches && ignoreEvents) return nullptr;
    return this;
}

bool Container::isVisibleOnScreen(float border) {
    Container* top = this;
    float gx = 0, gy = 0;
    for (Container* view = this; view; view = view->parent) {
        if (!view->visible) return false;
        top = view;
        // The top view's own offset is left out, so the position is relative to Root's origin. The
        // view counts only if the chain ends at Root and every view on it is visible.
        if (view->parent) {
            gx += view->x;
            gy += view->y;
        }
    }
    Root* r = root();
    if (!r || top != r) return false;
    // The border enlarges the view on all sides, e.g. a border of 10 turns 50 by 20 into 70 by 40
    // before testing against Root's area.
    const ofRectangle area(gx - border, gy - border, width + 2 * border, height + 2 * border);
    return area.intersects(ofRectangle(0, 0, r->width, r->height));
}

bool Container::isMouseOver() {
    Root* r = root();
    return r && r->hoveredContainers.count(this) > 0;
}

std::string Container::toString() {
    return "Container[ name=" + name + ", x=" + ofToString(x, 0) + ", y=" + ofToString(y, 0) +
           ", w=" + ofToString(width, 0) + ", h=" + ofToString(height, 0) + "]";
}

ofRectangle L::boundingBox() const {
    // Unlike getChildBounds, this starts from the first element's bounds, so the origin is not
    // forced in and invisible elements count.
    if (empty()) return ofRectangle(0, 0, 0, 0);
    ofRectangle box = front()->getBounds();
    for (size_t i = 1; i < size(); ++i) box = box.getUnion((*this)[i]->getBounds());
    return box;
}

L L::filterVisible() const {
    L visibleViews;
    for (Container* view : *this) {
        if (view->visible) visibleViews.push_back(view);
    }
    return visibleViews;
}

}  // namespace kui
