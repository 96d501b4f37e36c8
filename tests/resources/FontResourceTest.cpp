#include <gtest/gtest.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <string>
#include <utility>
#include <vector>

#include "ResourceFiles.h"

namespace {

class FreeTypeFace {
public:
    explicit FreeTypeFace(const std::string& file) {
        if (FT_Init_FreeType(&library) != 0) return;
        loaded = FT_New_Face(library, file.c_str(), 0, &face) == 0;
    }
    ~FreeTypeFace() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;

    bool ok() const { return loaded; }
    std::string family() const { return face->family_name ? face->family_name : ""; }

    // Number of outline points of the glyph at the code point; -1 when the
    // font has no glyph there.
    int outlinePoints(unsigned long codePoint) {
        FT_UInt index = FT_Get_Char_Index(face, codePoint);
        if (index == 0) return -1;
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0) return -1;
        if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return 0;
        return face->glyph->outline.n_points;
    }

    // Width and height of the glyph's outline in font units.
    std::pair<long, long> extent(unsigned long codePoint) {
        if (outlinePoints(codePoint) <= 0) return {0, 0};
        FT_BBox box;
        FT_Outline_Get_CBox(&face->glyph->outline, &box);
        return {box.xMax - box.xMin, box.yMax - box.yMin};
    }

    // Renders the glyph at a pixel size; the number of inked pixels.
    int inkedPixels(unsigned long codePoint, int pixelSize) {
        if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize)) != 0) return -1;
        if (FT_Load_Char(face, codePoint, FT_LOAD_RENDER) != 0) return -1;
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        int inked = 0;
        for (unsigned row = 0; row < bitmap.rows; ++row)
            for (unsigned col = 0; col < bitmap.width; ++col)
                if (bitmap.buffer[row * unsigned(bitmap.pitch) + col] > 128) ++inked;
        return inked;
    }

private:
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    bool loaded = false;
};

// Characters the interface writes: labels, German help entries, dealer fields.
const std::vector<unsigned long> textSample = {
    'A', 'z', '0', '9', ':', '(', ')', '%', '-', '.', '/', '@',
    0x00C4, 0x00D6, 0x00DC, 0x00E4, 0x00F6, 0x00FC, 0x00DF, 0x00E9,  // Ä Ö Ü ä ö ü ß é
    0x20AC, 0x2013, 0x2026,                                          // € – …
};

TEST(FontResources, TextFontsLoadWithGlyphsForInterfaceText) {
    const std::vector<std::string> fonts = {
        "fonts/VelmarType-Normal_4.03.ttf", "fonts/VelmarType-Bold_4.03.ttf",
        "fonts/VelmarType-ExtendedNormal_4.03.ttf", "fonts/VelmarType-ExtendedBold_4.03.ttf",
        "kui/fonts/Lato-Regular.ttf",
    };
    for (const auto& name : fonts) {
        SCOPED_TRACE(name);
        FreeTypeFace face(resources::path(name));
        ASSERT_TRUE(face.ok());
        for (unsigned long c : textSample) EXPECT_GT(face.outlinePoints(c), 0) << "U+" << std::hex << c;
        EXPECT_EQ(face.outlinePoints(' '), 0) << "space must exist and be empty";
    }
}

TEST(FontResources, SubsetFontsDoNotPresentTheirSourceNames) {
    // Modified copies of a font with a reserved name must be renamed.
    for (const char* name : {"fonts/VelmarType-Normal_4.03.ttf", "fonts/VelmarType-Bold_4.03.ttf",
                              "fonts/VelmarType-ExtendedNormal_4.03.ttf", "fonts/VelmarType-ExtendedBold_4.03.ttf"}) {
        FreeTypeFace face(resources::path(name));
        ASSERT_TRUE(face.ok()) << name;
        EXPECT_EQ(face.family().find("Lato"), std::string::npos) << name;
        EXPECT_EQ(face.family().find("Vera"), std::string::npos) << name;
    }
}

TEST(FontResources, IconFontsHaveAVisibleGlyphAtEveryConstant) {
    struct Case {
        const char* font;
        std::vector<unsigned long> codePoints;
    };
    const std::vector<Case> cases = {
        // back, play, pause, forward, arrow_down, caution, cancel, system_upload
        {"fonts/velmar-type-glyphs.ttf", {0xE82E, 0xE914, 0xE90C, 0xE884, 0xE810, 0xE846, 0xE83E, 0xE9AC}},
        // speaker, speaker_off
        {"fonts/velmar-xglyphs.ttf", {'a', 'b'}},
        // the button font choice sends glyphs starting with byte 0xEF here
        {"fontawesome-webfont.ttf", {0xF053, 0xF04B, 0xF04C, 0xF054, 0xF00D, 0xF028}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.font);
        FreeTypeFace face(resources::path(c.font));
        ASSERT_TRUE(face.ok());
        for (unsigned long cp : c.codePoints) {
            SCOPED_TRACE(cp);
            EXPECT_GT(face.outlinePoints(cp), 2);
            EXPECT_GT(face.inkedPixels(cp, 24), 20);
        }
    }
}

TEST(FontResources, IconGlyphsAreTheIntendedShapes) {
    // A mapping slip would put the wrong outline at a code point.
    FreeTypeFace face(resources::path("fonts/velmar-type-glyphs.ttf"));
    ASSERT_TRUE(face.ok());
    auto back = face.extent(0xE82E), down = face.extent(0xE810), forward = face.extent(0xE884);
    EXPECT_GT(back.second, back.first) << "back points left: taller than wide";
    EXPECT_GT(down.first, down.second) << "arrow_down points down: wider than tall";
    EXPECT_EQ(back, forward) << "back and forward are mirror images";
    EXPECT_NE(face.inkedPixels(0xE914, 32), face.inkedPixels(0xE90C, 32)) << "play and pause differ";

    FreeTypeFace x(resources::path("fonts/velmar-xglyphs.ttf"));
    ASSERT_TRUE(x.ok());
    EXPECT_GT(x.extent('a').first, x.extent('b').first) << "the speaker with sound waves is wider";
}

}  // namespace
