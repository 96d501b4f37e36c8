/*
 * Restarting the audio stream reports false; the message and audio output callbacks do nothing.
 */
#include "ofApp.h"

bool ofApp::restartAudioStream() { return false; }
void ofApp::gotMessage(ofMessage) {}
void ofApp::audioOut(float*, int, int) {}
