#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "Button.h"
#include "Helpers.h"
#include "Image.h"
#include "Label.h"
#include "Root.h"
#include "SegmentedSelect.h"
#include "Slider.h"
#include "TestWindow.h"
#include "ThreadStartFault.h"
#include "WaitUntil.h"
#include "WindowRootFixture.h"
#include "ofMain.h"

namespace {

using toolkit_test::EmptyApp;

// A 40 x 20 picture file, its left half one colour and its right half another.
bool saveHalves(const std::string& path, const ofColor& left, const ofColor& right) {
    ofPixels picture;
    picture.allocate(40, 20, 3);
    for (size_t y = 0; y < 20; ++y) {
        for (size_t x = 0; x < 40; ++x) picture.setColor(x, y, x < 20 ? left : right);
    }
    return ofSaveImage(picture, path);
}

class WidgetDrawTest : public toolkit_test::WindowRootFixture {
protected:
    void SetUp() override {
        WindowRootFixture::SetUp();
        retina = kui::KuiConfig::useRetinaAssets;
        kui::Helpers::atlas = kui::TextureAtlas();
        ASSERT_TRUE(ofLoadImage(sheet, std::string(VELMAR_SOURCE_DIR) + "/data/kui/atlas/ui.png"));
    }
    void TearDown() override {
        WindowRootFixture::TearDown();
        // The sheet's texture belongs to this window's context.
        kui::Helpers::atlas = kui::TextureAtlas();
        kui::KuiConfig::useRetinaAssets = retina;
    }
    // How many opaque pixels of a sheet rectangle appear unchanged at (x, y), and how many differ.
    std::pair<int, int> compareSprite(int x, int y, const ofRectangle& source) {
        int same = 0, different = 0;
        for (int j = 0; j < int(source.height); ++j) {
            for (int i = 0; i < int(source.width); ++i) {
                ofColor s = sheet.getColor(size_t(source.x) + size_t(i), size_t(source.y) + size_t(j));
                if (s.a != 255) continue;
                ofColor p = window.pixel(x + i, y + j);
                (p.r == s.r && p.g == s.g && p.b == s.b ? same : different)++;
            }
        }
        return {same, different};
    }

    ofPixels sheet;
    bool retina = true;
};

TEST_F(WidgetDrawTest, ButtonLabelAndSliderSpritesReachTheScreen) {
    kui::KuiConfig::useRetinaAssets = false;  // sheet pixels one to one
    auto* button = make<kui::Button>("OK", 10, 10, 100, 30);
    button->bg = ofColor(200, 100, 40, 255);
    auto* label = make<kui::Label>("Label", 10, 60, 200, 30);
    label->fg = ofColor(255, 0, 0);
    auto* slider = make<kui::Slider>(10, 120, 222, 30, 0, 100, 50);
    window.start(new EmptyApp);
    window.step(2);

    // Button: its background, with white title pixels in the middle only.
    EXPECT_EQ(window.pixel(12, 12), ofColor(200, 100, 40));
    EXPECT_EQ(window.pixel(107, 37), ofColor(200, 100, 40));
    auto whiteish = [](const ofColor& c) { return c.r > 230 && c.g > 200 && c.b > 180; };
    EXPECT_GT(count(40, 10, 40, 30, whiteish), 10);
    EXPECT_EQ(count(10, 10, 25, 30, whiteish), 0);

    // Label: red text near its left edge, nothing else changed.
    auto reddish = [](const ofColor& c) { return c.r > 150 && c.g < 60 && c.b < 60; };
    EXPECT_GT(count(10, 60, 60, 30, reddish), 10);
    EXPECT_EQ(count(120, 60, 90, 30, [](const ofColor& c) { return c != kBackground; }), 0);

    // Slider at 50: handle centred on 111, track at 10 below the slider's top.
    ofRectangle handle = *kui::Helpers::atlas.getRectRef("slider_handle.png");
    auto handleMatch = compareSprite(10 + 111 - 13, 120, handle);
    EXPECT_GT(handleMatch.first, 50);
    EXPECT_EQ(handleMatch.second, 0);
    auto leftMatch = compareSprite(10, 130, *kui::Helpers::atlas.getRectRef("slider_active_left.png"));
    EXPECT_GT(leftMatch.first, 0);
    EXPECT_EQ(leftMatch.second, 0);
    auto rightMatch = compareSprite(10 + 217, 130, *kui::Helpers::atlas.getRectRef("slider_inactive_right.png"));
    EXPECT_GT(rightMatch.first, 0);
    EXPECT_EQ(rightMatch.second, 0);
    EXPECT_EQ(window.pixel(5, 135), kBackground);
    EXPECT_EQ(slider->value, 50);

    // A pressed button darkens to half its colour.
    window.moveMouse(20, 20);
    window.pressMouse();
    window.step();
    EXPECT_TRUE(button->pressed);
    EXPECT_EQ(window.pixel(12, 12), ofColor(100, 50, 20));
    window.releaseMouse();
    window.step();
    EXPECT_EQ(window.pixel(12, 12), ofColor(200, 100, 40));
}

TEST_F(WidgetDrawTest, SegmentsDrawSelectedDimmedAndSeparated) {
    auto* select = make<kui::SegmentedSelect<int>>(10, 10, 300, 30);
    select->equalWidths = true;
    auto* a = select->addSegment("a", 1);
    select->addSegment("b", 2);
    auto* c = select->addSegment("c", 3);
    select->setSelected(1);
    c->ignoreEvents = true;
    window.start(new EmptyApp);
    window.step(2);
    EXPECT_EQ(window.pixel(14, 14), ofColor(150));               // selected
    EXPECT_EQ(window.pixel(10 + 100 + 4, 14), ofColor(100));     // plain
    EXPECT_EQ(window.pixel(10 + 99, 14), ofColor(255));          // separator of the first
    EXPECT_EQ(window.pixel(10 + 199, 14), ofColor(255));
    // The last segment has no separator and, disabled, draws grey 50 at alpha 127 over the grey 60.
    EXPECT_NEAR(window.pixel(10 + 299, 14).r, 55, 1);
    EXPECT_NEAR(window.pixel(10 + 204, 14).r, 55, 1);
    EXPECT_TRUE(a->selected);
}

// A picture decoded on the side: its size is known before its pixels, so a
// layout made at once is final, and the pixels reach the screen a few frames
// later. A file that cannot be read fails at once, as a direct load does.
TEST_F(WidgetDrawTest, ImageDecodedInTheBackgroundHasItsSizeAtOnceAndItsPixelsLater) {
    testing_support::TempDir dir;
    const std::string path = dir.file("picture.png");
    ASSERT_TRUE(saveHalves(path, ofColor(220, 30, 30), ofColor(30, 30, 220)));

    auto* image = make<kui::Image>(path, 10, 10, 80, 40, kui::Image::Loading::InBackground);
    EXPECT_EQ(image->pictureWidth(), 40);
    EXPECT_EQ(image->pictureHeight(), 20);
    auto* missing = make<kui::Image>(dir.file("missing.png"), 100, 10, 80, 40, kui::Image::Loading::InBackground);
    EXPECT_FALSE(missing->isLoading());
    EXPECT_EQ(missing->pictureWidth(), 0);
    EXPECT_FALSE(missing->texture.isAllocated());

    window.start(new EmptyApp);
    ASSERT_TRUE(waitUntil([&] { return !image->isLoading(); }, std::chrono::seconds(10), [&] { window.step(); }));
    window.step();
    ASSERT_TRUE(image->texture.isAllocated());
    EXPECT_EQ(image->getDrawRect(), ofRectangle(0, 0, 80, 40));
    EXPECT_EQ(window.pixel(30, 30), ofColor(220, 30, 30));  // the left half, scaled to the view
    EXPECT_EQ(window.pixel(70, 30), ofColor(30, 30, 220));
    EXPECT_EQ(window.pixel(140, 30), kBackground);          // the missing file draws nothing
}

// No thread to decode a picture on (the process limit): the picture is read
// at once, as a direct load does, and its pixels show on the first frame.
TEST_F(WidgetDrawTest, APictureWithoutADecoderThreadIsReadAtOnce) {
    testing_support::TempDir dir;
    const std::string path = dir.file("picture.png");
    ASSERT_TRUE(saveHalves(path, ofColor(30, 200, 30), ofColor(200, 200, 30)));

    testing_support::FailingThreadStarts noThreads({"picture decoder"});
    auto* image = make<kui::Image>(path, 10, 10, 80, 40, kui::Image::Loading::InBackground);
    EXPECT_EQ(noThreads.count(), 1) << "the decode did not ask for a thread where a failure can reach it";
    EXPECT_FALSE(image->isLoading());
    ASSERT_TRUE(image->texture.isAllocated()) << "the picture stays empty";
    EXPECT_EQ(image->pictureWidth(), 40);

    window.start(new EmptyApp);
    window.step();
    EXPECT_EQ(window.pixel(30, 30), ofColor(30, 200, 30));
    EXPECT_EQ(window.pixel(70, 30), ofColor(200, 200, 30));
}

}  // namespace
