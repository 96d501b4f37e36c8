/*
 * Drives the view tree from the platform's window, mouse, key, touch and frame events. Pointer
 * coordinates are divided by the scale factor. A responder table indexed by touch id keeps the
 * view that took a press receiving its moves and release, even outside its bounds. Keys go to the
 * keyboard responder, or else to a hovered view that asks for them. Each frame runs queued
 * UI-thread functions, resizes, steps tweens, updates hover and cursor and updates the tree; the
 * deferred remove and delete queues are drained only after the update and draw passes. INSTANCE
 * points at the most recently constructed root.
 */
#include "Root.h"

#include <GLFW/glfw3.h>
#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <typeinfo>

#include "KuiMessages.h"
#include "ScrollPane.h"
#include "kui.h"
#include "ofAppRunner.h"
#include "ofGraphics.h"
#include "ofInput.h"
#include "ofLog.h"
#include "ofMath.h"
#include "ofTime.h"
#include "ofUtils.h"

namespace kui {

namespace {
constexpr int kKeyEsc = 27;
constexpr int kModifierCommand = 16;
constexpr int kModifierOption = 4;
constexpr int kKeycodeD = 68;
constexpr int kKeycodeF = 70;
constexpr int kKeycodeI = 73;
constexpr int kKeycodeL = 76;
// Presses at most this many microseconds apart (about 0.23 s) count as a double click.
constexpr uint64_t kDoubleClickMicros = 229999;

// Either Enter key, by keycode, or the platform's return key value counts.
bool isReturnKey(const ofKeyEventArgs& key) {
    return key.keycode == GLFW_KEY_ENTER || key.keycode == GLFW_KEY_KP_ENTER || key.key == OF_KEY_RETURN;
}

// Demangles the view's dynamic type for the inspector, falling back to the mangled name. The
// buffer the demangler allocates is freed.
std::string typeName(const Container* view) {
    const char* mangled = typeid(*view).name();
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && readable) ? readable : mangled;
    std::free(readable);
    return name;
}

bool isScrollPane(Container* view) { return dynamic_cast<ScrollPane*>(view) != nullptr; }
}  // namespace

Root::Root() : Container(0, 0, -1, -1) {
    ignoreEvents = true;
    INSTANCE = this;
    keyboardResponder = nullptr;
    popupMenu = nullptr;
    // Each transition index gets its easing before any animation can be committed.
    for (int i = 0; i < tween::kTransitionCount; ++i) tweener.easings[i] = tween::easingFor(i);
    init();
}

Root::~Root() {
    // Listeners go first, so no platform event reaches a root that is being destroyed.
    registerListeners(false);
    // Views handed over for deletion are still owed it.
    handleRemovals();
    // Clears INSTANCE only if no newer root has replaced it.
    if (INSTANCE == this) INSTANCE = nullptr;
}

void Root::init() {
    name = "Root";
    width = ofGetWidth() / KuiConfig::scaleFactor;
    height = ofGetHeight() / KuiConfig::scaleFactor;
    registerListeners(true);
    for (Container*& responder : touchResponder) responder = nullptr;
}

void Root::registerListeners(bool add) {
    ofCoreEvents& e = ofEvents();
    // One helper adds or removes every listener with identical arguments, so removal always
    // matches registration.
    auto hook = [this, add](auto& event, auto method, int priority) {
        if (add) ofAddListener(event, this, method, priority);
        else ofRemoveListener(event, this, method, priority);
    };
    // Frame events run after the application's handlers, so the toolkit draws over the app. Input
    // runs before them, so a handler returning true stops the event reaching the app.
    const int after = OF_EVENT_ORDER_AFTER_APP;
    const int before = OF_EVENT_ORDER_BEFORE_APP;
    hook(e.setup, &Root::of_setup, after);
    hook(e.update, &Root::of_update, after);
    hook(e.draw, &Root::of_draw, after);
    hook(e.windowResized, &Root::of_windowResized, before);
    hook(e.keyPressed, &Root::of_keyPressed, before);
    hook(e.keyReleased, &Root::of_keyReleased, before);
    hook(e.mouseMoved, &Root::of_mouseMoved, before);
    hook(e.mouseDragged, &Root::of_mouseDragged, before);
    hook(e.mousePressed, &Root::of_mousePressed, before);
    hook(e.mouseReleased, &Root::of_mouseReleased, before);
    hook(e.mouseScrolled, &Root::of_mouseScrolled, before);
    hook(e.touchDown, &Root::of_touchDown, before);
    hook(e.touchUp, &Root::of_touchUp, before);
    hook(e.touchMoved, &Root::of_touchMoved, before);
    hook(e.touchDoubleTap, &Root::of_touchDoubleTap, before);
    hook(e.touchCancelled, &Root::of_touchCancelled, before);
    hook(e.fileDragEvent, &Root::of_fileDragEvent, before);
}

// ---- coordinates -----------------------------------------------------------

ofTouchEventArgs Root::scaled(const ofTouchEventArgs& touch) {
    ofTouchEventArgs t = touch;
    // For example, at scale factor 2 a touch at window pixel (200, 100) becomes (100, 50).
    t.x /= KuiConfig::scaleFactor;
    t.y /= KuiConfig::scaleFactor;
    return t;
}

// The mouse always uses touch id 0, sharing slot 0 of the responder table; callers change the type
// when needed.
ofTouchEventArgs Root::mouseTouch(float x, float y) {
    ofTouchEventArgs t;
    t.type = ofTouchEventArgs::down;
    t.id = 0;
    t.x = x;
    t.y = y;
    return t;
}

ofRectangle Root::convertNativeToKui(const ofRectangle& r) {
    const float s = KuiConfig::scaleFactor;
    return ofRectangle(r.x / s, r.y / s, r.width / s, r.height / s);
}

ofVec3f Root::convertNativeToKui(const ofVec3f& p) {
    const float s = KuiConfig::scaleFactor;
    return ofVec3f(p.x / s, p.y / s, p.z / s);
}

ofVec3f Root::convertKuiToNative(const ofVec3f& p) {
    const float s = KuiConfig::scaleFactor;
    return ofVec3f(p.x * s, p.y * s, p.z * s);
}

// ---- touches ---------------------------------------------------------------

Container* Root::handleTouchDown(ofTouchEventArgs& touch) {
    if (!isTouchId(touch.id)) return nullptr;
    // Remembered to tell an already open popup apart from one the press itself opens.
    Container* popupBefore = popupMenu;
    touchResponder[touch.id] = nullptr;
    ofTouchEventArgs t = scaled(touch);
    // touchEnds counts releases and cancels per id, so a change during dispatch means the touch
    // ended while the press was being handled.
    const unsigned endsBefore = touchEnds[touch.id];
    Container* responder = Container::handleTouchDown(t);
    if (touchEnds[touch.id] != endsBefore) {
        // A modal dialog opened by the press swallowed the release, which
        // came by before any view held the touch: cancel it for the view
        // that took the press, so none keeps a touch that already ended.
        if (responder) {
            ofTouchEventArgs local = Helpers::translateTouch(t, this, responder);
            responder->touchCanceled(local);
            responder->onTouchCanceled.notify(local);
            responder->singleTouchId = -1;
        }
        touchResponder[touch.id] = nullptr;
        return responder;
    }
    touchResponder[touch.id] = responder;
    // A press on any view other than the keyboard responder takes keyboard focus away.
    if (responder != keyboardResponder) keyboardResponder = nullptr;
    // A popup open before the press closes when the press lands outside it. A popup the press just
    // opened, or replaced, stays.
    if (popupBefore && popupBefore == popupMenu) {
        bool insidePopup = false;
        for (Container* view = responder; view; view = view->parent) {
            if (view == popupBefore) {
                insidePopup = true;
                break;
            }
        }
        if (!insidePopup) {
            popupBefore->visible = false;
            // Only queued, so the tree does not change mid-dispatch; it leaves at the next
            // handleRemovals.
            safeRemove(popupBefore);
            popupMenu = nullptr;
        }
    }
    return touchResponder[touch.id];
}

Container* Root::handleTouchMoved(ofTouchEventArgs& touch) {
    if (!isTouchId(touch.id)) return nullptr;
    ofTouchEventArgs t = scaled(touch);
    // The view under the pointer answers the move. If another view owns the touch, that owner also
    // gets touchMovedOutside and becomes the answer.
    return keepResponderMovingOutside(t, touch.id, Container::handleTouchMoved(t));
}

Container* Root::handleTouchHover(ofTouchEventArgs& touch) {
    if (!isTouchId(touch.id)) return nullptr;
    ofTouchEventArgs t = scaled(touch);
    return keepResponderMovingOutside(t, touch.id, Container::handleTouchHover(t));
}

// A view that owns the touch keeps getting it after the pointer leaves it,
// so a dragged slider follows the mouse past its edge.
Container* Root::keepResponderMovingOutside(ofTouchEventArgs& scaledTouch, int id, Container* answer) {
    Container* responder = touchResponder[id];
    // With no owner, or with the owner under the pointer, ordinary dispatch has already reached
    // it.
    if (!responder || answer == responder) return answer;
    // Shifted by the difference of the two global positions. For example, with the root at the
    // origin, (120, 40) reaches an owner at (100, 30) as (20, 10).
    ofTouchEventArgs local = Helpers::translateTouch(scaledTouch, this, responder);
    responder->touchMovedOutside(local);
    responder->onTouchMovedOutside.notify(local);
    return responder;
}

Container* Root::handleTouchUp(ofTouchEventArgs& touch) {
    if (!isTouchId(touch.id)) return nullptr;
    ofTouchEventArgs t = scaled(touch);
    Container* answer = Container::handleTouchUp(t);
    Container* responder = touchResponder[touch.id];
    // A release away from the owner gives it touchUpOutside and frees its single-touch id, while
    // the view under the pointer still gets the ordinary release.
    if (responder && answer != responder) {
        ofTouchEventArgs local = Helpers::translateTouch(t, this, responder);
        responder->touchUpOutside(local);
        responder->onTouchUpOutside.notify(local);
        responder->singleTouchId = -1;
    }
    touchResponder[touch.id] = nullptr;
    // Counted so a press still being dispatched can see that its touch already ended.
    ++touchEnds[touch.id];
    return answer;
}

Container* Root::handleTouchDoubleTap(ofTouchEventArgs& touch) {
    if (!isTouchId(touch.id)) return nullptr;
    ofTouchEventArgs t = scaled(touch);
    return Container::handleTouchDoubleTap(t);
}

Container* Root::handleTouchCancelled(ofTouchEventArgs& touch) {
    if (!isTouchId(touch.id)) return nullptr;
    // A cancel counts as an end just like a release.
    ++touchEnds[touch.id];
    Container* responder = touchResponder[touch.id];
    if (!responder) return nullptr;
    responder->touchCanceled(touch);
    responder->singleTouchId = -1;
    touchResponder[touch.id] = nullptr;
    return responder;
}

// ---- mouse -----------------------------------------------------------------

Container* Root::handleMouseMoved(float x, float y) {
    ofTouchEventArgs t = mouseTouch(x, y);
    return handleTouchHover(t);
}

Container* Root::handleMouseDragged(float x, float y, int /*button*/) {
    ofTouchEventArgs t = mouseTouch(x, y);
    return handleTouchMoved(t);
}

Container* Root::handleMousePressed(float x, float y, int /*button*/) {
    ofTouchEventArgs t = mouseTouch(x, y);
    const uint64_t now = ofGetSystemTimeMicros();
    // The first press, with lastMousePressTime at 0, is never a double click, and a clock that did
    // not advance gives none. For example, presses at 1,000,000 and 1,200,000 µs are 200,000
    // apart, so the second is a double tap.
    const bool doubleClick = lastMousePressTime != 0 && now > lastMousePressTime &&
                             now - lastMousePressTime <= kDoubleClickMicros;
    t.type = doubleClick ? ofTouchEventArgs::doubleTap : ofTouchEventArgs::down;
    // Updated on every press, so a third quick press also counts as a double click against the
    // second.
    lastMousePressTime = now;
    return handleTouchDown(t);
}

Container* Root::handleMouseReleased(float x, float y, int /*button*/) {
    ofTouchEventArgs t = mouseTouch(x, y);
    return handleTouchUp(t);
}

// Replays the current mouse position after a key changed state, so hover, cursor and dragging
// views catch up. It sends a move while any button 0 to 5 is held and a hover otherwise.
void Root::refreshPointer() {
    const float mx = float(ofGetMouseX()), my = float(ofGetMouseY());
    bool anyButton = false;
    for (int b = 0; b <= 5; ++b) anyButton = anyButton || ofGetMousePressed(b);
    if (anyButton) {
        ofTouchEventArgs t = mouseTouch(mx, my);
        handleTouchMoved(t);
    } else {
        handleMouseMoved(mx, my);
    }
}

// ---- keys ------------------------------------------------------------------

Container* Root::handleKeyPressed(ofKeyEventArgs& key) {
    // Esc with a popup open: the popup is removed unless the keyboard responder's listeners report
    // handling it and its keyPressed then also returns true. The root answers either way, so the
    // app never sees this Esc.
    if (getKeyPressed(kKeyEsc) && popupMenu) {
        Container* keyboard = keyboardResponder;
        const bool keptOpen = keyboard && keyboard->onKeyPressed.notify(key) && keyboard->keyPressed(key);
        if (!keptOpen && popupMenu) {
            safeRemove(popupMenu);
            popupMenu = nullptr;
        }
        refreshPointer();
        return this;
    }

    // The mouse in toolkit units, used by the debug keys and by hover key delivery.
    const ofVec2f mouse = kuiGetMousePos();
    if (KuiConfig::enableDebuggingShortcuts) {
        // Command+D toggles the debug overlay.
        if (getKeyPressed(kModifierCommand) && key.keycode == kKeycodeD) {
            KuiConfig::debugDraw = !KuiConfig::debugDraw;
            refreshPointer();
            return this;
        }
        if (getKeyPressed(kModifierOption) && isReturnKey(key)) {
            // Option+Return logs the chain from the view under the mouse up to the root.
            if (Container* view = findChildAt(mouse.x, mouse.y, true, false)) {
                // One message, so the dump's lines stay together.
                std::ostringstream dump;
                dump << messages::kRule << messages::kDumpingHierarchy << "\n";
                for (Container* v = view; v; v = v->parent) {
                    dump << "> " << v->name << "Pos:" << v->x << "," << v->y << "  " << v->width << " x "
                         << v->height << "\n";
                }
                dump << messages::kRule;
                ofLogPlain(OF_LOG_NOTICE, messages::logModule) << dump.str();
            }
            refreshPointer();
            return this;
        }
    }

    if (KuiConfig::debugDraw && getKeyPressed(kModifierOption)) {
        switch (key.keycode) {
            case kKeycodeF:
                if (Container* view = findChildAt(mouse.x, mouse.y, true, false)) {
                    ofTouchEventArgs zero;
                    view->requestFocus(zero);
                }
                return this;
            case kKeycodeI:
                ofLogPlain(OF_LOG_NOTICE, messages::logModule)
                    << messages::kRule << "\n"
                    << messages::kDebugPointBefore << __FILE__ << ":" << __LINE__ << messages::kDebugPointAfter
                    << "\n"
                    << messages::kRule;
                return this;
            case kKeycodeL:
                handleLayout();
                refreshPointer();
                return this;
            default: break;
        }
    }

    // With no keyboard responder, the key goes to the innermost view under the mouse, or the
    // nearest ancestor, whose hoverKeyEvent property is true.
    Container* target = keyboardResponder;
    if (!target) {
        for (Container* v = findChildAt(mouse.x, mouse.y, true, true); v; v = v->parent) {
            bool* wantsKeys = v->getProperty<bool>("hoverKeyEvent");
            if (wantsKeys && *wantsKeys) {
                target = v;
                break;
            }
        }
    }
    Container* handler = nullptr;
    // A target not visible on screen gets nothing. From the target upward, the first view whose
    // listeners or keyPressed report handling takes the key; keyPressed is skipped once the
    // listeners handled it.
    if (target && target->isVisibleOnScreen(0)) {
        for (Container* v = target; v; v = v->parent) {
            if (v->onKeyPressed.notify(key) || v->keyPressed(key)) {
                handler = v;
                break;
            }
        }
    }
    refreshPointer();
    // A null result lets the application handle the key.
    return handler;
}

Container* Root::handleKeyReleased(ofKeyEventArgs& key) {
    Container* keyboard = keyboardResponder;
    if (keyboard) {
        // If the listeners handle the release, keyReleased is not called and the pointer is not
        // refreshed.
        if (keyboard->onKeyReleased.notify(key)) return keyboard;
        keyboard->keyReleased(key);
    }
    refreshPointer();
    // The keyboard responder is returned whether or not it handled the key, so with one set, no
    // release reaches the app.
    return keyboard;
}

bool Root::getKeyPressed(int key) { return ofGetKeyPressed(key); }

// ---- responders ------------------------------------------------------------

bool Root::becomeTouchResponder(Container* view, ofTouchEventArgs& touch) {
    if (!isTouchId(touch.id)) return false;
    Container* owner = touchResponder[touch.id];
    if (owner && owner == view) return true;
    if (owner) {
        // The current owner must allow the transfer through focusTransferable. It is then
        // cancelled and forgets the id. A null view just clears the slot.
        if (!owner->focusTransferable) return false;
        owner->handleTouchCanceled(touch);
        owner->singleTouchId = -1;
    }
    touchResponder[touch.id] = view;
    if (view) view->singleTouchId = touch.id;
    return true;
}

bool Root::becomeKeyboardResponder(Container* view) {
    // Always succeeds; a null view clears keyboard focus.
    keyboardResponder = view;
    return true;
}

// Drops every pointer the root holds to view, from the touch slots, keyboard focus, hover set and
// popup.
void Root::removeFromResponders(Container* view) {
    if (!view) return;
    for (Container*& responder : touchResponder) {
        if (responder == view) responder = nullptr;
    }
    if (keyboardResponder == view) keyboardResponder = nullptr;
    hoveredContainers.erase(view);
    if (popupMenu == view) popupMenu = nullptr;
}

void Root::forgetSubtree(Container* view) {
    removeFromResponders(view);
    // Descendants are forgotten too before a view is deleted.
    for (Container* child : view->children) forgetSubtree(child);
}

// ---- popups ----------------------------------------------------------------

void Root::showPopupMenu(Container* popup, Container* ref, ofVec2f pos, HorizontalAlign halign,
                         VerticalAlign valign) {
    showPopupMenu(popup, ref, pos.x, pos.y, halign, valign);
}

void Root::showPopupMenu(Container* popup, Container* ref, float px, float py, HorizontalAlign halign,
                         VerticalAlign valign) {
    // Only one popup is open at a time; the previous one is removed at once, not queued.
    if (Container* open = popupMenu) {
        open->visible = false;
        open->remove();
        popupMenu = nullptr;
    }
    // A null popup just closes the open one.
    if (!popup) return;
    popup->visible = true;
    add(popup);
    // Laid out before positioning, so its width and height are final for the alignment below.
    popup->handleLayout();
    popupMenu = popup;

    // pos is relative to ref, or to the root when ref is null.
    if (ref) {
        const ofVec2f p = ref->getGlobalPosition();
        px += p.x;
        py += p.y;
    }
    // halign picks which point of the popup sits at pos: 0 its left edge, 1 its right edge,
    // otherwise its centre. valign does the same for top, bottom and middle.
    switch (static_cast<int>(halign)) {
        case 0: break;
        case 1: px -= popup->width; break;
        default: px -= popup->width / 2; break;
    }
    switch (static_cast<int>(valign)) {
        case 0: break;
        case 1: py -= popup->height; break;
        default: py -= popup->height / 2; break;
    }
    // Kept inside the root with a one-unit margin. For example, a popup 200 wide at x 900 in a
    // root 1000 wide moves to 800.
    popup->x = ofClamp(px, 1, width - popup->width);
    popup->y = ofClamp(py, 1, height - popup->height);
}

void Root::removePopup(Container* popup) {
    // Only the popup currently open is closed. It is hidden at once and leaves the tree at the
    // next handleRemovals.
    if (!popup || popup != popupMenu) return;
    popup->visible = false;
    safeRemove(popup);
}

// ---- deferred removal ------------------------------------------------------

namespace {
void queueOnce(std::vector<Container*>& queue, Container* view) {
    // Null and duplicates are ignored, so a view appears in each queue at most once.
    if (view && std::find(queue.begin(), queue.end(), view) == queue.end()) queue.push_back(view);
}
void eraseFrom(std::vector<Container*>& queue, Container* view) {
    queue.erase(std::remove(queue.begin(), queue.end(), view), queue.end());
}
}  // namespace

void Root::safeRemoveAndDelete(Container* view) {
    // The root never queues itself for deletion.
    if (view != this) queueOnce(removeAndDeleteQueue, view);
}
void Root::safeDelete(Container* view) { queueOnce(deleteQueue, view); }
void Root::safeRemove(Container* view) { queueOnce(removeQueue, view); }

// Drops the view from every queue and from the batch being drained.
void Root::forgetQueued(Container* view) {
    eraseFrom(removeAndDeleteQueue, view);
    eraseFrom(removeQueue, view);
    eraseFrom(deleteQueue, view);
    eraseFrom(removalsInProgress, view);
}

// Views queued into a queue while it is drained wait for the next call; a view
// destroyed meanwhile is dropped from the batch by its destructor.
void Root::drainQueue(std::vector<Container*>& queue, bool deleteViews) {
    removalsInProgress.clear();
    // Swapping hands the batch over and leaves the queue empty, so views queued during removal
    // collect there.
    removalsInProgress.swap(queue);
    while (!removalsInProgress.empty()) {
        // Entries are taken from the front one at a time, not by iteration, since forgetQueued may
        // erase entries from the batch while a view is removed or deleted.
        Container* view = removalsInProgress.front();
        removalsInProgress.erase(removalsInProgress.begin());
        view->remove();
        if (deleteViews) {
            // References are dropped before delete, so the root keeps no pointer to a freed view.
            forgetSubtree(view);
            delete view;
        }
    }
}

void Root::handleRemovals() {
    // A nested call, made during removal or deletion, returns at once and leaves its views in the
    // queues.
    if (handlingRemovals) return;
    handlingRemovals = true;
    drainQueue(removeQueue, false);
    drainQueue(deleteQueue, false);
    drainQueue(removeAndDeleteQueue, true);
    handlingRemovals = false;
}

// ---- animation -------------------------------------------------------------

void Root::prepareAnimation(int duration, int transition, int equation) {
    // Starts a new animation with no delay. animate adds properties and commitAnimation hands them
    // to the tweener, which steps them on each update.
    animationParam = tween::TweenerParam(float(duration), short(transition), short(equation), 0);
}

// value is written through its address, so it must outlive the tween.
void Root::animate(float& value, float target) { animationParam.addProperty(&value, target); }

void Root::commitAnimation() { tweener.addTween(animationParam); }

void Root::runOnUiThread(std::function<void()> function) {
    // Functions run at the start of the next handleUpdate; an empty function is dropped.
    if (function) uiThreadQueue.push_back(std::move(function));
}

// ---- scaling and textures --------------------------------------------------

void Root::setDisplayScaling(float scale) {
    // A nonzero scale is fixed and stops detection. Zero returns to the display's own scaling,
    // which of_update then keeps polling.
    if (scale != 0) {
        KuiConfig::scaleFactor = scale;
        KuiConfig::detectRetina = false;
    } else {
        KuiConfig::scaleFactor = kuiGetDefaultDisplayScaling();
        KuiConfig::detectRetina = true;
    }
    Helpers::getFontStash()->pixelDensity = KuiConfig::scaleFactor;
    // A resize event at the same pixel size makes the root and other listeners lay out again in
    // the new units.
    ofEvents().notifyWindowResized(ofGetWidth(), ofGetHeight());
}

void Root::reloadTextures() { Helpers::clearCaches(); }

void Root::applyCursor(const Cursor& wanted) { kuiSetCursor(wanted); }

// ---- frame -----------------------------------------------------------------

void Root::updateSize() {
    const int pixelWidth = ofGetWidth(), pixelHeight = ofGetHeight();
    // A minimised window reports no size; the layout stays as it was.
    const bool hasSize = pixelWidth >= 1 && pixelHeight > 0;
    // Truncated to whole units; for example, 1001 pixels at scale 2 give 500.
    const float w = float(int(pixelWidth / KuiConfig::scaleFactor));
    const float h = float(int(pixelHeight / KuiConfig::scaleFactor));
    if (hasSize && (w != width || h != height)) {
        width = w;
        height = h;
    } else if (pendingLayoutPasses > 0) {
        --pendingLayoutPasses;
    } else {
        return;
    }
    handleLayout();
    ofLogPlain(OF_LOG_NOTICE, messages::logModule)
        << messages::kUpdatingWidth << width << messages::kUpdatingHeight << height;
}

void Root::updateHoverAndCursor() {
    const ofVec2f mouse = kuiGetMousePos();
    Container* underMouse = findChildAt(mouse.x, mouse.y, true, true);
    std::set<Container*> hovered;
    // The hover set is the view under the mouse and its ancestors, keeping only those that take
    // events.
    for (Container* v = underMouse; v; v = v->parent) {
        if (!v->ignoreEvents) hovered.insert(v);
    }
    // Enter goes from the innermost view outward, and only to views not hovered last frame.
    for (Container* v = underMouse; v; v = v->parent) {
        if (v->ignoreEvents || hoveredContainers.count(v)) continue;
        ofMouseEventArgs zero;
        v->mouseEnter(zero);
        v->onMouseEnter.notify(zero);
    }
    if (manageCursor) {
        // While the mouse's touch has an owner, that owner decides the cursor; otherwise the view
        // under the mouse does, and failing that the root.
        const Cursor& wanted =
            touchResponder[0] ? touchResponder[0]->cursor : (underMouse ? underMouse->cursor : cursor);
        // customId matters only for custom cursors.
        const bool differs = wanted.kind != appliedCursor.kind ||
                             (wanted.kind == Cursor::Custom && wanted.customId != appliedCursor.customId);
        if (differs) {
            const Cursor next = wanted;
            applyCursor(next);
            appliedCursor = next;
        }
    }
    // A copy is walked because enter and exit handlers may change hoveredContainers.
    const std::set<Container*> previous = hoveredContainers;
    for (Container* v : previous) {
        if (hovered.count(v)) continue;
        // A view removed by an enter handler has already left the set.
        if (!hoveredContainers.count(v)) continue;
        ofMouseEventArgs zero;
        v->mouseExit(zero);
        v->onMouseExit.notify(zero);
    }
    hoveredContainers = hovered;
}

void Root::handleUpdate() {
    std::vector<std::function<void()>> pending;
    // Swapped out before running, so functions queued by these functions wait for the next frame.
    pending.swap(uiThreadQueue);
    for (auto& function : pending) function();

    // Size and tweens settle before hover and the tree update, and removals wait until every view
    // has updated.
    updateSize();
    tweener.step(long(ofGetSystemTime()));
    updateHoverAndCursor();
    Container::handleUpdate();
    handleRemovals();
}

void Root::handleDraw() {
    // Sets up drawing in toolkit units, scaled by the scale factor. Fill, one-unit lines, white
    // and alpha blending form the starting style, and the pushes are popped after.
    ofSetupScreenOrtho(-1, -1, -1, 1);
    ofPushStyle();
    ofPushMatrix();
    ofScale(KuiConfig::scaleFactor, KuiConfig::scaleFactor, KuiConfig::scaleFactor);
    ofFill();
    ofSetLineWidth(1);
    ofSetColor(255);
    ofEnableAlphaBlending();
    Container::handleDraw();
    // Views queued during drawing leave before the inspector looks for the view under the mouse.
    handleRemovals();
    if (KuiConfig::debugDraw) drawInspector();
    ofPopMatrix();
    ofPopStyle();
}

void Root::drawInspector() {
    const ofVec2f mouse = kuiGetMousePos();
    Container* view = findChildAt(mouse.x, mouse.y, true, false);
    if (!view) return;
    const ofRectangle r = view->getGlobalBounds();
    ofNoFill();
    ofSetColor(255, 255, 0);
    ofDrawRectangle(r);
    ofFill();
    ofSetColor(255);

    std::string path;
    for (const Container* v = view; v; v = v->parent) {
        // An unnamed view shows as "::" followed by its type.
        const std::string label = v->name.empty() ? "::" + typeName(v) : v->name;
        path = path.empty() ? label : label + ">" + path;
    }
    path += " [" + typeName(view) + "]";
    const std::string geometry = "Pos:" + ofToString(r.x) + "," + ofToString(r.y) + "  " + ofToString(view->width) +
                                 " x " + ofToString(view->height) + " / " + "Rel:" + ofToString(view->x) + "," +
                                 ofToString(view->y);
    // The labels go 30 units above the view, or below it when it is within 30 units of the top,
    // kept at least 30 units above the window's bottom. For example, a view at y 10 and 50 high
    // puts them at 60.
    const float top = r.y > 30 ? r.y - 30 : std::min(r.y + r.height, kuiGetHeight() - 30);

    ofxFontStash2::Fonts* fonts = Helpers::getFontStash();
    ofxFontStashStyle style = Helpers::getStyle(10);
    // A soft dark shadow first, so the text reads over any view.
    style.color = ofColor(0);
    style.blur = 5;
    // Drawing the blurred black text ten times deepens the shadow.
    for (int i = 0; i < 10; ++i) {
        fonts->draw(path, style, r.x, top + 10);
        fonts->draw(geometry, style, r.x, top + 20);
    }
    style.color = ofColor(255);
    style.blur = 0;
    fonts->draw(path, style, r.x, top + 10);
    fonts->draw(geometry, style, r.x, top + 20);
}

// ---- platform listeners ----------------------------------------------------

void Root::of_setup(ofEventArgs&) { handleLayout(); }

void Root::of_update(ofEventArgs&) {
    // While detection is on, the display's scaling is checked every frame, so a change is picked
    // up.
    if (KuiConfig::detectRetina && ofGetWindowPtr()) {
        const float scale = kuiGetDefaultDisplayScaling();
        if (scale != KuiConfig::scaleFactor) {
            KuiConfig::scaleFactor = scale;
            Helpers::getFontStash()->pixelDensity = scale;
            ofLogPlain(OF_LOG_NOTICE, messages::logModule) << messages::kPixelScaling << scale;
        }
    }
    handleUpdate();
}

void Root::of_draw(ofEventArgs&) { handleDraw(); }

void Root::of_windowResized(ofResizeEventArgs& size) {
    // A minimised window reports no size and is ignored. pendingLayoutPasses asks updateSize for
    // one more layout on the next frame.
    if (size.width < 1 || size.height <= 0) return;
    width = size.width / KuiConfig::scaleFactor;
    height = size.height / KuiConfig::scaleFactor;
    pendingLayoutPasses = 1;
    handleLayout();
}

// Returns true, which stops the event, whenever a view or the root answered.
bool Root::of_keyPressed(ofKeyEventArgs& key) { return handleKeyPressed(key) != nullptr; }
bool Root::of_keyReleased(ofKeyEventArgs& key) { return handleKeyReleased(key) != nullptr; }
bool Root::of_mouseMoved(ofMouseEventArgs& m) { return handleMouseMoved(m.x, m.y) != nullptr; }
bool Root::of_mouseDragged(ofMouseEventArgs& m) { return handleMouseDragged(m.x, m.y, m.button) != nullptr; }
bool Root::of_mousePressed(ofMouseEventArgs& m) { return handleMousePressed(m.x, m.y, m.button) != nullptr; }
bool Root::of_mouseReleased(ofMouseEventArgs& m) { return handleMouseReleased(m.x, m.y, m.button) != nullptr; }
bool Root::of_touchDown(ofTouchEventArgs& t) { return handleTouchDown(t) != nullptr; }
bool Root::of_touchUp(ofTouchEventArgs& t) { return handleTouchUp(t) != nullptr; }
bool Root::of_touchMoved(ofTouchEventArgs& t) { return handleTouchMoved(t) != nullptr; }
bool Root::of_touchDoubleTap(ofTouchEventArgs& t) { return handleTouchDoubleTap(t) != nullptr; }
bool Root::of_touchCancelled(ofTouchEventArgs& t) { return handleTouchCancelled(t) != nullptr; }

Container* Root::deliverScroll(Container* view, ofMouseEventArgs& mouse) {
    // mouseScroll runs only when no listener handled the event; either way the view counts as the
    // handler.
    if (!view->onMouseScroll.notify(mouse)) view->mouseScroll(mouse);
    return view;
}

// The wheel goes to the nearest enclosing ScrollPane, otherwise to the view under the mouse, never
// to the root. The event keeps its window-pixel coordinates.
bool Root::of_mouseScrolled(ofMouseEventArgs& mouse) {
    const float s = KuiConfig::scaleFactor;
    Container* underMouse = findChildAt(mouse.x / s, mouse.y / s, true, true);
    for (Container* v = underMouse; v; v = v->parent) {
        if (isScrollPane(v)) return deliverScroll(v, mouse) != nullptr;
    }
    if (underMouse && underMouse != this) return deliverScroll(underMouse, mouse) != nullptr;
    return false;
}

bool Root::of_fileDragEvent(ofDragInfo& drop) {
    // A copy with the drop position in toolkit units.
    ofDragInfo local = drop;
    local.position.x /= KuiConfig::scaleFactor;
    local.position.y /= KuiConfig::scaleFactor;
    return handleFileDragged(local);
}

}  // namespace kui
