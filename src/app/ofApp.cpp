#include "ofApp.h"

#include "ofSystemUtils.h"
#include "ofxDeskhostDialogs.h"
#include "ofURLFileLoader.h"

// Members are destroyed in reverse order of declaration: the sound stream
// stops first and the footage player goes last, so the sound callback never
// reads a destroyed object. The panels live for the program's lifetime.
ofApp::ofApp() = default;

// The loader's event outlives the application: a late answer must not reach it.
// The help viewer is in the view tree only while shown, so nothing else would
// ever free it; it goes with the application (leaving the tree if it is in it).
ofApp::~ofApp() {
    ofSetDialogClosedListener(nullptr);
    ofRemoveListener(ofURLResponseEvent(), this, &ofApp::urlResponse, 200);
    delete helpPanel;
    helpPanel = nullptr;
    ofxDeskhost::setUnshownMessageHandler(nullptr);
    delete noticeBar;
    noticeBar = nullptr;
}

// The toolkit's root receives pointer input on its own.
void ofApp::keyReleased(int) {}
void ofApp::mouseMoved(int, int) {}
void ofApp::mouseDragged(int, int, int) {}
void ofApp::mousePressed(int, int, int) {}
void ofApp::mouseReleased(int, int, int) {}
void ofApp::mouseEntered(int, int) {}
void ofApp::mouseExited(int, int) {}
