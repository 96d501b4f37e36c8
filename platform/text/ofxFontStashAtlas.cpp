/*
 * Implements GlyphAtlas on one GL_ALPHA8 texture that is edge texels wide and rows texels tall.
 * glyph() looks entries up by face id, glyph index, size in 1/64 pixel and blur. On a miss it
 * rasterises through FontFace, packs the padded bitmap onto a shelf, grows or empties the texture
 * when needed, uploads the bitmap and records texture coordinates. Uploads go to whatever 2D
 * texture is bound, so bind() must run in the current context first; it also rebuilds the texture
 * when the context changes.
 */
#include "ofxFontStashAtlas.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>

#include "ofLog.h"

namespace ofxFontStash2 {

namespace {
// Empty texels around every glyph keep linear filtering from reaching a neighbour.
constexpr int kPadding = 1;
// The texture's height at first: room for the shelves of a first screen.
constexpr int kFirstRows = 512;

// Our texture is the only GL_ALPHA8 texture of this edge; a name that is
// anything else belongs to someone else after a context change.
bool isOurTexture(GLuint name, int edge) {
    // glIsTexture fails for deleted names and for names unknown to the current context.
    if (name == 0 || !glIsTexture(name)) return false;
    GLint previous = 0;
    // The caller's binding is restored so the check leaves GL state unchanged.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, name);
    GLint width = 0, format = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    return width == edge && format == GL_ALPHA8;
}
}  // namespace

GlyphAtlas::~GlyphAtlas() {
    // The texture can only be deleted in the context that made it.
    if (texture != 0 && context != nullptr && glfwGetCurrentContext() == context) {
        GLuint name = texture;
        glDeleteTextures(1, &name);
    }
}

void GlyphAtlas::bind() {
    void* current = glfwGetCurrentContext();
    // The texture is rebuilt when it was never made, when the current context differs, or when the
    // name no longer refers to a texture of our width and format.
    if (texture == 0 || current != context || !isOurTexture(texture, edge)) {
        // A new context: the old texture (if any) went with its context.
        GLint maxSize = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
        // The edge shrinks to the GL limit; reset below drops every entry, so no old coordinates
        // survive.
        if (maxSize > 0 && edge > maxSize) {
            ofLogWarning("ofxFontStash2") << "atlas of " << edge << " exceeds the GL limit; using " << maxSize;
            edge = maxSize;
        }
        GLuint name = 0;
        glGenTextures(1, &name);
        texture = name;
        context = current;
        glBindTexture(GL_TEXTURE_2D, texture);
        // Example: edge 1024 starts with 512 rows, and edge 256 with 256.
        rows = std::min(edge, kFirstRows);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, edge, rows, 0, GL_ALPHA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // A new texture holds nothing, so all shelves and cached entries are dropped.
        reset();
        return;
    }
    glBindTexture(GL_TEXTURE_2D, texture);
}

void GlyphAtlas::reset() {
    shelves.clear();
    entries.clear();
}

void GlyphAtlas::grow(int neededRows, const std::function<void()>& beforeFlush) {
    // Pending quads are drawn first, because their v coordinates change below.
    if (beforeFlush) beforeFlush();
    int newRows = rows;
    while (newRows < neededRows) newRows *= 2;
    newRows = std::min(newRows, edge);
    // The current contents are read back, the texture is reallocated taller (which discards them)
    // and the old rows are written back at the top.
    std::vector<unsigned char> kept(size_t(edge) * size_t(rows));
    glBindTexture(GL_TEXTURE_2D, texture);
    // Pixel-store state is saved and restored; alignment 1 fits tightly packed one-byte rows whose
    // width need not be a multiple of 4.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_ALPHA, GL_UNSIGNED_BYTE, kept.data());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, edge, newRows, 0, GL_ALPHA, GL_UNSIGNED_BYTE, nullptr);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, edge, rows, GL_ALPHA, GL_UNSIGNED_BYTE, kept.data());
    glPopClientAttrib();
    // Exact: both heights are powers of two.
    const float scale = float(rows) / float(newRows);
    // v is a fraction of the height. Example: 0.5 of 512 rows is row 256, which is 0.25 of 1024
    // rows.
    for (auto& placed : entries) {
        placed.second.glyph.v0 *= scale;
        placed.second.glyph.v1 *= scale;
    }
    rows = newRows;
}

bool GlyphAtlas::place(int w, int h, int& x, int& y) {
    if (w > edge || h > edge) return false;
    // The lowest shelf that fits without wasting much height.
    Shelf* best = nullptr;
    for (auto& s : shelves) {
        // A shelf qualifies if it is tall enough, has width left and is at most h + h/2 + 2 tall
        // (h 10 accepts 10 to 17). The shortest of these wins.
        if (s.height >= h && s.usedWidth + w <= edge && s.height <= h + h / 2 + 2) {
            if (!best || s.height < best->height) best = &s;
        }
    }
    if (!best) {
        // A new shelf goes below the last one at exactly the glyph's height. The limit is edge,
        // not rows; growing the texture is left to the caller.
        const int top = shelves.empty() ? 0 : shelves.back().y + shelves.back().height;
        if (top + h > edge) return false;
        shelves.push_back({top, h, 0});
        best = &shelves.back();
    }
    x = best->usedWidth;
    y = best->y;
    // Shelves fill only left to right; space is reclaimed only by a reset.
    best->usedWidth += w;
    return true;
}

const AtlasGlyph* GlyphAtlas::glyph(FontFace& face, unsigned glyphIndex, float pixelSize, int blurRadius,
                                    const std::function<void()>& beforeFlush) {
    // Size is rounded to 1/64 pixel, e.g. 12.3 becomes 787.
    const Key key{face.id(), glyphIndex, std::lround(pixelSize * 64.0f), blurRadius};
    auto it = entries.find(key);
    // Cached misses return null without rasterising again.
    if (it != entries.end()) return it->second.drawable ? &it->second.glyph : nullptr;

    GlyphBitmap bitmap;
    Entry entry;
    // Glyphs without pixels, such as a space, and failed rasterisations are cached as not
    // drawable.
    if (!face.rasterize(glyphIndex, pixelSize, blurRadius, bitmap) || bitmap.width == 0 || bitmap.height == 0) {
        entries.emplace(key, entry);
        return nullptr;
    }
    const int w = bitmap.width + 2 * kPadding, h = bitmap.height + 2 * kPadding;
    int x = 0, y = 0;
    if (!place(w, h, x, y)) {
        // Too large even for an empty atlas; cached so the warning appears once.
        if (w > edge || h > edge) {
            ofLogWarning("ofxFontStash2") << "glyph of " << bitmap.width << "x" << bitmap.height
                                          << " pixels does not fit the atlas";
            entries.emplace(key, entry);
            return nullptr;
        }
        // Full: the caller's quads are drawn, every shelf and entry is dropped, the flush is
        // counted and placement is retried.
        if (beforeFlush) beforeFlush();
        reset();
        ++flushes;
        if (!place(w, h, x, y)) return nullptr;
    }
    if (y + h > rows) grow(y + h, beforeFlush);
    // Upload the glyph with its empty border so stale texels never show.
    std::vector<unsigned char> block(size_t(w) * size_t(h), 0);
    for (int row = 0; row < bitmap.height; ++row) {
        std::copy_n(&bitmap.pixels[size_t(row) * bitmap.width], bitmap.width,
                    &block[size_t(row + kPadding) * w + kPadding]);
    }
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_ALPHA, GL_UNSIGNED_BYTE, block.data());
    glPopClientAttrib();

    entry.drawable = true;
    AtlasGlyph& g = entry.glyph;
    // v divides by the current height, which is why grow rescales it.
    const float across = 1.0f / float(edge), down = 1.0f / float(rows);
    // The coordinates skip the padding and cover the bitmap only.
    g.u0 = float(x + kPadding) * across;
    g.v0 = float(y + kPadding) * down;
    g.u1 = float(x + kPadding + bitmap.width) * across;
    g.v1 = float(y + kPadding + bitmap.height) * down;
    g.width = bitmap.width;
    g.height = bitmap.height;
    g.left = bitmap.left;
    g.top = bitmap.top;
    // The pointer stays valid until a flush or a new context clears the entries.
    return &entries.emplace(key, entry).first->second.glyph;
}

}  // namespace ofxFontStash2
