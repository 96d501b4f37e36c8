#pragma once
// The base of every view: a rectangle in its parent's coordinates with
// colours, flags, an ordered list of children (back to front, not owned),
// handler lists and named properties.
#include <string>
#include <unordered_map>
#include <vector>

#include "Attribute.h"
#include "EventHandler.h"
#include "KuiConfig.h"
#include "KuiTypes.h"
#include "ofColor.h"
#include "ofEvents.h"
#include "ofRectangle.h"
#include "ofVectors.h"

namespace kui {

class Container;

// Lays out a view in place of its own layout().
class LayoutHandler {
public:
    virtual ~LayoutHandler() = default;
    virtual void layout(Container* container) = 0;
};

class Container {
public:
    Container(float x, float y, float width, float height);
    virtual ~Container();
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    float x, y;
    float width, height;
    ofColor fg = ofColor(255, 255, 255, 255);
    ofColor bg = ofColor(0, 0, 0, 0);
    bool opaque = false;
    bool visible = true;
    bool ignoreEvents = false;
    bool singleTouch = true;
    int singleTouchId = -1;
    bool focusTransferable = true;
    bool allowSubpixelTranslations = true;
    bool alwaysDraw = false;
    std::string name;
    bool needsLayout = false;
    std::vector<Container*> children;
    Container* parent = nullptr;
    LayoutHandler* layoutHandler = nullptr;
    Cursor cursor;

    EventHandler<Container*> onDrawBackground{this};
    EventHandler<Container*> onDraw{this};
    EventHandler<Container*> onDrawAbove{this};
    EventHandler<Container*> onUpdate{this};
    EventHandler<Container*> onLayout{this};
    EventHandler<ofTouchEventArgs> onTouchDown{this};
    EventHandler<ofTouchEventArgs> onTouchMoved{this};
    EventHandler<ofTouchEventArgs> onTouchMovedOutside{this};
    EventHandler<ofTouchEventArgs> onTouchHover{this};
    EventHandler<ofTouchEventArgs> onTouchUp{this};
    EventHandler<ofTouchEventArgs> onTouchUpOutside{this};
    EventHandler<ofTouchEventArgs> onTouchDoubleTap{this};
    EventHandler<ofTouchEventArgs> onTouchCanceled{this};
    EventHandler<ofMouseEventArgs> onMouseScroll{this};
    EventHandler<ofMouseEventArgs> onMouseEnter{this};
    EventHandler<ofMouseEventArgs> onMouseExit{this};
    EventHandler<ofKeyEventArgs> onKeyPressed{this};
    EventHandler<ofKeyEventArgs> onKeyReleased{this};
    EventHandler<Container*> onAfterAdd{this};
    EventHandler<Container*> onAfterRemove{this};
    EventHandler<ofDragInfo> onFileDragged{this};

    std::unordered_map<std::string, data::Attribute> properties;

    // Hooks for subclasses.
    virtual void update() {}
    virtual void draw() {}
    virtual void drawBackground();
    virtual void layout();
    virtual void handleLayout();
    virtual void handleDraw();
    virtual void handleUpdate();
    virtual void touchDown(ofTouchEventArgs&) {}
    virtual void touchMoved(ofTouchEventArgs&) {}
    virtual void touchMovedOutside(ofTouchEventArgs&) {}
    virtual void touchHover(ofTouchEventArgs&) {}
    virtual void touchUp(ofTouchEventArgs&) {}
    virtual void touchUpOutside(ofTouchEventArgs&) {}
    virtual void touchDoubleTap(ofTouchEventArgs&) {}
    virtual void touchCanceled(ofTouchEventArgs&) {}
    virtual void mouseScroll(ofMouseEventArgs&) {}
    virtual void mouseEnter(ofMouseEventArgs&) {}
    virtual void mouseExit(ofMouseEventArgs&) {}
    virtual bool fileDragged(ofDragInfo&) { return false; }
    // False passes the key on to the parent.
    virtual bool keyPressed(ofKeyEventArgs&) { return false; }
    virtual bool keyReleased(ofKeyEventArgs&) { return true; }
    virtual void afterAdd(Container* /*newParent*/) {}
    virtual void afterRemove(Container* /*oldParent*/) {}

    // Hit test and dispatch; a touch in this view's coordinates.
    virtual Container* handleTouchDown(ofTouchEventArgs& touch);
    virtual Container* handleTouchMoved(ofTouchEventArgs& touch);
    virtual Container* handleTouchHover(ofTouchEventArgs& touch);
    virtual Container* handleTouchUp(ofTouchEventArgs& touch);
    virtual Container* handleTouchDoubleTap(ofTouchEventArgs& touch);
    virtual void handleTouchCanceled(ofTouchEventArgs& touch);
    virtual bool handleFileDragged(ofDragInfo& drop);

    virtual void reloadTextures() {}
    virtual void handleReloadTextures();

    virtual bool hasFocus();
    virtual bool hasFocus(ofTouchEventArgs& touch);
    virtual bool requestFocus(ofTouchEventArgs& touch);
    virtual bool hasKeyboardFocus();
    virtual bool requestKeyboardFocus();
    virtual ofVec2f getGlobalPosition() const;
    virtual void toFront();
    virtual void toBack();
    virtual Container* findChildAt(float x, float y, bool onlyVisible = true, bool mustAcceptTouches = false);
    virtual bool isVisibleOnScreen(float border = 0);
    virtual bool isMouseOver();
    virtual std::string toString();

    // An index outside 0..count is clamped; -1 appends (topmost).
    void add(Container* child, int index = -1);
    void remove();
    void remove(Container* child);

    ofRectangle getBounds() const { return ofRectangle(x, y, width, height); }
    ofRectangle getGlobalBounds();
    ofRectangle getChildBounds() const;
    void setBounds(float x, float y, float width, float height);
    void setBounds(const ofRectangle& r) { setBounds(r.x, r.y, r.width, r.height); }
    ofVec2f getSize() const { return ofVec2f(width, height); }
    void setSize(const ofVec2f& size) {
        width = size.x;
        height = size.y;
    }

    // The stored value, or null when the name is missing or holds another type.
    template <class T>
    T* getProperty(const std::string& propertyName) {
        auto it = properties.find(propertyName);
        if (it == properties.end()) return nullptr;
        return it->second.get<T>();
    }

    // Every view of this subtree (this one first) that is a T, depth first.
    template <class T>
    std::vector<T*> findChildrenOfType() {
        std::vector<T*> found;
        collectOfType<T>(found);
        return found;
    }

protected:
    // Under a pushed matrix: moves to the view's corner and draws its
    // background, itself and the debug outline, children not included.
    void drawOwnLayers();
    // Whether the point lies within [0, width] x [0, height]; NaN does not.
    bool contains(float px, float py) const {
        return px >= 0 && px <= width && py >= 0 && py <= height;
    }
    // Whether a touch at (px, py), in this view's coordinates, concerns this
    // view at all; the touch dispatch asks it before offering the touch to the
    // children and the view. A view whose touch area differs from its bounds
    // overrides it; by default it is the bounds.
    virtual bool hitTest(float px, float py) const { return contains(px, py); }
    bool hasChild(const Container* child) const;
    // Calls fn on each child present when the walk began and still a child
    // when its turn comes, so handlers may add or remove views meanwhile.
    template <class Fn>
    void forEachChild(Fn fn, bool backToFront = false);
    template <class T>
    void collectOfType(std::vector<T*>& found) {
        if (T* self = dynamic_cast<T*>(this)) found.push_back(self);
        for (Container* child : children) child->template collectOfType<T>(found);
    }

private:
    template <class Handler>
    Container* dispatchToChildren(ofTouchEventArgs& touch, Handler handler);
    bool ownsTouch(const ofTouchEventArgs& touch) const {
        return !singleTouch || singleTouchId == touch.id;
    }
    void detach(Container* child);
};

template <class Fn>
void Container::forEachChild(Fn fn, bool backToFront) {
    const std::vector<Container*> snapshot = children;
    const size_t n = snapshot.size();
    for (size_t k = 0; k < n; ++k) {
        Container* child = snapshot[backToFront ? n - 1 - k : k];
        if (hasChild(child)) fn(child);
    }
}

// A list of views measured as a group.
class L : public std::vector<Container*> {
public:
    using std::vector<Container*>::vector;
    L() = default;
    L(const std::vector<Container*>& views) : std::vector<Container*>(views) {}

    // Union of the members' bounds; (0, 0, 0, 0) for an empty list.
    ofRectangle boundingBox() const;
    L filterVisible() const;
};

}  // namespace kui
