/*
 * Reads the UI texture atlas's XML index into a map from sprite file name to rectangle, then
 * checks it against the sizes the slider draws and against the atlas picture. The first test needs
 * each slider piece at single and double resolution, the double exactly twice the single. The
 * second needs every rectangle on the sheet, clear of the others and holding solid pixels.
 */
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <map>
#include <string>
#include <vector>

#include "Picture.h"
#include "ResourceFiles.h"

namespace {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The slider's pieces with the size it draws each at, in toolkit units.
const std::map<std::string, std::pair<int, int>> sliderSprites = {
    {"slider_inactive_center", {0, 9}},  // stretched horizontally
    {"slider_inactive_right", {5, 9}},
    {"slider_active_left", {5, 9}},
    {"slider_active_center", {0, 9}},  // stretched horizontally
    {"slider_handle", {26, 27}},
};

// Each child of TextureAtlas becomes an entry keyed by its n attribute. A missing coordinate reads
// as 0, a repeated name keeps the last entry, and a file that fails to load gives an empty map,
// which the first test rejects.
std::map<std::string, Rect> readAtlas() {
    std::map<std::string, Rect> rects;
    pugi::xml_document doc;
    if (!doc.load_file(resources::path("kui/atlas/ui.xml").c_str())) return rects;
    for (auto sprite : doc.child("TextureAtlas").children()) {
        rects[sprite.attribute("n").value()] = {sprite.attribute("x").as_int(), sprite.attribute("y").as_int(),
                                                sprite.attribute("w").as_int(), sprite.attribute("h").as_int()};
    }
    return rects;
}

TEST(AtlasResources, ListsEverySliderSpriteAtBothResolutions) {
    auto rects = readAtlas();
    ASSERT_FALSE(rects.empty());
    for (const auto& [name, drawn] : sliderSprites) {
        SCOPED_TRACE(name);
        ASSERT_EQ(rects.count(name + ".png"), 1u);
        ASSERT_EQ(rects.count(name + "@2x.png"), 1u);
        const Rect& one = rects[name + ".png"];
        const Rect& two = rects[name + "@2x.png"];
        EXPECT_EQ(two.w, one.w * 2);
        EXPECT_EQ(two.h, one.h * 2);
        EXPECT_EQ(one.h, drawn.second);
        // A drawn width of 0 marks a piece stretched horizontally, so its own width only has to be
        // positive.
        if (drawn.first) {
            EXPECT_EQ(one.w, drawn.first);
        } else {
            EXPECT_GT(one.w, 0);
        }
    }
}

TEST(AtlasResources, SheetHoldsEveryRectangleWithoutOverlap) {
    auto rects = readAtlas();
    resources::Picture sheet(resources::path("kui/atlas/ui.png"));
    ASSERT_TRUE(sheet.ok());
    ASSERT_TRUE(sheet.hasAlpha());

    std::vector<std::pair<std::string, Rect>> list(rects.begin(), rects.end());
    for (size_t i = 0; i < list.size(); ++i) {
        const Rect& r = list[i].second;
        SCOPED_TRACE(list[i].first);
        ASSERT_GE(r.x, 0);
        ASSERT_GE(r.y, 0);
        ASSERT_LE(r.x + r.w, sheet.width());
        ASSERT_LE(r.y + r.h, sheet.height());
        for (size_t j = i + 1; j < list.size(); ++j) {
            const Rect& s = list[j].second;
            // Two rectangles are apart when one lies wholly left of, right of, above or below the
            // other; shared edges count as apart.
            bool apart = r.x + r.w <= s.x || s.x + s.w <= r.x || r.y + r.h <= s.y || s.y + s.h <= r.y;
            EXPECT_TRUE(apart) << "overlaps " << list[j].first;
        }
        // Each rectangle frames a picture, not empty sheet.
        int opaque = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) opaque += sheet.rgba(x, y)[3] == 255;
        // For example, a 5 x 9 rectangle needs at least 5 pixels with alpha 255.
        EXPECT_GE(opaque, r.w) << "at least a row's worth of solid pixels";
    }
}

}  // namespace
