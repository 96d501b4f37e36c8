/*
 * Setup sets a 30 frames-a-second rate and a background of grey level 26; every other event
 * callback here has an empty body and changes nothing.
 */
#include "ofApp.h"

void ofApp::setup() {
    ofSetFrameRate(30);
    ofSetBackgroundColor(26);
}

void ofApp::update() {}
void ofApp::draw() {}
void ofApp::exit() {}
void ofApp::windowResized(int, int) {}
void ofApp::keyPressed(int) {}
void ofApp::keyReleased(int) {}
void ofApp::mouseMoved(int, int) {}
void ofApp::mouseDragged(int, int, int) {}
void ofApp::mousePressed(int, int, int) {}
void ofApp::mouseReleased(int, int, int) {}
void ofApp::mouseEntered(int, int) {}
void ofApp::mouseExited(int, int) {}
void ofApp::dragEvent(ofDragInfo) {}
void ofApp::gotMessage(ofMessage) {}
void ofApp::audioOut(float*, int, int) {}
