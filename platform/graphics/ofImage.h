#pragma once
// Image files on FreeImage: loading into pixels or a texture, saving pixels,
// and ofImage, which keeps both.
//
// Loaded pixels are 8 bits per channel, first row on top: grey images stay
// one channel, everything else becomes RGB or (with transparency) RGBA.
#include <string>

#include "ofBaseDraws.h"
#include "ofPixels.h"
#include "ofTexture.h"

bool ofLoadImage(ofPixels& pixels, const std::string& path);
bool ofLoadImage(ofTexture& texture, const std::string& path);
// Reads only the file's header: its picture size in pixels. False (and both
// zero) when the file is missing or no image.
bool ofLoadImageSize(const std::string& path, int& width, int& height);
// The format follows the file extension (tif/tiff, png, jpg/jpeg, bmp ...).
// TIFF is written as 8-bit RGB or RGBA (grey stays grey). Every write, the
// flush and the close are checked: false, with a log line saying why, when
// the whole file could not be written (a full disk, a file-size limit, a
// missing folder), and then no partly written file is left behind.
bool ofSaveImage(const ofPixels& pixels, const std::string& path,
                 ofImageQualityType quality = OF_IMAGE_QUALITY_BEST);
// The same; whyNot gets the reason of a failure (for a failed write the
// system's words, such as "No space left on device") and is emptied on success.
bool ofSaveImage(const ofPixels& pixels, const std::string& path, ofImageQualityType quality,
                 std::string& whyNot);

class ofImage : public ofBaseDraws {
public:
    ofImage() = default;
    explicit ofImage(const std::string& path) { load(path); }

    bool load(const std::string& path);
    bool save(const std::string& path, ofImageQualityType quality = OF_IMAGE_QUALITY_BEST) const;
    void clear();
    bool isAllocated() const { return pixels.isAllocated(); }

    void allocate(int width, int height, ofImageType type);
    void setFromPixels(const ofPixels& newPixels);
    void setFromPixels(const unsigned char* data, int width, int height, ofImageType type);
    // Uploads the pixels to the texture again after they were changed.
    void update();

    void setUseTexture(bool use);
    bool isUsingTexture() const { return useTexture; }

    ofPixels& getPixels() { return pixels; }
    const ofPixels& getPixels() const { return pixels; }
    ofTexture& getTexture() { return texture; }
    const ofTexture& getTexture() const { return texture; }
    ofImageType getImageType() const { return pixels.getImageType(); }

    using ofBaseDraws::draw;
    void draw(float x, float y, float w, float h) const override;
    float getWidth() const override { return float(pixels.getWidth()); }
    float getHeight() const override { return float(pixels.getHeight()); }

private:
    ofPixels pixels;
    ofTexture texture;
    bool useTexture = true;
};
