/*
 * The HTTP response handler; its body is empty and the response is ignored.
 */
#include "ofApp.h"

void ofApp::urlResponse(ofHttpResponse&) {}
