/*
 * Timeline, claim picker, limits and menu selection handlers; each body is empty.
 */
#include "ofApp.h"

void ofApp::resetTimeline() {}
void ofApp::updateClaimPicker() {}
void ofApp::applyTimelineLimits(bool) {}
void ofApp::optionSelected(const void*, FMenu<std::string>::Option&) {}
