#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Slider.h"
#include "ToolkitFixture.h"

namespace {

using toolkit_test::RootFixture;

class SliderTest : public RootFixture {
protected:
    void SetUp() override {
        RootFixture::SetUp();
        root->add(&slider);
        slider.onValueChange.add([this](float& v) { told.push_back(v); });
    }
    void TearDown() override {
        root->remove(&slider);
        RootFixture::TearDown();
    }
    kui::Slider slider{0, 0, 222, 30, 0, 100, 40};
    std::vector<float> told;
};

TEST_F(SliderTest, TouchPositionMapsBetweenThePaddedStops) {
    struct Case {
        float x, value;
    };
    const Case cases[] = {{11, 0}, {0, 0}, {5, 0}, {111, 50}, {61, 25}, {211, 100}, {216, 100}, {222, 100}};
    for (const Case& c : cases) {
        told.clear();
        press(c.x, 15);
        release(c.x, 15);
        EXPECT_FLOAT_EQ(slider.value, c.value) << c.x;
        // A press without moving tells the listeners once; the release tells nothing.
        EXPECT_EQ(told, std::vector<float>{c.value}) << c.x;
    }
}

TEST_F(SliderTest, DraggingFollowsOutsideAndKeepsNotifyingAtTheStop) {
    press(111, 15);
    drag(161, 15);
    drag(400, 200);  // beyond the right end and off the slider
    drag(450, 200);
    drag(-40, 15);  // and beyond the left end
    release(-40, 15);
    EXPECT_EQ(told, (std::vector<float>{50, 75, 100, 100, 0}));
    EXPECT_FLOAT_EQ(slider.value, 0);
}

TEST_F(SliderTest, SetValueAndNotifyClampsAndAlwaysTells) {
    slider.setValueAndNotify(150);
    slider.setValueAndNotify(100);
    slider.setValueAndNotify(-3);
    EXPECT_EQ(told, (std::vector<float>{100, 100, 0}));
    EXPECT_FLOAT_EQ(slider.value, 0);
    // A direct assignment tells nobody and is kept as given.
    slider.value = 120;
    EXPECT_EQ(told.size(), 3u);
    EXPECT_FLOAT_EQ(slider.value, 120);
}

TEST_F(SliderTest, AListenerAnsweringTrueStopsTheRest) {
    kui::Slider s(0, 0, 222, 30, 0, 10, 0);
    std::vector<std::string> calls;
    s.onValueChange.add([&](kui::Container* sender, float& v) {
        EXPECT_EQ(sender, &s);
        calls.push_back("first " + std::to_string(int(v)));
        return v > 5;
    });
    s.onValueChange.add([&](float&) { calls.push_back("second"); });
    s.setValueAndNotify(3);
    s.setValueAndNotify(8);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 3", "second", "first 8"}));
}

// A square-law scale: the slider asks the mapper both ways.
struct SquareMapper : kui::Slider::Mapper {
    float toValue(kui::Slider* s, float p) override { return s->min + (s->max - s->min) * p * p; }
    float toScreen(kui::Slider* s, float v) override { return std::sqrt((v - s->min) / (s->max - s->min)); }
};

TEST_F(SliderTest, AReplacedMapperChangesTheScale) {
    slider.mapper = std::make_shared<SquareMapper>();
    press(111, 15);
    EXPECT_FLOAT_EQ(slider.value, 25);
    EXPECT_FLOAT_EQ(slider.getSprites().back().rect.x, 111 - 13);
}

std::vector<std::string> names(const std::vector<kui::Slider::Sprite>& sprites) {
    std::vector<std::string> n;
    for (const auto& s : sprites) n.push_back(s.name);
    return n;
}

TEST(SliderSprites, TrackAndHandleRectanglesFollowTheValue) {
    kui::Slider slider(0, 0, 222, 30, 0, 100, 50);
    std::vector<kui::Slider::Sprite> sprites = slider.getSprites();
    ASSERT_EQ(names(sprites), (std::vector<std::string>{"slider_inactive_center", "slider_inactive_right",
                                                        "slider_active_left", "slider_active_center",
                                                        "slider_handle"}));
    // 30 high: the track at 10 (15 - 4.5 truncated), the handle at 0.
    EXPECT_EQ(sprites[0].rect, ofRectangle(4, 10, 213, 9));
    EXPECT_EQ(sprites[1].rect, ofRectangle(217, 10, 5, 9));
    EXPECT_EQ(sprites[2].rect, ofRectangle(0, 10, 5, 9));
    EXPECT_EQ(sprites[3].rect, ofRectangle(5, 10, 106, 9));
    EXPECT_EQ(sprites[4].rect, ofRectangle(98, 0, 26, 27));

    // At the minimum the active centre still runs from 5 to the handle at 11.
    slider.value = 0;
    sprites = slider.getSprites();
    EXPECT_EQ(sprites[3].rect, ofRectangle(5, 10, 6, 9));
    EXPECT_EQ(sprites[4].rect, ofRectangle(-2, 0, 26, 27));

    // Out of range values draw the handle at the stop.
    slider.value = 120;
    EXPECT_EQ(slider.getSprites().back().rect, ofRectangle(198, 0, 26, 27));

    // A thin slider puts the handle above its top; an odd height truncates.
    kui::Slider thin(0, 0, 100, 9, 0, 1, 0);
    EXPECT_EQ(thin.getSprites().back().rect, ofRectangle(-2, -10, 26, 27));
    kui::Slider odd(0, 0, 100, 25, 0, 1, 0);
    EXPECT_FLOAT_EQ(odd.getSprites().front().rect.y, 8);

    // With an equal min and max the handle stands at the left stop.
    kui::Slider flat(0, 0, 100, 30, 5, 5, 5);
    EXPECT_FLOAT_EQ(flat.getSprites().back().rect.x, -2);
}

}  // namespace
