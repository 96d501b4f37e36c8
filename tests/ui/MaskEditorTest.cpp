// The mask editor: the crop window and the offsets it writes back, dragging
// the window through the root, and clicks that go to the dealership texts.
#include <gtest/gtest.h>

#include <memory>

#include "PrivateConfigHome.h"
#include "AppSettings.h"
#include "MaskEditor.h"
#include "ScriptedDialogBackend.h"
#include "UiFixture.h"

namespace {

class MaskEditorTest : public ui_test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        editor = make<MaskEditor>(&rendererUi, &maskX, &maskY, &scale);
    }
    void TearDown() override {
        ofxDeskhost::setDialogBackend(nullptr);
        UiFixture::TearDown();
    }

    VelmarLogoRendererUi rendererUi;
    VelmarSlider maskX{"Mask X ", -2, 2, 0};
    VelmarSlider maskY{"Mask Y ", -2, 2, 0};
    ExpanderSlider scale{1.25f, 0.75f, 1};
    MaskEditor* editor = nullptr;
};

const ofRectangle kVideo(100, 50, 800, 450);
const ofRectangle kTarget(400, 200, 200, 100);
const ofRectangle kMask(420, 210, 160, 80);

TEST_F(MaskEditorTest, CropWindowAndOffsetsFollowZoomOffsetsAndTarget) {
    struct Case {
        const char* what;
        ofRectangle video, target;
        float z, mx, my;
        ofRectangle window;  // the crop handle's bounds afterwards
        float mxAfter, myAfter;
    };
    const Case cases[] = {
        {"no zoom, centred", kVideo, kTarget, 1, 0, 0, {100, 50, 800, 450}, 0, 0},
        {"zoomed in, centred", kVideo, kTarget, 1.25f, 0, 0, {180, 95, 640, 360}, 0, 0},
        {"zoomed in, pushed left: stops at T's right edge", kVideo, kTarget, 1.25f, 2, 0, {-40, 95, 640, 360},
         0.6875f, 0},
        {"zoomed in, pushed right: stops at T's left edge", kVideo, kTarget, 1.25f, -2, 0, {400, 95, 640, 360},
         -0.6875f, 0},
        {"zoomed out, pushed up", kVideo, kTarget, 0.75f, 0, 2, {-33.3333f, -300, 1066.6667f, 600}, 0, 0.916667f},
        {"an offset that leaves T uncovered is pulled back", kVideo, kTarget, 1, 0.9f, 0, {-200, 50, 800, 450},
         0.75f, 0},
        {"a window smaller than T ends at lowX", {0, 0, 100, 100}, {0, 0, 100, 100}, 1.25f, 0, 0, {20, 20, 80, 80},
         -0.25f, -0.25f},
        {"zoom 0 counts as no zoom", kVideo, kTarget, 0, 0.5f, 0, {-100, 50, 800, 450}, 0.5f, 0},
    };
    for (const Case& c : cases) {
        scale.value = c.z;
        maskX.value = c.mx;
        maskY.value = c.my;
        editor->update(c.video, kMask, c.target);
        const ofRectangle got = editor->cropHandle->getBounds();
        EXPECT_NEAR(got.x, c.window.x, 1e-3) << c.what;
        EXPECT_NEAR(got.y, c.window.y, 1e-3) << c.what;
        EXPECT_NEAR(got.width, c.window.width, 1e-3) << c.what;
        EXPECT_NEAR(got.height, c.window.height, 1e-3) << c.what;
        EXPECT_NEAR(maskX.value, c.mxAfter, 1e-4) << c.what;
        EXPECT_NEAR(maskY.value, c.myAfter, 1e-4) << c.what;
        // A second frame changes nothing (a window smaller than T cannot
        // cover it and has no resting place).
        if (c.window.width < c.target.width) continue;
        editor->update(c.video, kMask, c.target);
        EXPECT_NEAR(maskX.value, c.mxAfter, 1e-4) << c.what;
        EXPECT_EQ(editor->cropHandle->getBounds(), got) << c.what;
    }
    EXPECT_EQ(editor->width, root->width);
    EXPECT_EQ(editor->height, root->height);
    EXPECT_EQ(editor->videoRect, kVideo);
    EXPECT_EQ(editor->children, std::vector<kui::Container*>{editor->cropHandle});
}

TEST_F(MaskEditorTest, DraggingTheWindowMovesTheOffsetByMinusTwoZoomDeltaOverWidth) {
    for (float z : {1.25f, 1.0f, 0.75f}) {
        scale.value = z;
        maskX.value = 0;
        maskY.value = 0;
        editor->update(kVideo, kMask, kTarget);
        ASSERT_FALSE(editor->isDragging());
        press(300, 150);
        EXPECT_TRUE(editor->isDragging()) << z;
        drag(320, 140);
        editor->update(kVideo, kMask, kTarget);
        EXPECT_NEAR(maskX.value, -2 * z * 20 / kVideo.width, 1e-5) << z;
        EXPECT_NEAR(maskY.value, 2 * z * 10 / kVideo.height, 1e-5) << z;
        // Released far outside the window: the drag still ends.
        drag(2000, 2000);
        release(2000, 2000);
        EXPECT_FALSE(editor->isDragging()) << z;
        editor->update(kVideo, kMask, kTarget);
    }
}

// Answers like the native dialog: the release of the click that opened it
// arrives while it is up, before it returns.
class ReleasingDialogs : public ofxDeskhost::ScriptedDialogBackend {
public:
    bool askFields(const std::string& title, std::vector<ofxDeskhost::DialogField>& fields, int focus,
                   const ofxDeskhost::FieldsCheck& check) override {
        const bool answer = ScriptedDialogBackend::askFields(title, fields, focus, check);
        if (releaseDuringDialog) releaseDuringDialog();
        return answer;
    }
    std::function<void()> releaseDuringDialog;
};

TEST_F(MaskEditorTest, ClickOnADealershipTextOpensTheDialogAndStartsNoDrag) {
    PrivateConfigHome home;
    initAppSettings();
    auto dialogs = std::make_shared<ReleasingDialogs>();
    ofxDeskhost::setDialogBackend(dialogs);
    dialogs->push({true, {}, {"Autohaus Nord"}});
    dialogs->releaseDuringDialog = [this] { release(230, 310); };
    float x = 200;
    for (const DealerField& f : dealerFields()) {
        rendererUi.elements.push_back({f.key, f.label, f.defaultValue, ofRectangle(x, 300, 80, 20), ofColor(255), 12});
        x += 100;
    }
    editor->update(kVideo, kMask, kTarget);

    press(230, 310);  // the dealer name, inside the crop window
    ASSERT_EQ(dialogs->prompts.size(), 1u);
    EXPECT_EQ(dialogs->prompts[0].kind, "fields");
    EXPECT_EQ(getCachedSetting("dealership.name", ""), "Autohaus Nord");
    EXPECT_FALSE(editor->isDragging());
    // The release went by while the dialog was up: no view keeps the touch.
    EXPECT_EQ(root->touchResponder[0], nullptr);
    drag(260, 330);
    editor->update(kVideo, kMask, kTarget);
    EXPECT_EQ(maskX.value, 0);

    // Elsewhere in the window a press starts a drag.
    dialogs->releaseDuringDialog = nullptr;
    press(700, 450);
    EXPECT_TRUE(editor->isDragging());
    EXPECT_EQ(root->touchResponder[0], editor->cropHandle);
    release(700, 450);
    EXPECT_EQ(dialogs->prompts.size(), 1u);
}

}  // namespace
