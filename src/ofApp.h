#pragma once
// The application object: owns the preview, the panels and the render jobs,
// and is the sound stream's output callback.
#include "ofMain.h"
#include "ofxFlimAudioPlayer.h"
#include "ofxFontStashStyle.h"

class ofApp : public ofBaseApp {
public:
    ~ofApp() override = default;

    void setup() override;
    void update() override;
    void draw() override;
    void exit() override;
    void windowResized(int w, int h) override;
    void keyPressed(int key) override;
    void keyReleased(int key) override;
    void mouseMoved(int x, int y) override;
    void mouseDragged(int x, int y, int button) override;
    void mousePressed(int x, int y, int button) override;
    void mouseReleased(int x, int y, int button) override;
    void mouseEntered(int x, int y) override;
    void mouseExited(int x, int y) override;
    void dragEvent(ofDragInfo dragInfo) override;
    void gotMessage(ofMessage msg) override;
    void audioOut(float* output, int bufferSize, int nChannels) override;

    // Sample rate of the open sound stream.
    int sampleRate = 0;
    // Text and glyph styles of the drop hint.
    ofxFontStashStyle dropTextStyle;
    ofxFontStashStyle dropIconStyle;
    // What the transport bar's time label shows (0 to 3).
    int timeDisplayMode = 0;
    // The footage played when a timeline drag began.
    bool wasPlaying = false;
    // The start-up mask ease may run, and for how long it has.
    bool introEnabled = false;
    float introTime = 0;
    // The ring size can be adjusted for the current footage.
    bool logoFits = true;
    // The mouse cursor last set by draw (an ofxCursorType).
    int cursorType = 0;
    // Played when a render finishes.
    ofxFlimAudioPlayer renderDoneSound;
    // The audio output stream; opened in setup.
    ofSoundStream soundStream;
};
