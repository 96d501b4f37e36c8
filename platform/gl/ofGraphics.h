#pragma once
// Drawing state and primitives on OpenGL 2.1 (fixed pipeline).
//
// The screen has its origin at the top-left corner and y growing downwards,
// in the window and inside a framebuffer (ofFbo::begin). Colours go to the
// GL current colour (glColor), so fixed-pipeline drawing done with raw GL
// elsewhere uses them too; ofPushStyle/ofPopStyle restore it.
#include <glm/glm.hpp>

#include "ofColor.h"
#include "ofGraphicsConstants.h"
#include "ofMatrixStack.h"
#include "ofRectangle.h"
#include "ofStyle.h"

// Puts GL and the style into their start-up state (alpha blending on, white,
// fill, line width 1). The window creation calls it once its context exists.
void ofSetupGraphicDefaults();

// --- viewport and screen -------------------------------------------------
void ofViewport(float x, float y, float width, float height);
void ofViewport(const ofRectangle& viewport);
ofRectangle ofGetCurrentViewport();
// The y-down orthographic screen; -1 (or 0) for width or height takes the
// current viewport's.
void ofSetupScreenOrtho(float width = -1, float height = -1, float nearDist = -1, float farDist = 1);
void ofSetupScreen();
// The screen's y axis points down (true in the window and in framebuffers).
bool ofIsVFlipped();

// --- matrices --------------------------------------------------------------
void ofPushMatrix();
void ofPopMatrix();
void ofTranslate(float x, float y, float z = 0);
void ofTranslate(const glm::vec3& p);
void ofScale(float x, float y, float z = 1);
void ofScale(float amount);
void ofRotateDeg(float degrees);
void ofRotateDeg(float degrees, float axisX, float axisY, float axisZ);
void ofMultMatrix(const glm::mat4& m);
void ofLoadIdentityMatrix();
// Saves and restores both matrices and the viewport.
void ofPushView();
void ofPopView();

// The model-view matrix (OF_MATRIX_MODELVIEW) maps drawing coordinates to
// pixels relative to the centre of the current viewport, x right, y down,
// w = 1: transform a local point (x, y, z, 1), divide by w, add half the
// viewport's width and height, and the result is the point's pixel position
// with the origin at the top-left corner (window pixels when drawing into the
// window). m[0][0] and m[1][1] are the x and y scale. OF_MATRIX_PROJECTION
// gives the matrix from that centred pixel space to clip space.
glm::mat4 ofGetCurrentMatrix(ofMatrixMode mode);
// The CPU-side state behind the functions above.
ofMatrixStack& ofGetMatrixStack();

// --- style -----------------------------------------------------------------
void ofPushStyle();
void ofPopStyle();
ofStyle ofGetStyle();
void ofSetStyle(const ofStyle& style);

void ofSetColor(int gray);
void ofSetColor(int gray, int alpha);
void ofSetColor(int r, int g, int b);
void ofSetColor(int r, int g, int b, int a);
void ofSetColor(const ofColor& color);
// The colour with its alpha replaced.
void ofSetColor(const ofColor& color, int alpha);
ofColor ofGetColor();

void ofFill();
void ofNoFill();
bool ofGetFill();
void ofSetLineWidth(float width);
float ofGetLineWidth();
void ofSetRectMode(ofRectMode mode);
ofRectMode ofGetRectMode();
// Segments of a full circle for ofDrawCircle; 0 picks them from the radius.
void ofSetCircleResolution(int resolution);

void ofEnableAlphaBlending();
void ofDisableAlphaBlending();
void ofEnableBlendMode(ofBlendMode mode);
void ofDisableBlendMode();
ofBlendMode ofGetBlendMode();
void ofEnableDepthTest();
void ofDisableDepthTest();
void ofEnableSmoothing();
void ofDisableSmoothing();
bool ofGetSmoothing();
void ofEnableAntiAliasing();
void ofDisableAntiAliasing();

// Clear the bound target only (the window or the framebuffer in begin/end);
// they do not change the frame loop's background colour.
void ofBackground(int gray, int alpha = 255);
void ofBackground(int r, int g, int b, int a = 255);
void ofBackground(const ofColor& color);
void ofClear(float brightness, float alpha = 0);
void ofClear(float r, float g, float b, float a = 0);
void ofClear(const ofColor& color);

// --- primitives (filled or outlined by the fill mode) ----------------------
void ofDrawRectangle(float x, float y, float w, float h);
void ofDrawRectangle(const ofRectangle& r);
void ofDrawRectangle(const glm::vec3& p, float w, float h);
void ofDrawLine(float x1, float y1, float x2, float y2);
void ofDrawLine(const glm::vec3& p1, const glm::vec3& p2);
void ofDrawLine(const glm::vec2& p1, const glm::vec2& p2);
void ofDrawCircle(float x, float y, float radius);
void ofDrawCircle(const glm::vec3& p, float radius);
void ofDrawCircle(const glm::vec2& p, float radius);
void ofDrawTriangle(float x1, float y1, float x2, float y2, float x3, float y3);
void ofDrawTriangle(const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3);
