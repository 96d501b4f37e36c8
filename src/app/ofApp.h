#pragma once
// The application object: owns the footage player, the preview and the render
// copy of the logo renderer, the transcoder, the panels and the render queue,
// and is the sound stream's output callback.
//
// Everything runs on the main thread except audioOut, which the sound stream
// calls on its own thread. audioOut reads only values that are safe to share:
// the timeline's playhead, the sound toggle and the clip start are atomics of
// their views, the footage player guards its own audio queue, the renderers'
// audio logos are handed over whole, and the loaded flags are atomic.
//
// The work is split by concern over several source files:
//   ofAppSetup.cpp   start-up, shut-down and the saved choices
//   ofAppFrame.cpp   the frame update and the preview drawing
//   ofAppInput.cpp   keys, panel events, file drops and seeking
//   ofAppRender.cpp  render jobs and the transcoder's callbacks
//   ofAppClaims.cpp  the claim picker and the logo clip's placement
//   ofAppAudio.cpp   the audio stream and the mixing
//   ofAppUpdateCheck.cpp  the offer of a newer version
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "AudioConfig.h"
#include "AudioMix.h"
#include "BottomPanel.h"
#include "ClaimPicker.h"
#include "HelpPanel.h"
#include "LookSave.h"
#include "MaskEditor.h"
#include "NoticeBar.h"
#include "RenderConfig.h"
#include "RenderJobPlan.h"
#include "RenderPace.h"
#include "RenderPanel.h"
#include "Root.h"
#include "SidePanel.h"
#include "Timeline.h"
#include "TimelineClip.h"
#include "VelmarLogoRenderer.h"
#include "VideoTranscoder.h"
#include "WelcomePanel.h"
#include "FExpander.h"
#include "FMenu.h"
#include "ofHttpResponse.h"
#include "ofMain.h"
#include "ofxFlimAudioPlayer.h"
#include "ofxFlimVideoPlayer.h"
#include "ofxFontStashStyle.h"

class ofApp : public ofBaseApp {
public:
    ofApp();
    ~ofApp() override;

    // Start-up, shut-down and the saved choices.
    void setup() override;
    void exit() override;
    void restore_settings();
    // The look's saved choices as the panels show them now.
    look_save::Look shownLook();
    // The look's keys as the settings file held them at the start (empty: none).
    look_save::Look lookInFile();
    // Writes the look's choices that changed since the last write, when one
    // is due, and what the settings store still owes; from every frame's update.
    void saveChangedLook();
    // The look as last handed to the settings store in this run (which writes
    // it, or owes it until it can), and when (seconds of ofGetElapsedTimef;
    // negative: not yet).
    look_save::Look lookWritten;
    double lookWrittenAt = -1;
    // Tells the user in the side panel when the choices cannot be saved, and
    // when they are saved again.
    void showSettingsState();
    bool settingsFailing = false;
    double settingsSavedAgainAt = -1;

    // The frame loop.
    void update() override;
    void draw() override;
    void windowResized(int w, int h) override;
    // Composes one preview frame into a window of the given size; returns the
    // rectangle the frame was placed in (window pixels).
    ofRectangle drawMasked(ofTexture& video, double time, float width, float height);

    // Input.
    void keyPressed(int key) override;
    void keyReleased(int key) override;
    void mouseMoved(int x, int y) override;
    void mouseDragged(int x, int y, int button) override;
    void mousePressed(int x, int y, int button) override;
    void mouseReleased(int x, int y, int button) override;
    void mouseEntered(int x, int y) override;
    void mouseExited(int x, int y) override;
    void dragEvent(ofDragInfo dragInfo) override;
    void loadFile(const std::string& path);
    void buttonPressed(const void* sender, ofTouchEventArgs& touch);
    void optionSelected(const void* sender, FMenu<std::string>::Option& option);
    void expanderOptionSelected(const void* sender, FExpander<std::string>::Option& option);
    void expanderOptionSelectedInt(const void* sender, FExpander<int>::Option& option);
    void seekTo(const void* sender, Timeline::Seek& seek);

    // Render jobs.
    void beginRender(const void* sender, RenderConfig& config);
    void cancelRender(const void* sender, bool& unused);
    void beginRenderInternal(RenderConfig& config);
    // False while the claim a render draws is still being filled. A type
    // that draws no claim is always ready.
    bool renderClaimReady();
    // Starts the front request once it waits for nothing, from update; while
    // it waits, the export dialog says what for.
    void startQueuedRender();
    // Gives up the requests that wait, when the footage they were asked for
    // goes (another file loads): none starts on other footage. The user is
    // told, naming the footage they were for.
    void giveUpWaitingRenders();
    // Advances the running render by this frame's share of steps, from draw.
    void stepRender();
    // What this frame of a render does with the window's picture, from update.
    void planRenderPicture();
    // Pauses playing footage when a render starts and plays it on when the render ends.
    void holdPreviewDuringRender(bool rendering);
    // Draws the window again over what a closed modal dialog left on it.
    void redrawAfterDialog();
    void renderVideoFrame(VideoTranscoder::Clock clock, ofFbo& fbo, ofTexture& video, VideoTranscoder& transcoder);
    void renderAudio(VideoTranscoder::Clock clock, float* samples, int frames, int channels,
                     VideoTranscoder& transcoder);

    // Claim picker and the logo clip's placement.
    void resetTimeline();
    void updateClaimPicker();
    void applyTimelineLimits(bool keep);
    // Once the reading of the end after the load has replaced the guessed
    // end: moves a clip that ended at the footage's end with it, and brings
    // one that now lies past the footage back within it, its limits with it.
    void followFootageEnd();
    // The front render request waits for the footage's end still being read.
    bool renderWaitsForFootageEnd() const;

    // Audio output.
    bool restartAudioStream();
    // Loads the render-done sound and opens the stream; once, from the first
    // update after the first frame is up.
    void startSound();
    void gotMessage(ofMessage msg) override;
    void audioOut(float* output, int bufferSize, int nChannels) override;

    // Update check.
    void urlResponse(ofHttpResponse& response);

    // Sample rate of the open sound stream.
    int sampleRate = 0;
    ofxFlimVideoPlayer footage;
    kui::Root* root = nullptr;
    // Text and glyph styles of the drop hint.
    ofxFontStashStyle dropTextStyle;
    ofxFontStashStyle dropIconStyle;
    VideoTranscoder transcoder;
    // The live preview's renderer, and the copy a render job draws with.
    VelmarLogoRenderer previewRenderer;
    VelmarLogoRenderer renderCopy;
    SidePanel* sidePanel = nullptr;
    BottomPanel* bottomPanel = nullptr;
    MaskEditor* maskEditor = nullptr;
    std::shared_ptr<TimelineClip> clip;
    // What the transport bar's time label shows (0 to 3).
    int timeDisplayMode = 0;
    RenderPanel* renderPanel = nullptr;
    HelpPanel* helpPanel = nullptr;
    // What no dialog could show (the process limit), across the window's top.
    NoticeBar* noticeBar = nullptr;
    // Null when no welcome dialog is shown or after it was closed.
    WelcomePanel* welcomePanel = nullptr;
    // Inside the side panel; not owned.
    AudioConfig* audioConfig = nullptr;
    // The footage played when a timeline drag began.
    bool wasPlaying = false;
    std::deque<render_plan::Request> renderQueue;
    // What the front request waits for, as update last found it.
    RenderWait renderWait = RenderWait::nothing;
    // The pictures the running render has drawn, its window on the footage
    // and the clip start it renders.
    int renderPicturesDrawn = 0;
    render_plan::Window renderWindowAsked;
    double renderClipStart = 0;
    // The footage loaded now: the loads of this run counted, and the file.
    render_plan::FootageIdentity loadedFootage;
    // The footage's length (s) the clip was last placed for; -1 without footage.
    double footageEndPlaced = -1;
    // During a render most frames only take steps and keep the window's
    // picture, and most pictures only draw the progress again: what update
    // decided for the frame that runs, when the window last showed a picture
    // (seconds of ofGetElapsedTimeMicros; negative before the first), the
    // whole pictures owed after a change, and the window as last seen.
    render_pace::Picture framePicture = render_pace::Picture::whole;
    double pictureShownAt = -1;
    int wholePicturesOwed = 0;
    bool renderSeen = false;
    render_pace::WindowState renderWindow;
    // The footage played when the running render started.
    bool previewPlaysAfterRender = false;
    // Set while draw runs, and while a closed dialog's redraw runs it.
    bool insideDraw = false;
    bool redrawingAfterDialog = false;
    // The start-up mask ease may run, and for how long it has.
    bool introEnabled = false;
    float introTime = 0;
    // The ring size can be adjusted for the current footage.
    bool logoFits = true;
    // The mouse cursor last set by draw (an ofxCursorType).
    int cursorType = 0;
    // Played when a render finishes.
    ofxFlimAudioPlayer renderDoneSound;
    // The audio output stream; opened once the first frame is up and on Apply.
    ofSoundStream soundStream;
    // Set by setup until startSound ran.
    bool soundStartPending = false;

    // Claim picker state (main thread).
    // The folder and claim mode the Claim menu was last built from.
    ClaimMenuSource claimMenuSource;
    // The claim label the user picked in this run; a rebuild selects it again.
    std::optional<std::string> userClaimLabel;
    // Set while the picker selects a claim by itself: such a choice is applied
    // but neither saved nor remembered as the user's.
    bool pickingClaim = false;
    // Set while resetTimeline clicks the fallback type, so an unavailable
    // fallback cannot send it round again.
    bool fallingBackToAvailableType = false;
    // Whether a type fits footage of a size; empty: the type's own isAvailable.
    // Tests put a narrower rule here.
    std::function<bool(VelmarLogoRenderer::Type type, double width, double height)> typeFitsFootage;
    // Shows the sections of the selected type and places its clip.
    void applySelectedType(FExpander<int>::Option& selected);

    // Audio output state.
    // Held on the main thread while it changes what audioOut reads beyond the
    // atomics: the render-done sound's format and file, the footage's file.
    // The audio thread only tries it and leaves a block silent when it can't.
    std::mutex audioSourcesGuard;
    std::unique_lock<std::mutex> holdAudioSources() { return std::unique_lock<std::mutex>(audioSourcesGuard); }

    // Render jobs: a render that could not start or stopped with an error
    // tells the user why and puts the export dialog back on its format screen.
    void failRender(const std::string& message);

    // Frame loop: the parts of draw (preview, cursor, drop hint). Public like
    // the rest, so blocks added after this one keep their access.
    void drawPreview();
    void updateCursor();
    void drawDropHint();
    // The value of the selected Ring Color option, or empty.
    std::string ringColorValue();
};

// The transport bar's time text: frames for Short Version, else mm:ss:hh.
std::string timestring(VelmarLogoRenderer::Type type, double seconds, double fps);
