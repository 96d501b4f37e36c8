/*
 * Key, drop, file loading, button, expander and seek handlers; every one has an empty body and
 * changes no state.
 */
#include "ofApp.h"

void ofApp::keyPressed(int) {}
void ofApp::dragEvent(ofDragInfo) {}
void ofApp::loadFile(const std::string&) {}
void ofApp::buttonPressed(const void*, ofTouchEventArgs&) {}
void ofApp::expanderOptionSelected(const void*, FExpander<std::string>::Option&) {}
void ofApp::expanderOptionSelectedInt(const void*, FExpander<int>::Option&) {}
void ofApp::seekTo(const void*, Timeline::Seek&) {}
