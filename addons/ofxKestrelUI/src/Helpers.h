#pragma once
// The toolkit's shared services: resource lookup, the one font stash of the
// program, the nested scissor stack, box alignment, touch translation and the
// custom cursor registry.
//
// The view-taking helpers accept any view type with public width and height
// and getGlobalPosition(), or nullptr.
#include <cstddef>
#include <map>
#include <stack>
#include <string>

#include "KuiTypes.h"
#include "TextureAtlas.h"
#include "ofEvents.h"
#include "ofImage.h"
#include "ofTexture.h"
#include "ofxFontStash2.h"
#include "ofRectangle.h"
#include "ofVectors.h"

struct GLFWcursor;

namespace kui {

namespace detail {
inline bool present(std::nullptr_t) { return false; }
template <class View>
bool present(const View* v) { return v != nullptr; }

inline ofVec2f globalPosition(std::nullptr_t) { return {}; }
template <class View>
ofVec2f globalPosition(const View* v) { return v ? ofVec2f(v->getGlobalPosition()) : ofVec2f(); }

inline ofVec2f size(std::nullptr_t) { return {}; }
template <class View>
ofVec2f size(const View* v) { return v ? ofVec2f(v->width, v->height) : ofVec2f(); }
}  // namespace detail

// A scissor rectangle in OpenGL's terms: framebuffer pixels, origin bottom-left.
struct GLScissorBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const GLScissorBox& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

class Helpers {
public:
    Helpers() = delete;

    // Absolute path of a resource: the resource folder first, then the
    // platform's data folder; a name found nowhere still gets the resource-folder path.
    static std::string kuiPath(const std::string& path);
    // The platform's data folder, which the application may have chosen at start-up.
    static std::string defaultResourceFolder();

    // The font stash every label, panel and renderer draws and measures text with.
    static ofxFontStash2::Fonts* getFontStash() { return &fontStash; }
    // Registers a font once under its id; the empty id is KuiConfig::font.
    // Always true: a file that fails to load is logged and tried again next time.
    static bool loadFont(const std::string& fontId);
    // A white, left/baseline style of the default font (registered on first use).
    static ofxFontStashStyle getStyle(float size);
    static ofxFontStashStyle getStyle(const std::string& fontId, float size);

    // Clipping to a rectangle given in c's coordinates (c may be null: then
    // window-relative toolkit units). A width or height of -9999 means c's
    // width or height plus one. Nested rectangles clip to their intersection.
    template <class ViewPtr>
    static void pushScissor(ViewPtr c, float x, float y, float w, float h);
    template <class ViewPtr>
    static void pushScissor(ViewPtr c, const ofRectangle& r) {
        pushScissor(c, r.x, r.y, r.width, r.height);
    }
    static void pushWindowScissor(const ofRectangle& windowRect);
    // Popping an empty stack does nothing.
    static void popScissor();
    // Disjoint rectangles give an empty (zero-sized) clip.
    static ofRectangle intersectScissor(const ofRectangle& outer, const ofRectangle& inner);
    static GLScissorBox toGLScissor(const ofRectangle& r, float scaleFactor, int windowHeightPixels);

    // A w x h box placed inside c (less the inset), in c's coordinates; not clamped.
    template <class ViewPtr>
    static ofRectangle alignBox(ViewPtr c, float w, float h, HorizontalAlign halign, VerticalAlign valign) {
        ofVec2f s = detail::size(c);
        return alignBoxIn(s.x, s.y, Inset(), w, h, halign, valign);
    }
    template <class ViewPtr>
    static ofRectangle alignBox(ViewPtr c, const Inset& inset, float w, float h, HorizontalAlign halign,
                                VerticalAlign valign) {
        ofVec2f s = detail::size(c);
        return alignBoxIn(s.x, s.y, inset, w, h, halign, valign);
    }
    static ofRectangle alignBoxIn(float areaWidth, float areaHeight, const Inset& inset, float w, float h,
                                  HorizontalAlign halign, VerticalAlign valign);

    // A copy of the touch moved from from's coordinates into to's (null: the window's).
    template <class FromPtr, class ToPtr>
    static ofTouchEventArgs translateTouch(const ofTouchEventArgs& touch, FromPtr from, ToPtr to) {
        ofTouchEventArgs t = touch;
        ofVec2f offset = detail::globalPosition(from) - detail::globalPosition(to);
        t.x += offset.x;
        t.y += offset.y;
        return t;
    }

    // Frees the cached textures and images; fonts and the atlas stay.
    static void clearCaches();

    static GLFWcursor* getCustomCursorData(short id);

    // Interface images from the toolkit's sprite atlas, drawn in batches:
    // beginImages, any number of drawImage, then endImages.
    static void beginImages();
    // Queues the named image (without its ending) at the caller's size; the
    // double-resolution variant is used when KuiConfig::useRetinaAssets is set.
    static void drawImage(std::string name, float x, float y, float w, float h);
    static void endImages();
    static TextureAtlas atlas;

    static ofxFontStash2::Fonts fontStash;
    static std::stack<ofRectangle> scissorStack;
    // Owned; emptied by clearCaches.
    static std::map<std::string, ofTexture*> textures;
    static std::map<std::string, ofImage*> images;
    static std::map<short, GLFWcursor*> cursorIdToData;
    static std::map<std::string, short> cursorNameToId;

private:
    static void applyScissor(const ofRectangle& r);
};

template <class ViewPtr>
void Helpers::pushScissor(ViewPtr c, float x, float y, float w, float h) {
    if (detail::present(c)) {
        ofVec2f s = detail::size(c);
        if (w == -9999) w = s.x + 1;
        if (h == -9999) h = s.y + 1;
        ofVec2f g = detail::globalPosition(c);
        x += g.x;
        y += g.y;
    }
    pushWindowScissor(ofRectangle(x, y, w, h));
}

}  // namespace kui
