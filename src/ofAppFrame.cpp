/*
 * drawMasked returns an empty rectangle and timestring an empty string; the rest do nothing.
 */
#include "ofApp.h"

void ofApp::update() {}
void ofApp::draw() {}
void ofApp::windowResized(int, int) {}
ofRectangle ofApp::drawMasked(ofTexture&, double, float, float) { return {}; }
std::string timestring(VelmarLogoRenderer::Type, double, double) { return {}; }
