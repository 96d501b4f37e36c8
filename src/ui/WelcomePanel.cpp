#include "WelcomePanel.h"

#include <algorithm>

#include "AppConfig.h"
#include "Helpers.h"
#include "ModalOverlay.h"
#include "WidgetFactories.h"
#include "ofGraphics.h"

namespace {
// Users see these texts unchanged.
namespace messages {
const char* const kDontShow = "Don't show this again";
const char* const kNotice = "This software uses libraries from the FFmpeg project under the LGPLv2.1";
}  // namespace messages

constexpr float kTitleBarHeight = 22;
// The side panel's width; the dialog is centred in the window right of it.
constexpr float kSidePanelWidth = 320;
constexpr float kEdge = 30;
// Laid out as if the picture had this pixel size when it has none.
constexpr float kFallbackPictureWidth = 1200, kFallbackPictureHeight = 800;
}  // namespace

WelcomePanel::WelcomePanel() : kui::Container(0, 0, 200, 200) {
    // The picture fills most of the window; decoding it on the side lets the
    // window show at once, with the dialog already at its final size.
    image = new kui::Image(kui::Helpers::kuiPath(AppConfig::instance.welcomeImage), 0, 0, 200, 20,
                           kui::Image::Loading::InBackground);
    add(image);

    closeButton = makeCloseButton();
    add(closeButton);

    dontShowCheckbox = makeCheckbox(messages::kDontShow);
    dontShowCheckbox->setBounds(0, 0, 200, 30);
    add(dontShowCheckbox);

    noticeLabel = new kui::Label(messages::kNotice, 0, 0, 200, 30);
    noticeLabel->ellipsisMode = true;
    noticeLabel->horizontalAlign = kui::H_ALIGN_RIGHT;
    noticeLabel->fontSize = dontShowCheckbox->label->fontSize;
    noticeLabel->fg = ofColor(154, 255);
    add(noticeLabel);

    opaque = true;

    onAfterRemove.add([this] {
        if (!visible) return;
        ofTouchEventArgs touch;
        ofNotifyEvent(closeButton->onPress, touch, closeButton);
    });
}

WelcomePanel::~WelcomePanel() {
    delete noticeLabel;
    delete dontShowCheckbox;
    delete closeButton;
    delete image;
}

void WelcomePanel::layout() {
    const ofVec2f size = dialogRootSize();
    float pw = image->pictureWidth(), ph = image->pictureHeight();
    if (pw <= 0 || ph <= 0) {
        pw = kFallbackPictureWidth;
        ph = kFallbackPictureHeight;
    }
    const float availableHeight = size.y - 120;
    const float availableWidth = size.x - kSidePanelWidth - 60;

    float w = std::min(availableWidth, pw * 0.5f);
    float h = ph * w / pw;
    if (h > availableHeight) {
        h = availableHeight;
        w = pw * availableHeight / ph;
    }
    x = (size.x - kSidePanelWidth - w) * 0.5f + kSidePanelWidth;
    y = (size.y - h - 60) * 0.5f;
    width = w;
    height = kTitleBarHeight + h;

    image->setBounds(width * 0.5f - w * 0.5f, kTitleBarHeight, w, h);
    closeButton->x = width - closeButton->width;
    closeButton->y = 0;
    dontShowCheckbox->x = kEdge;
    dontShowCheckbox->y = height - kEdge - dontShowCheckbox->height;
    noticeLabel->x = dontShowCheckbox->x + dontShowCheckbox->width + 10;
    noticeLabel->y = dontShowCheckbox->y;
    noticeLabel->width = width - kEdge - noticeLabel->x;
}

void WelcomePanel::drawBackground() {
    ofSetColor(51);
    ofDrawRectangle(0, 0, width, kTitleBarHeight);
    ofSetColor(76);
    ofDrawRectangle(0, kTitleBarHeight, width, height - kTitleBarHeight);
    ofSetColor(255);
}
