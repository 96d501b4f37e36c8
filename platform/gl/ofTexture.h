#pragma once
// A GL_TEXTURE_2D texture with normalised coordinates. Copies share the same
// GL texture; it is deleted with the last copy (or clear()).
//
// Row 0 of uploaded data is the top row when drawn. Drawing is tinted by the
// current colour (fixed-pipeline modulation).
#include <memory>

#include "ofBaseDraws.h"
#include "ofPixels.h"
#include "ofVectors.h"

struct ofTextureData {
    unsigned int textureID = 0;
    int textureTarget = 0x0DE1;  // GL_TEXTURE_2D
    int glInternalFormat = 0;
    float width = 0, height = 0;          // size in pixels
    float tex_w = 0, tex_h = 0;           // allocated size in pixels
    float tex_t = 1, tex_u = 1;           // largest texture coordinate in x and y
    bool bFlipTexture = false;            // stored bottom row first (framebuffer textures)
    bool bAllocated = false;
};

class ofTexture : public ofBaseDraws {
public:
    ofTexture() = default;
    ~ofTexture() override;
    ofTexture(const ofTexture&) = default;
    ofTexture& operator=(const ofTexture&) = default;
    ofTexture(ofTexture&&) noexcept = default;
    ofTexture& operator=(ofTexture&&) noexcept = default;

    // Storage for width x height pixels of the internal format (GL_RGB,
    // GL_RGBA, GL_RGBA8, GL_LUMINANCE ...). Needs a current GL context.
    void allocate(int width, int height, int glInternalFormat);
    void allocate(const ofPixels& pixels);
    bool isAllocated() const { return data.bAllocated; }
    void clear();

    // Uploads tightly packed rows (unpack alignment 1) of the GL format
    // (GL_RGB, GL_RGBA, GL_LUMINANCE); reallocates when the size differs.
    void loadData(const unsigned char* pixels, int width, int height, int glFormat);
    void loadData(const ofPixels& pixels);
    // Downloads the texture, first row on top.
    bool readToPixels(ofPixels& pixels) const;

    using ofBaseDraws::draw;
    void draw(float x, float y, float w, float h) const override;
    void drawSubsection(float x, float y, float w, float h, float sx, float sy, float sw, float sh) const;
    float getWidth() const override { return data.width; }
    float getHeight() const override { return data.height; }

    // Binds on a texture unit for fixed-pipeline drawing; the active unit is
    // unit 0 again afterwards.
    void bind(int textureUnit = 0) const;
    void unbind(int textureUnit = 0) const;

    void setTextureWrap(int wrapModeHorizontal, int wrapModeVertical);
    void setTextureMinMagFilter(int minFilter, int magFilter);

    // Texture coordinate of a pixel position.
    ofVec2f getCoordFromPoint(float xPos, float yPos) const;
    ofVec2f getCoordFromPercent(float xPercent, float yPercent) const;

    ofTextureData& getTextureData() { return data; }
    const ofTextureData& getTextureData() const { return data; }
    unsigned int getTextureId() const { return data.textureID; }

private:
    struct Handle;
    std::shared_ptr<Handle> handle;
    ofTextureData data;
};
