/*
 * Gathers the interface's shared helpers: definitions of Helpers' static caches, resolving
 * resource paths, loading fonts through one shared font stash, and a stack of scissor rectangles
 * that clips drawing in window coordinates. Font loading remembers each failed file's state so a
 * failing file is retried only after it changes. pushWindowScissor and popScissor must be called
 * in pairs, because the stack's top is what applyScissor reinstates. Image and texture caches are
 * owned here and freed by clearCaches.
 */
#include "Helpers.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>

#include "KuiConfig.h"
#include "KuiMessages.h"
#include "ofAppRunner.h"
#include "ofFileUtils.h"
#include "ofLog.h"

namespace fs = std::filesystem;

namespace kui {

ofxFontStash2::Fonts Helpers::fontStash;
std::stack<ofRectangle> Helpers::scissorStack;
std::map<std::string, ofTexture*> Helpers::textures;
std::map<std::string, ofImage*> Helpers::images;
std::map<short, GLFWcursor*> Helpers::cursorIdToData;
std::map<std::string, short> Helpers::cursorNameToId;

namespace {
// Uses the error_code overload, so on failure the path comes back unchanged instead of throwing.
fs::path absoluteFromCurrentDir(const fs::path& p) {
    std::error_code ec;
    fs::path a = fs::absolute(p, ec);
    return ec ? p : a;
}

// Any error while checking counts as the file not existing.
bool existsOnDisk(const fs::path& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

// A font file as it was when loading it failed: whether it was there, its size
// and its time of change. The same file is not tried again (the failure was
// said once); one that appears or changes is.
struct FontFileState {
    std::string path;
    bool exists = false;
    std::uintmax_t size = 0;
    fs::file_time_type changed{};
    bool operator==(const FontFileState& o) const {
        return path == o.path && exists == o.exists && size == o.size && changed == o.changed;
    }
};

FontFileState fontFileState(const std::string& path) {
    FontFileState state;
    state.path = path;
    std::error_code ec;
    state.exists = fs::exists(path, ec);
    // Size and time are read only for an existing file; the error_code overloads keep failures
    // from throwing.
    if (state.exists) {
        state.size = fs::file_size(path, ec);
        state.changed = fs::last_write_time(path, ec);
    }
    return state;
}

// Fonts whose file failed to load, by font id (main thread only, as every font call).
std::map<std::string, FontFileState>& failedFonts() {
    // A function-local static, constructed on first call.
    static std::map<std::string, FontFileState> failed;
    return failed;
}
}  // namespace

std::string Helpers::defaultResourceFolder() {
    // The application's data folder: "data" beside the executable unless the
    // application pointed the platform elsewhere at start-up.
    return fs::path(ofGetDataPathRoot()).lexically_normal().string();
}

std::string Helpers::kuiPath(const std::string& path) {
    fs::path given(path);
    // A path with a root directory is kept as given; any other is taken relative to
    // KuiConfig::dataPath, e.g. "fonts/a.ttf" with a dataPath of "kui" becomes "kui/fonts/a.ttf".
    fs::path candidate = given.has_root_directory() ? given : fs::path(KuiConfig::dataPath) / given;
    // Only when that candidate is missing is the platform data folder tried, and it is used only
    // if the file exists there; otherwise the first candidate stands.
    if (!existsOnDisk(absoluteFromCurrentDir(candidate))) {
        fs::path platformData = ofToDataPath(path, true);
        if (existsOnDisk(platformData)) candidate = platformData;
    }
    fs::path absolute = absoluteFromCurrentDir(candidate);
    if (KuiConfig::logLevel <= OF_LOG_NOTICE) {
        using namespace messages;
        ofLogPlain(OF_LOG_NOTICE, logModule) << kLoadingPath << candidate.string() << kLoadingPathSeparator
                                              << absolute.string() << kLoadingPathSeparator << path;
    }
    return absolute.string();
}

bool Helpers::loadFont(const std::string& fontId) {
    if (fontStash.isFontLoaded(fontId)) return true;
    // An empty id loads KuiConfig::font, but its load state and failure record stay under the
    // empty id.
    const std::string path = kuiPath(fontId.empty() ? KuiConfig::font : fontId);
    FontFileState state = fontFileState(path);
    auto failed = failedFonts().find(fontId);
    // Labels ask for their font every frame: a file that failed is tried
    // again only once it changed, so its failure is logged once.
    if (failed != failedFonts().end() && failed->second == state) return true;
    if (fontStash.addFont(fontId, path)) {
        failedFonts().erase(fontId);
    } else {
        failedFonts()[fontId] = std::move(state);
    }
    // Every path returns true, whether the font loaded, failed now or failed before.
    return true;
}

ofxFontStashStyle Helpers::getStyle(float size) { return getStyle("", size); }

ofxFontStashStyle Helpers::getStyle(const std::string& fontId, float size) {
    loadFont(fontId);
    ofxFontStashStyle style(fontId, size, ofColor(255, 255, 255, 255));
    style.blur = 0;
    style.alignment = FONS_ALIGN_LEFT | FONS_ALIGN_BASELINE;
    style.lineHeightMult = 1.0f;
    return style;
}

ofRectangle Helpers::intersectScissor(const ofRectangle& outer, const ofRectangle& inner) {
    float left = std::max(outer.x, inner.x);
    float top = std::max(outer.y, inner.y);
    float right = std::min(outer.x + outer.width, inner.x + inner.width);
    float bottom = std::min(outer.y + outer.height, inner.y + inner.height);
    // Disjoint rectangles clamp to zero size, e.g. outer (0, 0, 100, 100) and inner (80, 50, 50,
    // 100) give (80, 50, 20, 50).
    return ofRectangle(left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top));
}

GLScissorBox Helpers::toGLScissor(const ofRectangle& r, float scale, int windowHeightPixels) {
    float x = r.x, y = r.y, w = r.width, h = r.height;
    if (scale != 1) {
        x *= scale;
        y *= scale;
        w *= scale;
        h *= scale;
    }
    // Flips y because GL measures from the bottom edge, e.g. r (10, 20, 30, 40), scale 2, height
    // 600 gives (20, 480, 60, 80); int() truncates toward zero.
    return {int(x), int(float(windowHeightPixels) - y - h), int(w), int(h)};
}

void Helpers::applyScissor(const ofRectangle& r) {
    GLScissorBox box = toGLScissor(r, KuiConfig::scaleFactor, ofGetHeight());
    // Negative sizes are clamped to 0, since glScissor rejects them.
    glScissor(box.x, box.y, std::max(0, box.width), std::max(0, box.height));
}

void Helpers::pushWindowScissor(const ofRectangle& windowRect) {
    glEnable(GL_SCISSOR_TEST);
    // Each push intersects with the current top, so nested clips can only shrink the drawable
    // area.
    ofRectangle r = scissorStack.empty() ? windowRect : intersectScissor(scissorStack.top(), windowRect);
    scissorStack.push(r);
    applyScissor(r);
}

void Helpers::popScissor() {
    if (scissorStack.empty()) return;
    scissorStack.pop();
    // Popping the last rectangle turns clipping off; otherwise the enclosing rectangle is
    // reapplied. Popping an empty stack does nothing.
    if (scissorStack.empty()) {
        glDisable(GL_SCISSOR_TEST);
    } else {
        applyScissor(scissorStack.top());
    }
}

ofRectangle Helpers::alignBoxIn(float areaWidth, float areaHeight, const Inset& inset, float w, float h,
                                HorizontalAlign halign, VerticalAlign valign) {
    float x, y;
    switch (halign) {
        // Left and right alignment use only their own inset. Any value other than the named ones
        // centres within both insets, e.g. area 100, insets 10 and 20, w 30 gives x = 30.
        case H_ALIGN_LEFT: x = inset.left; break;
        case H_ALIGN_RIGHT: x = areaWidth - w - inset.right; break;
        default: x = (areaWidth - inset.left - inset.right - w) * 0.5f + inset.left; break;
    }
    switch (valign) {
        case V_ALIGN_TOP: y = inset.top; break;
        case V_ALIGN_BOTTOM: y = areaHeight - h - inset.bottom; break;
        default: y = (areaHeight - inset.top - inset.bottom - h) * 0.5f + inset.top; break;
    }
    return ofRectangle(x, y, w, h);
}

void Helpers::clearCaches() {
    // Images and textures are owned by the maps; the maps are cleared only after both loops, so
    // the iterations stay valid.
    for (auto& [name, image] : images) {
        image->clear();
        delete image;
    }
    for (auto& [name, texture] : textures) {
        texture->clear();
        delete texture;
    }
    images.clear();
    textures.clear();
    // Loaded fonts stay in the font stash, and this warning says so.
    ofLogPlain(OF_LOG_WARNING, messages::logModule) << messages::kClearCacheLeaksFonts;
}

GLFWcursor* Helpers::getCustomCursorData(short id) {
    auto it = cursorIdToData.find(id);
    // Null for an id with no registered cursor.
    return it == cursorIdToData.end() ? nullptr : it->second;
}

}  // namespace kui
