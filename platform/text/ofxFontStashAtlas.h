#pragma once
// The glyph atlas: one alpha texture that rasterised glyphs are packed into on
// shelves. When it is full, the caller's pending quads are drawn and the atlas
// starts empty again, so a glyph is never sampled from a reused spot.
//
// The texture is as wide as the atlas but only as tall as its shelves need,
// doubling as they fill (a software renderer clears every texel it
// allocates, which for a whole 4096 x 4096 atlas delayed the first frame by
// tens of milliseconds). Growing keeps every glyph where it was; the
// caller's pending quads are drawn first, as their texture coordinates
// change with the height.
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "ofxFontStashFace.h"

namespace ofxFontStash2 {

// Where a glyph sits in the atlas and how its bitmap is placed around the pen (pixels, y up).
struct AtlasGlyph {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    int width = 0, height = 0;
    int left = 0, top = 0;
};

class GlyphAtlas {
public:
    explicit GlyphAtlas(int size) : edge(size) {}
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    int size() const { return edge; }

    // Makes sure the texture exists in the current GL context and binds it.
    // A context the atlas has not seen before starts it empty.
    void bind();

    // The glyph at a pixel size and blur, rasterised and uploaded on first use.
    // beforeFlush runs when the atlas must be emptied to make room. Null for
    // a glyph with nothing to draw or too large for the atlas.
    const AtlasGlyph* glyph(FontFace& face, unsigned glyphIndex, float pixelSize, int blurRadius,
                            const std::function<void()>& beforeFlush);

    // How many times the atlas was emptied to make room.
    unsigned flushCount() const { return flushes; }

private:
    struct Key {
        int face;
        unsigned glyph;
        long size;
        int blur;
        bool operator==(const Key& o) const {
            return face == o.face && glyph == o.glyph && size == o.size && blur == o.blur;
        }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            uint64_t h = uint64_t(k.face) * 0x9E3779B97F4A7C15ull;
            h ^= uint64_t(k.glyph) + 0x7F4A7C15ull + (h << 6) + (h >> 2);
            h ^= uint64_t(k.size) + 0x85EBCA6Bull + (h << 6) + (h >> 2);
            h ^= uint64_t(k.blur) + (h << 6) + (h >> 2);
            return size_t(h);
        }
    };
    struct Shelf {
        int y, height, usedWidth;
    };
    // One entry per glyph: nullopt-like flag for glyphs without pixels.
    struct Entry {
        bool drawable = false;
        AtlasGlyph glyph;
    };

    bool place(int w, int h, int& x, int& y);
    void reset();
    void grow(int neededRows, const std::function<void()>& beforeFlush);

    int edge;
    // The texture's height: a power of two up to edge.
    int rows = 0;
    unsigned texture = 0;
    void* context = nullptr;
    unsigned flushes = 0;
    std::vector<Shelf> shelves;
    std::unordered_map<Key, Entry, KeyHash> entries;
};

}  // namespace ofxFontStash2
