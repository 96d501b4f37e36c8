// Render jobs: the queue, the start with its output path, the transcoder's
// steps of each frame with completion and failure, cancelling, and the transcoder's
// callbacks. Main thread only (the callbacks run inside nextPacket).
#include "Helpers.h"
#include "KuiConfig.h"
#include "RenderJobPlan.h"
#include "RenderPace.h"
#include "VelmarLogoClaimLayout.h"
#include "ofApp.h"
#include "ofFrameControl.h"
#include "ofxSystemUtils.h"

namespace {
// Callers and users see these texts unchanged.
constexpr const char* logModule = "Render";
const char* const cancelQuestion = "Cancel Rendering";
const char* const cancelDetail = "Are you sure you want to cancel the render process?";
const char* const couldNotStart = "The render could not be started.\n\n";
const char* const stoppedEarly = "The render stopped before it was finished.\n\n";
const char* const noFootage = "no footage loaded: the render request is ignored";
const char* const unknownFormat = "unknown output format, the render request is ignored: ";
const char* const claimLeftOut = "The claim chosen cannot be drawn: ";  // the claim's refusal
const char* const alreadyWaiting = "a render asked for still waits: the request is ignored";
const char* const givenUpHead = "The render asked for ";  // the footage's file name
const char* const givenUpTail = " was given up: other footage was loaded before it could start.";
const char* const notItsFootage = "a render request for other footage than the one loaded is given up: ";  // its file
}  // namespace

void ofApp::beginRender(const void*, RenderConfig& config) {
    // The "r" key opens the export dialog without footage; there is nothing to render.
    if (!footage.isLoaded()) {
        ofLogNotice(logModule) << noFootage;
        return;
    }
    // The dialog shows the wait without "Render"; a second request would only
    // start, unasked for, after the first.
    if (renderWait != RenderWait::nothing) {
        ofLogNotice(logModule) << alreadyWaiting;
        return;
    }
    renderQueue.push_back({config, loadedFootage});
}

void ofApp::cancelRender(const void*, bool&) {
    if (transcoder.isLoaded()) {
        if (!ofxShowYesNoDialog(cancelQuestion, cancelDetail)) return;
        transcoder.cancel();
    } else {
        // Requests still waiting are given up with the dialog: none may
        // start, and ask for its output, after the user cancelled.
        renderQueue.clear();
        renderWait = RenderWait::nothing;
    }
    renderPanel->reset();
    renderPanel->visible = false;
}

bool ofApp::renderWaitsForFootageEnd() const {
    if (renderQueue.empty() || !footage.isLoaded()) return false;
    const RenderConfig& config = renderQueue.front().config;
    const double clipEnd = clip ? clip->start.load() + clip->duration : 0;
    return render_plan::waitsForFootageEnd(config.clipOnly, clipEnd, footage.getTimeline().duration,
                                           footage.isEndBeingRead(), footage.getFps());
}

bool ofApp::renderClaimReady() {
    // A render that draws no claim has nothing to wait for, whatever the
    // preview is filling.
    if (!render_plan::waitsForClaim(previewRenderer.config().claimMode, previewRenderer.look.claim)) return true;
    // The claim as the preview shows it now; one refused for a passing cause
    // is tried again at once, since the render needs it.
    VelmarLogoClaim& claim = previewRenderer.claimSvg;
    claim.retryWithoutPause();
    claim.load(previewRenderer.look.claimFile());
    return !claim.filling();
}

void ofApp::startQueuedRender() {
    if (transcoder.isLoaded()) return;
    if (renderQueue.empty()) {
        renderWait = RenderWait::nothing;
        return;
    }
    renderWait = render_plan::requestWait(renderClaimReady(), renderWaitsForFootageEnd());
    renderPanel->setWaiting(renderWait);
    if (renderWait != RenderWait::nothing) return;
    render_plan::Request request = renderQueue.front();
    renderQueue.pop_front();
    if (!render_plan::requestFitsFootage(request, footage.isLoaded(), loadedFootage)) {
        ofLogWarning(logModule) << notItsFootage << request.footage.file;
        return;
    }
    beginRenderInternal(request.config);
}

void ofApp::giveUpWaitingRenders() {
    renderWait = RenderWait::nothing;
    if (renderQueue.empty()) return;
    const std::string file = ofFilePath::getFileName(renderQueue.front().footage.file);
    renderQueue.clear();
    // A running render keeps its dialog; the requests behind it only go.
    if (!transcoder.isLoaded()) {
        renderPanel->reset();
        renderPanel->visible = false;
    }
    const std::string message = givenUpHead + file + givenUpTail;
    ofLogNotice(logModule) << message;
    ofSystemAlertDialog(message);
}

void ofApp::beginRenderInternal(RenderConfig& config) {
    const render_plan::OutputKind* kind = render_plan::outputKind(config.format);
    if (!kind) {
        ofLogWarning(logModule) << unknownFormat << "'" << config.format << "'";
        return;
    }
    // The footage may have gone since the request was queued.
    if (!footage.isLoaded()) {
        ofLogNotice(logModule) << noFootage;
        return;
    }

    // The user's look whole; the faint full footage is for placing in the preview only.
    renderCopy.look = previewRenderer.look;
    renderCopy.look.showFullVideo = false;
    // The claim as the preview loaded it, its fill ended (renderClaimReady):
    // the render neither fills it again nor can come to another outcome than
    // the preview showed. Without the claim chosen the render is not what
    // was asked for, so it does not start.
    renderCopy.claimSvg = previewRenderer.claimSvg;
    if (velmar_claim::claimStepFor(renderCopy.getType()).claim && !renderCopy.claimSvg.refusal.empty()) {
        failRender(std::string(couldNotStart) + claimLeftOut + renderCopy.claimSvg.refusal);
        return;
    }
    renderCopy.withAudio = config.withAudio;
    renderCopy.transparentBackground = false;

    const double clipStart = clip ? clip->start.load() : 0;
    const double clipDuration = clip ? clip->duration : 0;
    const render_plan::Window window =
        render_plan::renderWindow(config.clipOnly, clipStart, clipDuration, footage.getFps());
    const std::string noPicture = render_plan::noPictureReason(window, clipStart, footage.getTimeline().duration,
                                                               footage.getTimeline().endExact);
    if (!noPicture.empty()) {
        failRender(couldNotStart + noPicture);
        return;
    }
    transcoder.startTime = window.start;
    transcoder.endTime = window.end;
    // The footage as the preview shows it: a file still being written has
    // grown since, and the render takes no more of it than the timeline holds.
    transcoder.shownDuration = footage.getTimeline().duration;
    transcoder.shownDurationExact = footage.getTimeline().endExact;
    // The renderer multisamples just the rings and the claim.
    transcoder.multisampleOnRequest = true;

    const std::string footageFile = footage.getFile();
    auto chooseOutputPath = [&](const std::string& proposed) -> std::string {
        if (config.autoName) return render_plan::automaticOutputPath(proposed, footageFile, config);
        ofFileDialogResult chosen = ofxSystemSaveDialog(proposed, "");
        return chosen.bSuccess ? chosen.getPath() : "";
    };
    const std::string path = chooseOutputPath(render_plan::proposedName(*kind, footageFile));
    if (path.empty()) return;

    if (kind->imageSequence()) {
        renderCopy.transparentBackground = config.transparentBackground;
        transcoder.imageExtension = "tiff";
    }
    const int bitrate = kind->takesBitrate ? config.bitrate : 0;
    renderPicturesDrawn = 0;
    renderWindowAsked = window;
    renderClipStart = clipStart;
    if (!transcoder.load(footageFile, path, kind->videoCodec, kind->pixelFormat, bitrate, kind->audioCodec)) {
        failRender(couldNotStart + transcoder.getError());
        return;
    }

    std::string audioLogoCopy;
    if (kind->imageSequence()) {
        const std::string& logo = renderCopy.config().audioLogoFile;
        if (!logo.empty()) {
            const render_plan::AudioLogoCopy copy = render_plan::copyAudioLogo(kui::Helpers::kuiPath(logo), path);
            // Without its whole audio logo the image sequence is no finished delivery.
            if (!copy.error.empty()) {
                transcoder.cancel();
                failRender(couldNotStart + copy.error);
                return;
            }
            audioLogoCopy = copy.path;
        }
    } else {
        renderCopy.setupAudioOut(transcoder.getOutputSampleRate());
    }
    renderPanel->setResultFiles(render_plan::resultFiles(*kind, path, audioLogoCopy));
    renderPanel->setProgress(0);
    renderPanel->visible = true;
}

void ofApp::stepRender() {
    if (!transcoder.isLoaded()) return;
    // As many steps as the frame has time for, so the render runs at the
    // transcoder's own speed rather than at the frame rate.
    const uint64_t started = ofGetElapsedTimeMicros();
    int steps = 0;
    do {
        transcoder.nextPacket();
        ++steps;
    } while (transcoder.isLoaded() &&
             render_pace::takesAnotherStep(steps, (ofGetElapsedTimeMicros() - started) / 1e6, ofGetFrameTimeLeft()));
    if (transcoder.isLoaded()) {
        renderPanel->setProgress(transcoder.getProgress());
        return;
    }
    const std::string error = transcoder.getError();
    if (!error.empty()) {
        // A render that found no picture at all says so by the footage's end,
        // where that is known by now (read while it ran).
        const FootageTimeline& timeline = footage.getTimeline();
        const std::string noPicture =
            renderPicturesDrawn > 0
                ? ""
                : render_plan::noPictureReason(renderWindowAsked, renderClipStart, timeline.duration, timeline.endExact);
        failRender(stoppedEarly + (noPicture.empty() ? error : noPicture));
        return;
    }
    renderDoneSound.setPosition(0);
    renderDoneSound.play();
    renderPanel->setComplete();
}

void ofApp::failRender(const std::string& message) {
    ofLogError(logModule) << message;
    ofSystemAlertDialog(message);
    // No buttons for what a failed render left behind.
    renderPanel->setResultFiles({});
    renderPanel->reset();
}

void ofApp::renderVideoFrame(VideoTranscoder::Clock clock, ofFbo&, ofTexture& video, VideoTranscoder& source) {
    ofLogPlain(OF_LOG_NOTICE, "") << render_plan::frameLogLine(clock.time, clock.frame);
    ++renderPicturesDrawn;
    bottomPanel->timeline->position = clock.time;
    bottomPanel->timeline->playing = true;

    // The renderer's texts are measured in output pixels.
    ofxFontStash2::Fonts* fonts = kui::Helpers::getFontStash();
    fonts->pixelDensity = 1;
    VelmarLogoRenderer::Clock logoClock;
    logoClock.time = clip ? clip->clipTime() : 0;
    logoClock.clipDuration = clip ? clip->duration : 0;
    logoClock.fps = source.getFrameRate();
    renderCopy.draw(ofRectangle(0, 0, video.getWidth(), video.getHeight()), logoClock, video,
                    &source.multisampledRegions());
    fonts->pixelDensity = kui::KuiConfig::scaleFactor;
    ofSetColor(255);
}

void ofApp::renderAudio(VideoTranscoder::Clock clock, float* samples, int frames, int channels,
                        VideoTranscoder& source) {
    bottomPanel->timeline->position = clock.time;
    bottomPanel->timeline->playing = true;
    const double clipStart = clip ? clip->start.load() : 0;
    if (clock.time < clipStart) return;
    renderCopy.audioOut(samples, frames, channels,
                        render_plan::audioLogoPosition(clock.samples, source.startTime, clipStart,
                                                       source.getOutputSampleRate()));
}
