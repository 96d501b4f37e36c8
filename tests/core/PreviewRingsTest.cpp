// The live preview: every offered type draws its rings over the footage at
// the ring target in both ring colours, the Ending's claim fades in after the
// rings and the end colour covers the picture at the end.
#include "AppFixture.h"

namespace core_test {
namespace {

class PreviewRings : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        startPlaying(stripedFootage(6));
        pauseFootage();
    }

    void chooseType(const std::string& name) {
        choose(app->sidePanel->animationDropdown, name);
        ASSERT_EQ(app->previewRenderer.config().name, name);
    }
    void chooseColour(const std::string& name) { choose(app->sidePanel->ringColorDropdown, name); }

    // Puts the paused playhead at this time of the logo clip.
    void showClipTime(double t) {
        seekByClick(app->clip->start + t);
        // Past its end the clip's time stays just above its length.
        if (t > app->clip->duration) {
            ASSERT_GT(app->clip->clipTime(), app->clip->duration);
        } else {
            ASSERT_NEAR(app->clip->clipTime(), t, 0.05);
        }
    }

    // Pixels of one ring colour inside the ring target and all over the frame.
    struct Count {
        int target = 0;
        int frame = 0;
    };
    template <class Pred>
    Count countColour(Pred pred) {
        return {count(ringTarget(), pred), count(videoRect(), pred)};
    }

    // Both colours: solid rings at t show at the ring target and nowhere else.
    void expectSolidRingsAt(double t, const std::string& type) {
        for (const char* colour : {"White rings", "Black rings"}) {
            chooseColour(colour);
            showClipTime(t);
            const bool white = std::string(colour) == "White rings";
            const Count c = white ? countColour(isNearWhite) : countColour(isNearBlack);
            const ofRectangle target = ringTarget();
            EXPECT_GT(c.target, target.getArea() * 0.1) << type << ", " << colour << " in " << target;
            EXPECT_GE(c.target, c.frame * 0.95) << type << ", " << colour << ": ring pixels outside the target";
            screenshot("rings-" + type + "-" + (white ? "white" : "black"));
        }
    }
};

// The preview sits right of the side panel with a tenth of the remaining
// width as margin on each side, down to 10 units above the transport bar,
// the 640 x 360 footage fitted and centred in that area; with the panels
// hidden it fills the window. The transport bar follows a window resize.
TEST_F(PreviewRings, PreviewAreaAndTransportBarFollowTheWindowSize) {
    const auto fitted = [](const ofRectangle& area) {
        float fw = area.width, fh = area.height;
        if (640.f / 360.f > area.width / area.height) {
            fh = 360.f * area.width / 640.f;
        } else {
            fw = 640.f * area.height / 360.f;
        }
        return ofRectangle(area.x + (area.width - fw) / 2, area.y + (area.height - fh) / 2, fw, fh);
    };
    const auto expectRect = [](const ofRectangle& actual, const ofRectangle& expected) {
        EXPECT_NEAR(actual.x, expected.x, 0.01);
        EXPECT_NEAR(actual.y, expected.y, 0.01);
        EXPECT_NEAR(actual.width, expected.width, 0.01);
        EXPECT_NEAR(actual.height, expected.height, 0.01);
    };
    ASSERT_EQ(kui::KuiConfig::scaleFactor, 1);
    BottomPanel* bar = app->bottomPanel;
    for (const auto& size : {std::make_pair(1600, 1000), std::make_pair(1300, 930)}) {
        const float w = float(size.first), h = float(size.second);
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        ofSetWindowShape(size.first, size.second);
        ASSERT_TRUE(framesUntil([&] { return ofGetWidth() == size.first && ofGetHeight() == size.second; }));
        frame(2);
        EXPECT_EQ(bar->x, 320);
        EXPECT_EQ(bar->width, w - 320);
        EXPECT_EQ(bar->y, h - bar->height);
        const float margin = (w - 320) * 0.1f;
        expectRect(videoRect(), fitted(ofRectangle(320 + margin, 0, w - (320 + 2 * margin), h - (bar->height + 10))));
    }
    app->root->visible = false;
    frame(2);
    expectRect(videoRect(), fitted(ofRectangle(0, 0, float(ofGetWidth()), float(ofGetHeight()))));
    app->root->visible = true;
    frame();
}

TEST_F(PreviewRings, EndingRingsInBothColours) {
    chooseType("Ending");
    expectSolidRingsAt(2.4, "ending");
}

TEST_F(PreviewRings, ShortVersionRingsInBothColours) {
    // Short Version places its clip at the playhead: put it where the clip
    // and the time past its end both lie inside the footage, however far
    // playback got before the pause.
    seekByClick(1.0);
    chooseType("Short Version");
    ASSERT_LT(app->clip->start + app->clip->duration + 0.3, 5.5);
    expectSolidRingsAt(1.8, "short-version");
    // Past the clip's end nothing of the logo shows.
    showClipTime(app->clip->duration + 0.3);
    EXPECT_EQ(count(videoRect(), isNearBlack), 0);
    EXPECT_EQ(count(videoRect(), isNearWhite), 0);
}

TEST_F(PreviewRings, DealershipRingsInBothColours) {
    chooseType("Dealership");
    expectSolidRingsAt(1.1, "dealership");
}

// The Opener's rings show the footage itself, zoomed and moved from the
// user's crop towards the plain picture: with a zoomed background they differ
// from the picture around them until the clip ends.
TEST_F(PreviewRings, OpenerRingsShowTheCropInsideTheRingsInBothColours) {
    openSection(app->sidePanel->backgroundScaleDropdown);
    setSlider(app->sidePanel->backgroundScaleSlider, 1.25f);
    for (const char* colour : {"White rings", "Black rings"}) {
        // The Opener has no Ring Color section; the choice made before still holds.
        chooseType("Short Version");
        chooseColour(colour);
        chooseType("Opener");
        showClipTime(app->clip->duration + 0.3);
        const ofRectangle target = ringTarget();
        const std::vector<unsigned char> plain = window->readPixels(int(target.x), int(target.y),
                                                                    int(target.width), int(target.height));
        showClipTime(1.0);
        const std::vector<unsigned char> ringed = window->readPixels(int(target.x), int(target.y),
                                                                     int(target.width), int(target.height));
        ASSERT_EQ(plain.size(), ringed.size());
        int differing = 0;
        for (size_t i = 0; i + 3 < plain.size(); i += 4) {
            const int d = std::abs(plain[i] - ringed[i]) + std::abs(plain[i + 2] - ringed[i + 2]);
            differing += d > 60;
        }
        EXPECT_GT(differing, target.getArea() * 0.05) << colour << " in " << target;
        screenshot(std::string("rings-opener-") + (colour[0] == 'W' ? "white" : "black"));
    }
}

TEST_F(PreviewRings, EndingShowsTheClaimAfterTheRingsAndTheEndColourAtTheEnd) {
    chooseType("Ending");
    chooseColour("White rings");
    ASSERT_TRUE(framesUntilClaimFilled());
    // Between the rings and the end colour: footage and the white claim only.
    showClipTime(3.6);
    EXPECT_EQ(count(ringTarget(), isNearBlack), 0);
    const int claimPixels = count(videoRect(), isNearWhite);
    EXPECT_GT(claimPixels, 200);
    screenshot("ending-claim");
    // Before its fade-in the claim is not there yet, while the rings shrink away.
    showClipTime(2.4);
    EXPECT_GT(count(ringTarget(), isNearWhite), claimPixels);

    // White rings end in black, with the claim over it.
    showClipTime(4.7);
    const ofRectangle frameRect = videoRect();
    EXPECT_GT(count(frameRect, isNearBlack), frameRect.getArea() * 0.8);
    EXPECT_GT(count(frameRect, isNearWhite), 200);
    screenshot("ending-end-colour");

    // Black rings end in light grey (#F5F5F5, under the faint footage).
    chooseColour("Black rings");
    frame(2);
    EXPECT_GT(count(frameRect, isNearWhite), frameRect.getArea() * 0.7);
}

}  // namespace
}  // namespace core_test
