#pragma once
// The process-wide drawing state over fixed-function OpenGL: colour and tint stacks,
// scissor stack, blending, the style history, matrices, rectangles, the top-left screen
// projection and the background colour. Main thread only (the GL context's thread).
#include "graphics/ofStyle.h"
#include "ofMatrix4x4.h"
#include "ofTypes.h"

// --- colour and tint ------------------------------------------------------------------------
// Channels are clamped to 0-255; the GL colour is (channel / 255) x tint.
void ofSetColor(int r, int g, int b, int a);
void ofSetColor(int r, int g, int b);
// 0xAARRGGBB; 0x00RRGGBB is fully transparent.
void ofSetHexColor(int argb);
// Saves the tint and multiplies it by the channels / 255; takes effect at the next colour set.
void ofPushTint(int r, int g, int b, int a);
void ofPushTintHex(int argb);
// Restores the saved tint and re-sends the colour; nothing when no tint is saved.
void ofPopTint();
// The colour last sent to GL (0-1 per channel).
ofColor ofGetSentColor();

// --- blending and smoothing ---------------------------------------------------------------
void ofEnableAlphaBlending();
void ofEnableAdditiveBlending();
void ofDisableAlphaBlending();
bool ofGetBlendingEnabled();
void ofEnableSmoothing();
void ofDisableSmoothing();

// --- shapes and modes ---------------------------------------------------------------------
void ofFill();
void ofNoFill();
// 1 filled, 2 outlined.
float ofGetDrawMode();
void ofSetLineWidth(float width);
void ofSetRectMode(int mode);
int ofGetRectMode();
void ofSetPolyMode(int mode);
void ofRect(float x, float y, float w, float h);
void ofSetCircleResolution(int resolution);

// --- matrices and projection ----------------------------------------------------------------
void ofPushMatrix();
void ofPopMatrix();
void ofTranslate(float x, float y, float z = 0);
void ofScale(float x, float y, float z = 1);
void ofRotate(float degrees);
void ofRotate(float degrees, float x, float y, float z);
void ofMultMatrix(const ofMatrix4x4& matrix);
void ofMultPerspective(double fovyDegrees, double aspect, double zNear, double zFar);
void ofMultLookAt(const ofPoint& eye, const ofPoint& centre, const ofPoint& up);
// The matrices ofMultPerspective / ofMultLookAt multiply by (identity when degenerate).
ofMatrix4x4 ofPerspectiveMatrix(double fovyDegrees, double aspect, double zNear, double zFar);
ofMatrix4x4 ofLookAtMatrix(const ofPoint& eye, const ofPoint& centre, const ofPoint& up);
// Top-left origin, y downward, one unit per pixel.
void ofSetupScreen(int w, int h);

// --- scissor --------------------------------------------------------------------------------
struct ofScissor {
    bool enabled = false;
    float windowHeight = 0;
    ofRectangle rect;
};
// The rectangle is in window pixels with a top-left origin.
void ofSetScissor(float windowHeight, const ofRectangle& rect);
void ofPushScissor();
void ofPopScissor();
void ofDisableScissor();
bool ofGetScissorRect(ofRectangle& out);

// --- style ------------------------------------------------------------------------------------
ofStyle ofGetStyle();
void ofSetStyle(const ofStyle& style);
// The history keeps the 32 newest styles.
void ofPushStyle();
void ofPopStyle();

// --- background and defaults ----------------------------------------------------------------
void ofBackground(int r, int g, int b);
float* ofBgColorPtr();
bool ofbClearBg();
bool ofGetUsingArbTex();
void ofSetupGraphicDefaults();
