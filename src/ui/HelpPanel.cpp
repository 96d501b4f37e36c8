#include "HelpPanel.h"

#include "ModalOverlay.h"
#include "Root.h"
#include "WidgetFactories.h"
#include "kui.h"
#include "ofGraphics.h"

namespace {
constexpr float kTitleBarHeight = 22;
// Room around the media box: 60 on the sides and below, 82 above.
constexpr float kSideMargin = 60;
constexpr float kTopMargin = 82;
constexpr float kBottomMargin = 60;

// The text after the last dot of the file name, case kept.
std::string extensionOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return path.substr(dot + 1);
}
}  // namespace

HelpPanel::HelpPanel() : kui::Container(0, 0, 200, 200) {
    closeButton = makeCloseButton();
    add(closeButton);
    bg = ofColor(51, 255);
    opaque = true;

    overlay = makeModalOverlay();

    // Out of the tree the panel gets no updates, so nothing else would stop
    // the video's decoder thread.
    onAfterRemove.add([this] {
        if (overlay->parent) overlay->parent->remove(overlay);
        player.unload();
        image.clear();
    });
}

HelpPanel::~HelpPanel() {
    delete overlay;
    delete closeButton;
}

void HelpPanel::show(std::string path) {
    kui::Root* root = kui::Root::INSTANCE;
    // Shown again while still in the tree: leave it first. Otherwise making it
    // the popup below would take it out of the tree after the new content and
    // overlay are in place, and its removal would take both away again. A
    // removal the Root still has queued must not hide the new content either.
    if (parent) remove();
    if (root) {
        root->forgetQueued(this);
        root->forgetQueued(overlay);
    }

    if (extensionOf(path) == "png") {
        showsImage = true;
        player.unload();
        image.load(kuiToDataPath(path));
    } else {
        showsImage = false;
        image.clear();
        player.load(kuiToDataPath(path));
        player.setLoop(true);
        player.play();
    }
    if (!root) return;
    root->add(overlay);
    overlay->handleLayout();
    root->showPopupMenu(this, nullptr, 0, 0, kui::H_ALIGN_LEFT, kui::V_ALIGN_TOP);
    handleLayout();
    visible = true;
}

void HelpPanel::update() {
    if (visible) {
        if (player.isLoaded()) player.update();
        return;
    }
    if (player.isLoaded()) {
        player.unload();
        if (overlay->parent && kui::Root::INSTANCE) kui::Root::INSTANCE->safeRemove(overlay);
    } else if (image.isAllocated()) {
        image.clear();
    }
}

void HelpPanel::layout() {
    const ofVec2f size = dialogRootSize();
    const float availableWidth = size.x - 2 * kSideMargin;
    const float availableHeight = size.y - kTopMargin - kBottomMargin;
    const float mw = showsImage ? image.getWidth() : player.getWidth();
    const float mh = showsImage ? image.getHeight() : player.getHeight();

    // Content without a size (it failed to load) takes the whole box.
    float boxWidth = availableWidth, boxHeight = availableHeight;
    if (mw > 0 && mh > 0) {
        boxHeight = mh * availableWidth / mw;
        if (boxHeight > availableHeight) {
            boxHeight = availableHeight;
            boxWidth = mw * availableHeight / mh;
        }
    }
    x = (size.x - boxWidth) * 0.5f;
    y = kTopMargin - kTitleBarHeight;
    width = boxWidth;
    height = boxHeight + kTitleBarHeight;
    closeButton->x = width - closeButton->width;
    closeButton->y = 0;
}

ofTexture* HelpPanel::contentTexture() {
    ofTexture& texture = showsImage ? image.getTexture() : player.getTexture();
    if (!texture.isAllocated() || texture.getWidth() <= 0 || texture.getHeight() <= 0) return nullptr;
    return &texture;
}

void HelpPanel::drawBackground() {
    ofSetColor(26);
    ofDrawRectangle(0, 0, width, kTitleBarHeight);
    ofSetColor(bg);
    ofDrawRectangle(0, kTitleBarHeight, width, height - kTitleBarHeight);
    ofSetColor(255);

    if (ofTexture* texture = contentTexture()) {
        float w = width;
        float h = texture->getHeight() * w / texture->getWidth();
        if (h > height - kTitleBarHeight) {
            h = height - kTitleBarHeight;
            w = texture->getWidth() * h / texture->getHeight();
        }
        texture->draw((width - w) * 0.5f, kTitleBarHeight, w, h);
    }
    if (!showsImage && player.isLoaded()) {
        ofSetColor(255);
        ofDrawLine(0, height, width * player.getPosition(), height);
    }
}
