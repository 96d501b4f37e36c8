#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "BottomPanel.h"
#include "TimelineClip.h"
#include "DrawnWidgetFixture.h"
#include "ofxVelmarIconFont.h"

namespace {

using ui_test::DrawFixture;
using ui_test::InputFixture;

TEST(TransportBarLayout, AThousandWideBarCentresTheTimelineBetweenEqualMargins) {
    ui_test::ResourceFolder resources;
    BottomPanel bar;
    bar.timeButton->width = 80;
    bar.width = 1000;
    bar.handleLayout();
    EXPECT_EQ(bar.soundButton->getBounds(), ofRectangle(944, 10, 30, 30));
    EXPECT_EQ(bar.timeButton->getBounds(), ofRectangle(859, 10, 80, 30));
    // D = 141, W = 94: the transport moves right by 18.5.
    EXPECT_EQ(bar.backButton->getBounds(), ofRectangle(28.5f, 10, 30, 30));
    EXPECT_EQ(bar.playButton->getBounds(), ofRectangle(60.5f, 10, 30, 30));
    EXPECT_EQ(bar.forwardButton->getBounds(), ofRectangle(92.5f, 10, 30, 30));
    EXPECT_EQ(bar.timeline->x, 151);
    EXPECT_EQ(bar.timeline->x + bar.timeline->width, 849);
    EXPECT_EQ(bar.timeline->y, 10);
    // The hidden loop toggle is laid out under the unshifted transport.
    EXPECT_EQ(bar.loopButton->getBounds(), ofRectangle(10, 42, 94, 30));
    // Bounds of the children from the origin (timeline bottom 60) + 4.
    EXPECT_EQ(bar.height, 64);
}

TEST(TransportBarBuild, ChildrenInOrderWithTheirGlyphsAndLooks) {
    ui_test::ResourceFolder resources;
    BottomPanel bar;
    const std::vector<kui::Container*> expected = {bar.backButton, bar.playButton, bar.forwardButton,
                                                   bar.timeButton, bar.soundButton, bar.timeline};
    EXPECT_EQ(bar.children, expected);
    EXPECT_EQ(bar.loopButton->parent, nullptr);
    EXPECT_EQ(bar.loopButton->label->text, "Loop clip");
    EXPECT_TRUE(bar.loopButton->checkbox);
    EXPECT_FALSE(bar.loopButton->selected);

    EXPECT_EQ(bar.backButton->label->text, ofxVelmarIconFont::back);
    EXPECT_EQ(bar.forwardButton->label->text, ofxVelmarIconFont::forward);
    EXPECT_EQ(bar.playButton->label->text, ofxVelmarIconFont::play);
    for (kui::ButtonBase* b : {static_cast<kui::ButtonBase*>(bar.backButton),
                               static_cast<kui::ButtonBase*>(bar.playButton),
                               static_cast<kui::ButtonBase*>(bar.forwardButton)}) {
        EXPECT_EQ(b->label->fontSize, 16);
        EXPECT_FALSE(b->opaque);
    }
    EXPECT_EQ(bar.playButton->label->inset.top, 1);
    EXPECT_EQ(bar.playButton->selectedFg, ofColor(255, 255));

    EXPECT_EQ(bar.timeButton->label->text, "-00:00:00");
    EXPECT_EQ(bar.timeButton->width, bar.timeButton->label->boundingBox.width + 20);

    // Sound on from the start, showing the speaker at 24 + 6.
    EXPECT_TRUE(bar.soundButton->selected);
    EXPECT_TRUE(bar.soundButton->shownSelected);
    EXPECT_TRUE(bar.soundButton->sharedSelected());
    EXPECT_EQ(bar.soundButton->label->text, ofxVelmarIconFontX::speaker);
    EXPECT_EQ(bar.soundButton->label->fontSize, 30);
    EXPECT_EQ(bar.soundButton->bg.a, 0);
    EXPECT_EQ(bar.soundButton->selectedBg.a, 0);
}

// The bar at the window's top, 1000 wide, in a root fed with input.
class TransportBarInput : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        bar = std::make_unique<BottomPanel>();
        root->add(bar.get());
        bar->setBounds(0, 0, 1000, 0);
    }
    void TearDown() override {
        bar.reset();
        InputFixture::TearDown();
    }
    void click(kui::Container* view) {
        const ofVec2f centre = view->getGlobalPosition() + ofVec2f(view->width / 2, view->height / 2);
        press(centre.x, centre.y);
        release(centre.x, centre.y);
    }
    std::unique_ptr<BottomPanel> bar;
};

TEST_F(TransportBarInput, TheSoundGlyphFollowsPressesButNotAssignments) {
    FaToggleButton* sound = bar->soundButton;
    click(sound);
    EXPECT_FALSE(sound->selected);
    EXPECT_EQ(sound->label->text, ofxVelmarIconFontX::speaker_off);
    EXPECT_FALSE(sound->sharedSelected());

    sound->selected = true;  // code writing the field: the glyph stays
    update();
    EXPECT_EQ(sound->label->text, ofxVelmarIconFontX::speaker_off);
    EXPECT_TRUE(sound->sharedSelected());  // other threads see it within a frame

    click(sound);  // off again, the glyph already says so
    EXPECT_FALSE(sound->selected);
    EXPECT_EQ(sound->label->text, ofxVelmarIconFontX::speaker_off);
    click(sound);
    EXPECT_TRUE(sound->selected);
    EXPECT_EQ(sound->label->text, ofxVelmarIconFontX::speaker);

    // A quiet toggle (the mute key): state, glyph and the shared copy at once, no event.
    int presses = 0;
    ofEventListener counter = sound->onPress.newListener([&](ofTouchEventArgs&) { ++presses; });
    sound->setSelectedQuietly(false);
    EXPECT_EQ(sound->label->text, ofxVelmarIconFontX::speaker_off);
    EXPECT_FALSE(sound->sharedSelected());
    EXPECT_EQ(presses, 0);
}

TEST_F(TransportBarInput, TheLoopToggleNeverTakesATouch) {
    const ofRectangle loop = bar->loopButton->getBounds();
    ASSERT_GT(loop.width, 0);
    int presses = 0;
    ofEventListener counter = bar->loopButton->onPress.newListener([&](ofTouchEventArgs&) { ++presses; });
    press(loop.getCenter().x, loop.getCenter().y);
    release(loop.getCenter().x, loop.getCenter().y);
    EXPECT_EQ(presses, 0);
    EXPECT_FALSE(bar->loopButton->selected);
}

TEST_F(TransportBarInput, TheTransportButtonsPressAndTheTimelineSeeks) {
    std::vector<const void*> senders;
    auto note = [&](FaButton* b) {
        return b->onPress.newListener([&senders, b](ofTouchEventArgs&) { senders.push_back(b); });
    };
    ofEventListener back = note(bar->backButton), forward = note(bar->forwardButton);
    ofEventListener play = bar->playButton->onPress.newListener([&](ofTouchEventArgs&) {
        senders.push_back(bar->playButton);
    });
    double seekTime = -1;
    ofEventListener seek = bar->timeline->onSeek.newListener([&](Timeline::Seek& s) { seekTime = s.time; });
    click(bar->backButton);
    click(bar->playButton);
    click(bar->forwardButton);
    EXPECT_EQ(senders, (std::vector<const void*>{bar->backButton, bar->playButton, bar->forwardButton}));
    EXPECT_EQ(bar->playButton->label->text, ofxVelmarIconFont::pause);

    bar->timeline->duration = 10;
    const ofVec2f t = bar->timeline->getGlobalPosition();
    press(t.x + bar->timeline->width / 2, t.y + 5);
    release(t.x + bar->timeline->width / 2, t.y + 5);
    EXPECT_DOUBLE_EQ(seekTime, 5);
}

// The whole bar drawn in the 1000 x 160 window with a clip in trim mode.
class TransportBarDraw : public DrawFixture {};

TEST_F(TransportBarDraw, ATrimModeClipShowsTintedHandlesAndTheDiamond) {
    BottomPanel* bar = make<BottomPanel>();
    bar->setBounds(0, 30, 1000, 0);
    Timeline* timeline = bar->timeline;
    timeline->duration = 20;
    timeline->position = 6;
    auto clip = timeline->createClip("Short Version");
    clip->trimMode = true;
    clip->start = 12;
    clip->duration = 2.5;
    clip->limitA = 11.5;
    clip->limitB = 12.5;
    clip->markers = {0.5, 1.5};
    bar->timeButton->label->setText("00:00:06:00");
    start();
    window.step(4);
    const std::string png = saveArtefact("transport-bar-trim");
    EXPECT_FALSE(png.empty());

    ASSERT_EQ(window.pixel(0, 0), kBackground);  // the bar draws no background
    const ofVec2f tl = timeline->getGlobalPosition();
    const ofVec2f c = clip->getGlobalPosition();
    const float w = clip->width;
    auto blue = [](const ofColor& p) { return p.b > 150 && p.r < 60 && p.g > 90 && p.g < 200; };
    auto white = [](const ofColor& p) { return p.r > 240 && p.g > 240 && p.b > 240; };
    auto grey = [](const ofColor& p) { return p.r == 127 && p.g == 127 && p.b == 127; };
    // The clip at 12 s of 20 on the timeline, 2.5 s long.
    EXPECT_FLOAT_EQ(c.x - tl.x, timeline->width * 0.6f);
    EXPECT_FLOAT_EQ(w, timeline->width * 0.125f);
    // Tinted handles: the move handle centred on the clip, the trim handle left of its start.
    EXPECT_GT(count(int(c.x + w / 2 - 5), int(c.y), 10, 12, blue), 40);
    EXPECT_GT(count(int(c.x - 15), int(c.y + 1), 10, 14, blue), 40);
    EXPECT_EQ(count(int(c.x - 15), int(c.y + 1), 10, 14, white), 0);
    // The diamond over the clip's fixed right end.
    EXPECT_GT(count(int(c.x + w - 4), int(c.y - 11), 8, 8, blue), 30);
    // Marker ticks in the clip's lower half.
    EXPECT_GT(count(int(c.x + w * 0.2f) - 1, int(c.y + 10), 3, 4, blue), 0);
    EXPECT_GT(count(int(c.x + w * 0.6f) - 1, int(c.y + 10), 3, 4, blue), 0);
    // Played part of the playhead line white, the rest grey.
    const int lineY = int(tl.y + 13);
    EXPECT_GT(count(int(tl.x + 40), lineY - 2, 1, 4, white), 0);
    EXPECT_GT(count(int(tl.x + timeline->width - 20), lineY - 2, 1, 4, grey), 0);
    // Glyphs in the transport and sound buttons; the time button's translucent block.
    for (kui::Container* b : {static_cast<kui::Container*>(bar->backButton),
                              static_cast<kui::Container*>(bar->playButton),
                              static_cast<kui::Container*>(bar->forwardButton),
                              static_cast<kui::Container*>(bar->soundButton)}) {
        const ofVec2f g = b->getGlobalPosition();
        EXPECT_GT(count(int(g.x), int(g.y), int(b->width), int(b->height), white), 5);
    }
    const ofVec2f time = bar->timeButton->getGlobalPosition();
    EXPECT_NE(window.pixel(int(time.x + 2), int(time.y + 2)), kBackground);
}

}  // namespace
