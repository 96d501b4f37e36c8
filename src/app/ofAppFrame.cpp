// The frame loop: update publishes the footage's state to the panels and
// starts queued renders; draw advances a running render or composes the live
// preview (or the drop hint without footage). The toolkit's root draws the
// panels over the result afterwards.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "Helpers.h"
#include "KuiConfig.h"
#include "RenderPace.h"
#include "ofApp.h"
#include "ofFrameControl.h"
#include "ofxSystemUtils.h"
#include "ofxVelmarIconFont.h"

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace {

// Users see these texts unchanged.
namespace messages {
const char* const kUnsupportedFormat =
    "This video format is not properly supported. See Help for a list of supported video formats.";
const char* const kNoAudioTrack = "For best reliability the source video should contain an audio track.";
const char* const kDropHint = "Drop content here";
}  // namespace messages

// Video codecs the footage player does not decode reliably.
bool isUnsupportedVideoCodec(AVCodecID codec) {
    switch (codec) {
        case AV_CODEC_ID_WMV1:
        case AV_CODEC_ID_WMV2:
        case AV_CODEC_ID_WMV3:
        case AV_CODEC_ID_WMV3IMAGE:
        case AV_CODEC_ID_PRORES: return true;
        default: return false;
    }
}

const ofColor kTimeLabelClear(0, 0);
const ofColor kTimeLabelClip(0, 150, 237, 255);

// The start-up ease moves the crop offset from (0, 0) to (0.25, -0.2): it
// waits a quarter second, then eases out over the next three quarters.
constexpr float kIntroDelay = 0.25f;
constexpr float kIntroEnd = 1.0f;
constexpr double kIntroMaxStep = 0.1;

}  // namespace

std::string timestring(VelmarLogoRenderer::Type type, double seconds, double fps) {
    // A picture's time is a sum or product of binary fractions: 4.44 s may
    // be held as 4.43999..., which would truncate to the picture before (or
    // the hundredth before). A microsecond's grace names the picture itself.
    constexpr double grace = 1e-6;
    const double t = std::fabs(seconds);
    char buffer[32];
    if (type == VelmarLogoRenderer::ShortClip) {
        std::snprintf(buffer, sizeof buffer, "%06d", int(t * fps + grace * fps));
        return buffer;
    }
    const int64_t ms = int64_t(t * 1000 + grace * 1000);
    const int64_t s = ms / 1000;
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", int((s / 60) % 60), int(s % 60), int((ms - s * 1000) / 10));
    return buffer;
}

void ofApp::update() {
    if (soundStartPending && ofGetFrameNum() > 0) startSound();
    followFootageEnd();
    startQueuedRender();
    planRenderPicture();

    const bool loaded = footage.isLoaded();
    sidePanel->infoText = loaded ? footage.getInfo() : std::string();
    if (loaded && isUnsupportedVideoCodec(footage.getVideoCodec())) {
        sidePanel->warningText = messages::kUnsupportedFormat;
    } else if (loaded && !footage.hasAudioTrack()) {
        sidePanel->warningText = messages::kNoAudioTrack;
    } else {
        sidePanel->warningText.clear();
    }
    sidePanel->setLogoSizeSliderWarningVisible(!logoFits);

    bottomPanel->playButton->selected = footage.getIsPlaying();

    const VelmarLogoRenderer::Type type = previewRenderer.getType();
    const double fps = footage.getFps();
    Timeline* timeline = bottomPanel->timeline;
    kui::Button* timeButton = bottomPanel->timeButton;
    switch (timeDisplayMode) {
        case 0:
            timeButton->label->text = timestring(type, timeline->position, fps);
            timeButton->bg = kTimeLabelClear;
            break;
        case 1:
            timeButton->label->text = "-" + timestring(type, timeline->duration - timeline->position, fps);
            timeButton->bg = kTimeLabelClear;
            break;
        case 2:
            timeButton->label->text = timestring(type, clip->clipTime(), fps);
            timeButton->bg = kTimeLabelClip;
            break;
        case 3:
            timeButton->label->text = "-" + timestring(type, clip->duration - clip->clipTime(), fps);
            timeButton->bg = kTimeLabelClip;
            break;
        default: break;
    }
    timeButton->label->fg = ofColor(255, 255);
    timeButton->label->commit();

    const float barWidth = root->width - sidePanel->width;
    if (bottomPanel->width != std::trunc(barWidth)) windowResized(ofGetWidth(), ofGetHeight());

    if (introEnabled && introTime <= kIntroEnd) {
        if (introTime >= kIntroDelay) {
            const float p = ofMap(introTime, kIntroDelay, kIntroEnd, 0, 1, true);
            sidePanel->maskXSlider->value = -0.25f * p * (p - 2);
            sidePanel->maskYSlider->value = 0.2f * p * (p - 2);
        }
        introTime += float(std::min(ofGetLastFrameTime(), kIntroMaxStep));
    }
    saveChangedLook();
}

void ofApp::draw() {
    struct Inside {
        bool& flag;
        explicit Inside(bool& f) : flag(f) { flag = true; }
        ~Inside() { flag = false; }
    } inside(insideDraw);
    ofDisableDepthTest();
    if (!redrawingAfterDialog) {
        if (framePicture != render_pace::Picture::keep) pictureShownAt = ofGetElapsedTimeMicros() / 1e6;
        if (framePicture == render_pace::Picture::whole && wholePicturesOwed > 0) --wholePicturesOwed;
    }
    if (transcoder.isLoaded()) {
        // A render takes the whole frame: no preview while it runs. It is
        // checked first so a render always gets its steps, footage or not.
        // The steps belong to the frames: a redraw only shows the panels.
        if (redrawingAfterDialog) return;
        if (footage.isLoaded()) footage.update();
        stepRender();
        if (framePicture == render_pace::Picture::progress && transcoder.isLoaded()) renderPanel->drawProgressOver();
        return;
    }
    if (!footage.isLoaded()) {
        drawDropHint();
        return;
    }
    footage.update();
    drawPreview();
}

void ofApp::planRenderPicture() {
    framePicture = render_pace::Picture::whole;
    const bool running = transcoder.isLoaded();
    if (running) {
        // A render shows its progress four times a second and spends the
        // frames between on its steps; the rest of the window is drawn again
        // only after it may have changed.
        const render_pace::WindowState window{ofGetMouseX(), ofGetMouseY(), ofGetMousePressed(), ofGetWidth(),
                                              ofGetHeight()};
        if (!renderSeen || window != renderWindow) wholePicturesOwed = render_pace::kWholePictures;
        renderWindow = window;
        const double since = pictureShownAt < 0 ? -1 : ofGetElapsedTimeMicros() / 1e6 - pictureShownAt;
        const float rate = ofGetTargetFrameRate();
        framePicture = render_pace::framePicture(since, rate > 0 ? 1.0 / rate : 0, wholePicturesOwed);
        if (framePicture == render_pace::Picture::keep) ofSetFramePicture(ofFramePicture::keep);
        if (framePicture == render_pace::Picture::progress) ofSetFramePicture(ofFramePicture::over);
    }
    if (running != renderSeen) holdPreviewDuringRender(running);
    renderSeen = running;
}

void ofApp::holdPreviewDuringRender(bool rendering) {
    // No preview shows while a render runs: playing footage would have its
    // decoder take the encoder's cores for pictures nobody sees.
    if (rendering) {
        previewPlaysAfterRender = footage.isLoaded() && footage.getIsPlaying();
        if (previewPlaysAfterRender) footage.setPaused(true);
        return;
    }
    if (previewPlaysAfterRender && footage.isLoaded()) footage.setPaused(false);
    previewPlaysAfterRender = false;
}

void ofApp::redrawAfterDialog() {
    // The frames that follow draw whole pictures, so no buffer the window
    // swaps through keeps the dialog's leftovers under a render's progress.
    wholePicturesOwed = render_pace::kWholePictures;
    pictureShownAt = -1;
    // A dialog that closes inside draw leaves it to this frame's picture and
    // the next: drawing again from there would take the render's steps twice.
    if (insideDraw) return;
    // Whatever this frame had decided, its picture is whole too, panels and all.
    framePicture = render_pace::Picture::whole;
    ofSetFramePicture(ofFramePicture::whole);
    // The window now, not at the end of this frame: what follows the dialog
    // (a render's start, say) may take seconds before the frame draws.
    redrawingAfterDialog = true;
    ofRedrawWindow();
    redrawingAfterDialog = false;
}

void ofApp::drawPreview() {
    SidePanel& panel = *sidePanel;
    previewRenderer.look.showFullVideo = panel.ringSizeSlider->hasFocus() || panel.logocheckButton->selected ||
                                         panel.backgroundScaleSlider->hasFocus() || panel.maskXSlider->hasFocus() ||
                                         panel.maskYSlider->hasFocus() || panel.ringPositionSlider->hasFocus() ||
                                         maskEditor->isDragging() || !footage.getIsPlaying();

    ofTexture& video = footage.getTexture();
    const ofRectangle frame = drawMasked(video, clip->clipTime(), float(ofGetWidth()), float(ofGetHeight()));
    const ofRectangle target = previewRenderer.getRingTargetRect(frame, &logoFits);
    maskEditor->update(kui::Root::convertNativeToKui(frame),
                       kui::Root::convertNativeToKui(previewRenderer.getMaskRect(frame)),
                       kui::Root::convertNativeToKui(target));

    const bool debugDraw = kui::KuiConfig::debugDraw;
    if (debugDraw) {
        ofSetColor(255, 0, 0, 50);
        ofDrawRectangle(previewRenderer.getRingRect(frame));
        ofSetColor(0, 255, 0, 50);
        ofDrawRectangle(target);
        ofSetColor(255);
    }
    const bool ringSlidersFocused = panel.ringSizeSlider->hasFocus() || panel.ringPositionSlider->hasFocus();
    if ((previewRenderer.getType() == VelmarLogoRenderer::ShortClip && ringSlidersFocused) || debugDraw) {
        kui::Helpers::pushScissor(nullptr, kui::Root::convertNativeToKui(frame));
        previewRenderer.drawDebug(frame, video, debugDraw);
        kui::Helpers::popScissor();
    }

    updateCursor();
}

void ofApp::updateCursor() {
    const ofVec2f mouse{float(ofGetMouseX()), float(ofGetMouseY())};
    bool overEditableText = false;
    if (sidePanel->logocheckButton->selected || !footage.getIsPlaying()) {
        // Also draws the highlight of the editable texts.
        const bool overText = previewRenderer.ui.drawForEditing(mouse);
        if (overText) {
            const ofVec3f at = kui::Root::convertNativeToKui(ofVec3f(mouse.x, mouse.y, 0));
            kui::Container* under = root->findChildAt(at.x, at.y);
            for (kui::Container* view = under; view; view = view->parent) {
                if (view == maskEditor) {
                    overEditableText = true;
                    break;
                }
            }
        }
    }
    DraggableDot* handle = maskEditor->cropHandle;
    const bool overHandle = handle->dragging || handle->isMouseOver();
    const int wanted = (overEditableText || overHandle) ? OFX_CURSOR_HAND : OFX_CURSOR_ARROW;
    if (wanted != cursorType) {
        ofxSetCursor(wanted);
        cursorType = wanted;
    }
}

ofRectangle ofApp::drawMasked(ofTexture& video, double time, float width, float height) {
    // The preview's look, from the side panel's current choices.
    VelmarLogoRenderer::Look& look = previewRenderer.look;
    const std::string color = ringColorValue();
    if (color == "black") {
        look.whiteRings = true;
        look.endColor = ofColor(0, 255);
    } else if (color == "grey") {
        look.whiteRings = false;
        look.endColor = ofColor::fromHex(0xF5F5F5);
    } else {
        look.whiteRings = false;
        look.endColor = ofColor(255, 255);
    }

    auto* positionOption = sidePanel->ringPositionDropdown->getSelected();
    const std::string position = positionOption ? positionOption->value : std::string();
    if (position == "top") look.position = 0;
    else if (position == "middle") look.position = 2;
    else if (position == "bottom") look.position = 1;

    look.verticalPosition = sidePanel->ringPositionSlider->value;
    look.ringSize = sidePanel->ringSizeSlider->value;
    look.maskZoom = sidePanel->backgroundScaleSlider->value;
    look.maskX = sidePanel->maskXSlider->value;
    look.maskY = sidePanel->maskYSlider->value;

    ofRectangle area(0, 0, width, height);
    if (root->visible) {
        // Right of the side panel with a tenth of the rest as margin on both
        // sides, down to 10 units above the transport bar.
        const float s = kui::KuiConfig::scaleFactor;
        const float left = sidePanel->width * s;
        const float bottom = (bottomPanel->height + 10) * s;
        const float margin = (width - left) * 0.1f;
        area.set(left + margin, 0, width - (left + 2 * margin), height - bottom);
    }
    VelmarLogoRenderer::Clock clock;
    clock.time = time;
    clock.clipDuration = clip->duration;
    clock.fps = footage.getFps();
    return previewRenderer.draw(area, clock, video);
}

std::string ofApp::ringColorValue() {
    auto* option = sidePanel->ringColorDropdown->getSelected();
    return option ? option->value : std::string();
}

void ofApp::drawDropHint() {
    const float s = kui::KuiConfig::scaleFactor;
    const int w = ofGetWidth(), h = ofGetHeight();
    const float cx = float(w / 2) + sidePanel->width * s * 0.5f;
    const float cy = float(h / 2);
    dropTextStyle.fontSize = 10 * s * 1.2f;
    dropIconStyle.fontSize = 36 * s * 1.2f;
    const float d = 30 * s;

    ofxFontStash2::Fonts* fonts = kui::Helpers::getFontStash();
    fonts->draw(ofxVelmarIconFont::system_upload, dropIconStyle, cx, cy - d);
    fonts->draw(messages::kDropHint, dropTextStyle, cx, cy + d);

    // A dashed frame around the drop area.
    const float bw = std::floor(w - sidePanel->width * s - d);
    const float bh = std::floor(h - d);
    const float mx = std::floor(cx + 0.5f), my = std::floor(cy + 0.5f);
    const float corners[4][2] = {
        {mx - bw / 2, my - bh / 2}, {mx + bw / 2, my - bh / 2}, {mx + bw / 2, my + bh / 2}, {mx - bw / 2, my + bh / 2}};
    ofSetColor(150);
    glEnable(GL_LINE_STIPPLE);
    glLineWidth(1 / s);
    glLineStipple(4, 0xAAAA);
    glBegin(GL_LINE_LOOP);
    for (int i = 0; i <= 4; ++i) glVertex2f(corners[i % 4][0], corners[i % 4][1]);
    glEnd();
    glDisable(GL_LINE_STIPPLE);
    ofSetColor(255);

    if (cursorType != OFX_CURSOR_ARROW) {
        ofxSetCursor(OFX_CURSOR_ARROW);
        cursorType = OFX_CURSOR_ARROW;
    }
}

void ofApp::windowResized(int, int) {
    if (!bottomPanel) return;  // before setup
    // The root has already taken the new size, in toolkit units.
    bottomPanel->x = sidePanel->width;
    bottomPanel->width = root->width - sidePanel->width;
    bottomPanel->handleLayout();
    bottomPanel->y = root->height - bottomPanel->height;
}
