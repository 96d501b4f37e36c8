#pragma once
// A PNG decoded with FreeImage, the library the application's image loading uses.
#include <FreeImage.h>

#include <array>
#include <string>

namespace resources {

class Picture {
public:
    explicit Picture(const std::string& file) {
        if (FreeImage_GetFileType(file.c_str(), 0) == FIF_PNG) bitmap = FreeImage_Load(FIF_PNG, file.c_str(), 0);
    }
    ~Picture() {
        if (bitmap) FreeImage_Unload(bitmap);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool ok() const { return bitmap != nullptr; }
    int width() const { return int(FreeImage_GetWidth(bitmap)); }
    int height() const { return int(FreeImage_GetHeight(bitmap)); }
    bool hasAlpha() const { return FreeImage_GetColorType(bitmap) == FIC_RGBALPHA && FreeImage_GetBPP(bitmap) == 32; }
    // Red, green, blue, alpha of a pixel, origin top left (pictures with alpha only).
    std::array<unsigned char, 4> rgba(int x, int y) const {
        const BYTE* p = FreeImage_GetScanLine(bitmap, height() - 1 - y) + 4 * x;
        return {p[FI_RGBA_RED], p[FI_RGBA_GREEN], p[FI_RGBA_BLUE], p[FI_RGBA_ALPHA]};
    }

private:
    FIBITMAP* bitmap = nullptr;
};

}  // namespace resources
