/*
 * Render start, cancel, stepping and the per-frame video and audio callbacks of a render; all
 * their bodies here are empty.
 */
#include "ofApp.h"

void ofApp::beginRender(const void*, RenderConfig&) {}
void ofApp::cancelRender(const void*, bool&) {}
void ofApp::beginRenderInternal(RenderConfig&) {}
void ofApp::stepRender() {}
void ofApp::renderVideoFrame(VideoTranscoder::Clock, ofFbo&, ofTexture&, VideoTranscoder&) {}
void ofApp::renderAudio(VideoTranscoder::Clock, float*, int, int, VideoTranscoder&) {}
