/*
 * Loads and saves images through FreeImage and converts between its bitmaps and ofPixels. Loading
 * finds a readable format, decodes, and turns the bitmap into top-down RGB, RGBA or grey bytes.
 * Saving goes the other way and writes through custom I/O callbacks on an ofFileWriter, so write
 * failures are caught and a failed file is removed. ofImage keeps pixels as its main copy and
 * mirrors them to a texture when that is enabled and a GL context is current. ensureFreeImage must
 * run before any FreeImage call; the readers and the saver call it.
 */
#include "ofImage.h"

#include <FreeImage.h>
#include <GL/glew.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>

#include "ofFileUtils.h"
#include "ofFileWriter.h"
#include "ofGLUtils.h"
#include "ofLog.h"
#include "ofUtils.h"

namespace {

// Sends FreeImage's own diagnostics to the log, named by format when one is known.
void freeImageMessage(FREE_IMAGE_FORMAT format, const char* message) {
    const char* name = format != FIF_UNKNOWN ? FreeImage_GetFormatFromFIF(format) : "image";
    ofLogError("ofImage") << (name ? name : "image") << ": " << (message ? message : "");
}

// call_once initialises FreeImage and installs the message hook exactly once, even when first use
// happens on several threads at once.
void ensureFreeImage() {
    static std::once_flag once;
    std::call_once(once, [] {
        FreeImage_Initialise(FALSE);
        FreeImage_SetOutputMessage(freeImageMessage);
    });
}

// Bitmap owns a FIBITMAP and unloads it when it goes out of scope.
struct BitmapDeleter {
    void operator()(FIBITMAP* b) const {
        if (b) FreeImage_Unload(b);
    }
};
using Bitmap = std::unique_ptr<FIBITMAP, BitmapDeleter>;

// FreeImage keeps rows bottom-up and colours in BGR(A) order on little-endian machines.
bool bitmapToPixels(FIBITMAP* source, ofPixels& pixels) {
    // Only 8-bit-or-less greyscale standard bitmaps stay one channel; other images become RGB or
    // RGBA.
    const bool grey = FreeImage_GetColorType(source) == FIC_MINISBLACK && FreeImage_GetBPP(source) <= 8 &&
                      FreeImage_GetImageType(source) == FIT_BITMAP;
    // Palette transparency counts as alpha too, so such images convert to 32 bits.
    const bool alpha = FreeImage_IsTransparent(source) || FreeImage_GetColorType(source) == FIC_RGBALPHA;
    Bitmap converted;
    int channels;
    if (grey) {
        converted.reset(FreeImage_ConvertTo8Bits(source));
        channels = 1;
    } else if (alpha) {
        converted.reset(FreeImage_ConvertTo32Bits(source));
        channels = 4;
    } else {
        converted.reset(FreeImage_ConvertTo24Bits(source));
        channels = 3;
    }
    if (!converted) return false;
    const unsigned width = FreeImage_GetWidth(converted.get());
    const unsigned height = FreeImage_GetHeight(converted.get());
    // If allocation fails, conversion is reported as failed rather than writing into an empty
    // buffer.
    pixels.allocate(width, height, size_t(channels));
    if (!pixels.isAllocated()) return false;
    for (unsigned y = 0; y < height; ++y) {
        // FreeImage scanline height-1-y holds top-down row y, which flips the image the right way
        // up.
        const BYTE* src = FreeImage_GetScanLine(converted.get(), int(height - 1 - y));
        unsigned char* dst = pixels.getData() + size_t(y) * width * channels;
        if (channels == 1) {
            // Only width bytes are copied, because FreeImage pads scanlines and ofPixels rows are
            // packed.
            std::memcpy(dst, src, width);
            continue;
        }
        for (unsigned x = 0; x < width; ++x) {
            // The FI_RGBA offsets give each colour's position in FreeImage's layout, reordered
            // here to RGB(A).
            dst[x * channels + 0] = src[x * channels + FI_RGBA_RED];
            dst[x * channels + 1] = src[x * channels + FI_RGBA_GREEN];
            dst[x * channels + 2] = src[x * channels + FI_RGBA_BLUE];
            if (channels == 4) dst[x * channels + 3] = src[x * channels + FI_RGBA_ALPHA];
        }
    }
    return true;
}

Bitmap pixelsToBitmap(const ofPixels& pixels) {
    const unsigned width = unsigned(pixels.getWidth());
    const unsigned height = unsigned(pixels.getHeight());
    const int channels = int(pixels.getNumChannels());
    // Only 1, 3 or 4 channels map to a FreeImage bitmap; other counts give null.
    if (channels != 1 && channels != 3 && channels != 4) return nullptr;
    Bitmap bitmap(channels == 1 ? FreeImage_Allocate(int(width), int(height), 8)
                                : FreeImage_Allocate(int(width), int(height), channels * 8, FI_RGBA_RED_MASK,
                                                     FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK));
    if (!bitmap) return nullptr;
    if (channels == 1) {
        RGBQUAD* palette = FreeImage_GetPalette(bitmap.get());
        // A grey ramp palette makes each 8-bit index stand for that grey level.
        for (int i = 0; i < 256; ++i) {
            palette[i].rgbRed = palette[i].rgbGreen = palette[i].rgbBlue = BYTE(i);
        }
    }
    for (unsigned y = 0; y < height; ++y) {
        BYTE* dst = FreeImage_GetScanLine(bitmap.get(), int(height - 1 - y));
        const unsigned char* src = pixels.getData() + size_t(y) * width * channels;
        if (channels == 1) {
            std::memcpy(dst, src, width);
            continue;
        }
        for (unsigned x = 0; x < width; ++x) {
            dst[x * channels + FI_RGBA_RED] = src[x * channels + 0];
            dst[x * channels + FI_RGBA_GREEN] = src[x * channels + 1];
            dst[x * channels + FI_RGBA_BLUE] = src[x * channels + 2];
            if (channels == 4) dst[x * channels + FI_RGBA_ALPHA] = src[x * channels + 3];
        }
    }
    return bitmap;
}

// JPEG quality is mapped to FreeImage's presets, any other value giving the lowest; TIFF is
// LZW-compressed. Other formats use flag 0, FreeImage's defaults.
int saveFlags(FREE_IMAGE_FORMAT format, ofImageQualityType quality) {
    if (format == FIF_JPEG) {
        switch (quality) {
            case OF_IMAGE_QUALITY_BEST: return JPEG_QUALITYSUPERB;
            case OF_IMAGE_QUALITY_HIGH: return JPEG_QUALITYGOOD;
            case OF_IMAGE_QUALITY_MEDIUM: return JPEG_QUALITYNORMAL;
            case OF_IMAGE_QUALITY_LOW: return JPEG_QUALITYAVERAGE;
            default: return JPEG_QUALITYBAD;
        }
    }
    if (format == FIF_TIFF) return TIFF_LZW;
    return 0;
}

// The file's format by its contents, else by its name; FIF_UNKNOWN when it
// is missing or FreeImage cannot read that format.
FREE_IMAGE_FORMAT readableFormat(const std::string& fullPath) {
    // Format detection needs FreeImage initialised.
    ensureFreeImage();
    FREE_IMAGE_FORMAT format = FreeImage_GetFileType(fullPath.c_str(), 0);
    if (format == FIF_UNKNOWN) format = FreeImage_GetFIFFromFilename(fullPath.c_str());
    return format != FIF_UNKNOWN && FreeImage_FIFSupportsReading(format) ? format : FIF_UNKNOWN;
}

// FreeImage writes through these so that every failed write is seen: its
// own file writer ignores them, and its TIFF writer reports success over a
// file whose writes all failed.
unsigned DLL_CALLCONV writeProc(void* buffer, unsigned size, unsigned count, fi_handle handle) {
    // Returns whole items written, as fwrite does. For example, size 4, count 10 and 38 bytes
    // written gives 9.
    if (size == 0) return 0;
    return unsigned(static_cast<ofFileWriter*>(handle)->write(buffer, size_t(size) * count) / size);
}
unsigned DLL_CALLCONV readProc(void* buffer, unsigned size, unsigned count, fi_handle handle) {
    if (size == 0) return 0;
    return unsigned(static_cast<ofFileWriter*>(handle)->read(buffer, size_t(size) * count) / size);
}
int DLL_CALLCONV seekProc(fi_handle handle, long offset, int origin) {
    // FreeImage expects 0 on success, as fseek gives.
    return static_cast<ofFileWriter*>(handle)->seek(offset, origin) ? 0 : -1;
}
long DLL_CALLCONV tellProc(fi_handle handle) { return static_cast<ofFileWriter*>(handle)->tell(); }

// Writes the bitmap and answers whether the whole file reached the disk;
// whyNot gets the reason when it did not, and no broken file is left.
bool writeBitmap(FREE_IMAGE_FORMAT format, FIBITMAP* bitmap, const std::string& fullPath, int flags,
                 std::string& whyNot) {
    // FreeImageIO fields are read, write, seek and tell, in that order.
    FreeImageIO io{readProc, writeProc, seekProc, tellProc};
    ofFileWriter file(fullPath);
    if (!file.isOpen()) {
        whyNot = file.error();
        return false;
    }
    const bool encoded = FreeImage_SaveToHandle(format, bitmap, &io, &file, flags);
    // The file is closed even when encoding failed; a close that fails catches write errors that
    // only appear when the data is flushed.
    const bool written = file.close();
    if (encoded && written) return true;
    whyNot = written ? "the image could not be encoded" : file.error();
    std::error_code ignored;
    // The partial file is removed; a failure to remove it is ignored.
    std::filesystem::remove(fullPath, ignored);
    return false;
}

}  // namespace

bool ofLoadImage(ofPixels& pixels, const std::string& path) {
    const std::string fullPath = ofToDataPath(path, true);
    const FREE_IMAGE_FORMAT format = readableFormat(fullPath);
    if (format == FIF_UNKNOWN) {
        ofLogError("ofImage") << "cannot load \"" << fullPath << "\": missing file or unknown format";
        return false;
    }
    // By this point the format is known to be readable.
    Bitmap bitmap(FreeImage_Load(format, fullPath.c_str(), 0));
    if (!bitmap) {
        ofLogError("ofImage") << "cannot load \"" << fullPath << "\"";
        return false;
    }
    if (!bitmapToPixels(bitmap.get(), pixels)) {
        ofLogError("ofImage") << "cannot convert \"" << fullPath << "\" to 8-bit pixels";
        // On failure the pixels are left empty instead of half converted.
        pixels.clear();
        return false;
    }
    return true;
}

bool ofLoadImageSize(const std::string& path, int& width, int& height) {
    width = height = 0;
    const std::string fullPath = ofToDataPath(path, true);
    const FREE_IMAGE_FORMAT format = readableFormat(fullPath);
    if (format == FIF_UNKNOWN) return false;
    // Formats that cannot skip their pixels decode them; the size is right either way.
    Bitmap bitmap(FreeImage_Load(format, fullPath.c_str(), FIF_LOAD_NOPIXELS));
    if (!bitmap) return false;
    width = int(FreeImage_GetWidth(bitmap.get()));
    height = int(FreeImage_GetHeight(bitmap.get()));
    // A zero-sized image counts as failure, and width and height stay as reported.
    return width > 0 && height > 0;
}

bool ofLoadImage(ofTexture& texture, const std::string& path) {
    ofPixels pixels;
    if (!ofLoadImage(pixels, path)) return false;
    // Success means the texture ended up allocated, not merely that the pixels loaded.
    texture.loadData(pixels);
    return texture.isAllocated();
}

bool ofSaveImage(const ofPixels& pixels, const std::string& path, ofImageQualityType quality) {
    std::string whyNot;
    return ofSaveImage(pixels, path, quality, whyNot);
}

bool ofSaveImage(const ofPixels& pixels, const std::string& path, ofImageQualityType quality,
                 std::string& whyNot) {
    ensureFreeImage();
    // Cleared first so that a successful save leaves whyNot empty.
    whyNot.clear();
    const std::string fullPath = ofToDataPath(path, true);
    auto refuse = [&](const std::string& reason) {
        whyNot = reason;
        ofLogError("ofImage") << "cannot save \"" << fullPath << "\": " << reason;
        return false;
    };
    if (!pixels.isAllocated()) return refuse("no pixels");
    // When saving, the format comes from the file name alone, since the file may not exist yet.
    const FREE_IMAGE_FORMAT format = FreeImage_GetFIFFromFilename(fullPath.c_str());
    if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsWriting(format)) return refuse("unknown image format");
    Bitmap bitmap = pixelsToBitmap(pixels);
    if (!bitmap) return refuse("unsupported channel count " + std::to_string(pixels.getNumChannels()));
    // JPEG has no alpha, so RGBA is cut to 24 bits first. ConvertTo24Bits runs before reset frees
    // the old bitmap.
    if (format == FIF_JPEG && pixels.getNumChannels() == 4) {
        bitmap.reset(FreeImage_ConvertTo24Bits(bitmap.get()));
        if (!bitmap) return refuse("no memory to drop the alpha channel");
    }
    std::string reason;
    if (!writeBitmap(format, bitmap.get(), fullPath, saveFlags(format, quality), reason)) return refuse(reason);
    return true;
}

bool ofImage::load(const std::string& path) {
    ofPixels loaded;
    if (!ofLoadImage(loaded, path)) {
        // A failed load empties the image, so it never holds pixels that no longer match its last
        // load.
        clear();
        return false;
    }
    setFromPixels(loaded);
    return true;
}

bool ofImage::save(const std::string& path, ofImageQualityType quality) const {
    // The CPU pixels are saved; the texture is never read back.
    return ofSaveImage(pixels, path, quality);
}

void ofImage::clear() {
    pixels.clear();
    texture.clear();
}

void ofImage::allocate(int width, int height, ofImageType type) {
    // The new pixels are uploaded at once when a texture is in use.
    pixels.allocate(size_t(width), size_t(height), type);
    update();
}

void ofImage::setFromPixels(const ofPixels& newPixels) {
    pixels = newPixels;
    update();
}

void ofImage::setFromPixels(const unsigned char* data, int width, int height, ofImageType type) {
    ofPixels p;
    p.allocate(size_t(width), size_t(height), type);
    // p.size() bytes are copied from data, so data must hold at least that many; a null pointer
    // leaves the pixels as allocate made them.
    if (data && p.isAllocated()) std::memcpy(p.getData(), data, p.size());
    setFromPixels(p);
}

// Without a current GL context the texture is left as it was, and only the pixels hold the new
// image.
void ofImage::update() {
    if (!useTexture || !pixels.isAllocated()) return;
    if (!ofIsGLContextCurrent()) return;
    texture.loadData(pixels);
}

void ofImage::setUseTexture(bool use) {
    useTexture = use;
    // Turning the texture off frees it; turning it on again does not upload until the next update.
    if (!use) texture.clear();
}

void ofImage::draw(float x, float y, float w, float h) const {
    if (useTexture) texture.draw(x, y, w, h);
}
