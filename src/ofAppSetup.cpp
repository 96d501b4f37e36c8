/*
 * Setup sets 30 frames a second and a grey-26 background; the rest do nothing.
 */
#include "ofApp.h"

void ofApp::setup() {
    ofSetFrameRate(30);
    ofSetBackgroundColor(26);
}
void ofApp::exit() {}
void ofApp::restore_settings() {}
