#include "ofApp.h"

#include "ofURLFileLoader.h"

// Members are destroyed in reverse order of declaration: the sound stream
// stops first and the footage player goes last, so the sound callback never
// reads a destroyed object. The panels live for the program's lifetime.
ofApp::ofApp() = default;

// The loader's event outlives the application: a late answer must not reach it.
ofApp::~ofApp() { ofRemoveListener(ofURLResponseEvent(), this, &ofApp::urlResponse, 200); }

// The toolkit's root receives pointer input on its own.
void ofApp::keyReleased(int) {}
void ofApp::mouseMoved(int, int) {}
void ofApp::mouseDragged(int, int, int) {}
void ofApp::mousePressed(int, int, int) {}
void ofApp::mouseReleased(int, int, int) {}
void ofApp::mouseEntered(int, int) {}
void ofApp::mouseExited(int, int) {}
