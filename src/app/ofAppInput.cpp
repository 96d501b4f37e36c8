// Keys, panel events, file drops and seeking. Main thread, between frames.
#include <cmath>
#include <optional>

#include "AppSettings.h"
#include "AppSettingsKeys.h"
#include "FrameStep.h"
#include "LoadRefusalMessage.h"
#include "WindowTitle.h"
#include "kui.h"
#include "ofApp.h"
#include "ofxDeskhost.h"
#include "ofxSystemUtils.h"

void ofApp::keyPressed(int key) {
    switch (key) {
        case ' ':
            bottomPanel->playButton->clickAndNotify();
            break;
        case 'f':
            ofToggleFullscreen();
            break;
        case 'l':
            sidePanel->logocheckButton->clickAndNotify();
            break;
        case 'm':
            bottomPanel->soundButton->setSelectedQuietly(!bottomPanel->soundButton->selected);
            break;
        case 'r':
            // A running or waiting render keeps its dialog: hidden, its overlay
            // would still cover the window and nothing could cancel the render.
            if (transcoder.isLoaded() || renderWait != RenderWait::nothing) break;
            renderPanel->reset();
            renderPanel->visible = !renderPanel->visible;
            break;
        case OF_KEY_LEFT:
            bottomPanel->backButton->clickAndNotify();
            break;
        case OF_KEY_RIGHT:
            bottomPanel->forwardButton->clickAndNotify();
            break;
        default:
            break;
    }
}

void ofApp::dragEvent(ofDragInfo info) {
    if (info.files.empty() || transcoder.isLoaded()) return;
    loadFile(info.files.front());
}

void ofApp::loadFile(const std::string& path) {
    // A render asked for the footage shown so far never starts on this file.
    giveUpWaitingRenders();
    ++loadedFootage.load;
    loadedFootage.file.clear();
    bool loaded;
    {
        // The sound callback reads the player; it stays silent while the footage changes.
        auto hold = holdAudioSources();
        loaded = footage.load(path, true);
    }
    if (!loaded) {
        ofSystemAlertDialog(loadRefusalMessage(footage.getRefusal()));
        resetTimeline();
        footageEndPlaced = -1;
        // The footage whose name the title showed is gone.
        setWindowRepresentedFilename("");
        return;
    }
    loadedFootage.file = footage.getFile();
    resetTimeline();
    footageEndPlaced = double(footage.getDurationMs()) / 1000.0;
    helpPanel->remove();
    renderPanel->visible = false;
    setWindowRepresentedFilename(path);
    bottomPanel->playButton->setSelectedQuietly(true);
    // Leaving the tree while visible presses its close button, so the one
    // close path runs (and clears welcomePanel) before the root deletes it.
    if (welcomePanel && welcomePanel->visible) root->safeRemoveAndDelete(welcomePanel);
}

void ofApp::buttonPressed(const void* sender, ofTouchEventArgs&) {
    if (sender == sidePanel->loadContentButton) {
        // Closing the chooser draws the window again (redrawAfterDialog), so
        // a failed load's alert opens over the window, not over the chooser.
        ofFileDialogResult chosen = ofxSystemLoadDialog("");
        if (chosen.bSuccess) loadFile(chosen.getPath());
    } else if (sender == helpPanel->closeButton) {
        helpPanel->remove();
    } else if (welcomePanel && sender == welcomePanel->closeButton) {
        if (welcomePanel->dontShowCheckbox->selected) appSettings().set(settings_keys::showWelcomePanel, false);
        welcomePanel->visible = false;
        introEnabled = true;
        root->safeRemoveAndDelete(welcomePanel);
        welcomePanel = nullptr;
    } else if (sender == sidePanel->renderButton) {
        renderPanel->visible = !renderPanel->visible;
        renderPanel->reset();
        helpPanel->remove();
    } else if (sender == sidePanel->confirmButton) {
        if (previewRenderer.getType() == VelmarLogoRenderer::ShortClip) applyTimelineLimits(false);
    } else if (sender == bottomPanel->playButton) {
        footage.setPaused(footage.getIsPlaying());
    } else if (sender == bottomPanel->backButton || sender == bottomPanel->forwardButton) {
        const int direction = sender == bottomPanel->backButton ? -1 : 1;
        const std::optional<int64_t> target =
            frameStepTarget(footage.getPositionMS(), footage.getFps(), direction, footage.getLastPictureMs());
        // Without a frame rate there is no frame to step to.
        if (!target) return;
        footage.setPaused(true);
        footage.setPositionMS(*target);
    } else if (sender == bottomPanel->timeButton) {
        timeDisplayMode = (timeDisplayMode + 1) % 4;
    }
}

void ofApp::expanderOptionSelected(const void* sender, FExpander<std::string>::Option& option) {
    if (sender == sidePanel->ringPositionDropdown) {
        const std::string& value = option.value;
        sidePanel->ringPositionSlider->visible =
            sidePanel->ringPositionDropdown->visible && (value == "top" || value == "bottom");
        root->handleLayout();
    } else if (sender == sidePanel->principlesDropdown) {
        ofxDeskhost::openFile(kuiToDataPath(option.value));
        sidePanel->principlesDropdown->deselect();
    } else if (sender == sidePanel->helpDropdown) {
        helpPanel->show(option.value);
        renderPanel->visible = false;
        sidePanel->helpDropdown->deselect();
        footage.setPaused(true);
    }
}

void ofApp::expanderOptionSelectedInt(const void* sender, FExpander<int>::Option&) {
    if (sender == sidePanel->animationDropdown) resetTimeline();
}

void ofApp::seekTo(const void*, Timeline::Seek& seek) {
    if (seek.begin) {
        wasPlaying = footage.getIsPlaying();
        footage.setPaused(true);
    }
    if (std::isfinite(seek.time)) footage.setPositionMS(static_cast<int64_t>(seek.time * 1000));
    if (seek.end) footage.setPaused(!wasPlaying);
}
