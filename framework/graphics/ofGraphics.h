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

// --- the GL state this layer keeps ------------------------------------------------------------
// The layer's draws (rectangles, textures, text) send colour, blending, the texture and the
// client arrays only when they differ from what it last sent, and keep the 2D translations,
// scales and rotations of ofTranslate / ofScale / ofRotate on its own side, applying them to
// the vertices it draws (GL's model-view matrix is changed only for what is not 2D).
// Code that draws with GL itself calls ofHandOverGL() first: GL then holds the whole model-view
// matrix, no texture target is enabled and the vertex array is the only client array on. Code
// that changes GL state itself (colour, blending, textures, client arrays, attribute pops,
// shaders, render targets) calls ofForgetGLState() after: the next draw sends everything again.
// ofSetupScreen forgets it too, once a frame.
void ofHandOverGL();
void ofForgetGLState();
// For the layer's draws: binds the texture with its target enabled and every other target
// disabled; target 0 turns texturing off. force sends the binding even when it looks current.
void ofUseTexture(unsigned target, unsigned name, bool force = false);
// A texture name deleted: GL falls back to texture 0 wherever it was bound.
void ofTextureDeleted(unsigned name);
// The vertex array on, the texture coordinate and colour arrays as given.
void ofUseClientArrays(bool coords, bool colours);
// Alpha blending on or off, as GL state only (the style's switch is ofEnableAlphaBlending).
void ofUseAlphaBlend(bool on);
// Whether GL's blending is known to be alpha blending (on, source alpha, one minus it).
bool ofAlphaBlendIsCurrent();
// Applies the pending 2D transform to count points (x, y) of a vertex array whose points are
// stride floats apart.
void ofTransformPoints(float* xy, int count, int stride);
// Whether there is a pending 2D transform other than the identity.
bool ofHasPendingTransform();
// Moves the pending transform into GL's model-view matrix (kept by the innermost
// ofPushMatrix), for a change of GL's matrix of one's own.
void ofFlushTransform();
