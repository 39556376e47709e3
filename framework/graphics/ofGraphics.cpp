#include "graphics/ofGraphics.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "ofLog.h"

namespace {

const std::size_t kStyleHistoryMax = 32;

struct DrawingState {
    ofStyle style;
    std::deque<ofColor> tintStack;
    std::vector<ofStyle> styleHistory;  // newest first
    ofScissor scissor;
    std::deque<ofScissor> scissorStack;
    float drawMode = 1;
    int rectMode = OF_RECTMODE_CORNER;
    bool smoothing = false;
    float background[4] = {0, 0, 0, 0};
    bool clearBackground = true;
    bool arbTextures = true;
    ofColor sent{1, 1, 1, 1};
    float rectVertices[8] = {0, 0, 0, 0, 0, 0, 0, 0};
};

DrawingState& state() {
    static DrawingState s;
    return s;
}

float clampUnit(int channel) {
    return std::min(1.0f, std::max(0.0f, channel / 255.0f));
}

void sendColor(float r, float g, float b, float a) {
    DrawingState& s = state();
    s.sent = ofColor(r * s.style.tint.r, g * s.style.tint.g, b * s.style.tint.b, a * s.style.tint.a);
    glColor4f(s.sent.r, s.sent.g, s.sent.b, s.sent.a);
}

struct Vec3 {
    double x, y, z;
};

Vec3 normalised(Vec3 v) {
    double len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (len == 0) return v;
    return {v.x / len, v.y / len, v.z / len};
}

Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

// --- colour and tint ------------------------------------------------------------------------

void ofSetColor(int r, int g, int b, int a) {
    DrawingState& s = state();
    float cr = clampUnit(r), cg = clampUnit(g), cb = clampUnit(b), ca = clampUnit(a);
    s.style.color = ofColor(cr * 255.0f, cg * 255.0f, cb * 255.0f, ca * 255.0f);
    sendColor(cr, cg, cb, ca);
}

void ofSetColor(int r, int g, int b) { ofSetColor(r, g, b, 255); }

void ofSetHexColor(int argb) {
    unsigned v = static_cast<unsigned>(argb);
    ofSetColor((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF, (v >> 24) & 0xFF);
}

void ofPushTint(int r, int g, int b, int a) {
    DrawingState& s = state();
    s.tintStack.push_back(s.style.tint);
    s.style.tint.r *= clampUnit(r);
    s.style.tint.g *= clampUnit(g);
    s.style.tint.b *= clampUnit(b);
    s.style.tint.a *= clampUnit(a);
}

void ofPushTintHex(int argb) {
    unsigned v = static_cast<unsigned>(argb);
    ofPushTint((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF, (v >> 24) & 0xFF);
}

void ofPopTint() {
    DrawingState& s = state();
    if (s.tintStack.empty()) return;
    s.style.tint = s.tintStack.back();
    s.tintStack.pop_back();
    const ofColor& c = s.style.color;
    sendColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

ofColor ofGetSentColor() { return state().sent; }

// --- blending and smoothing ---------------------------------------------------------------

void ofEnableAlphaBlending() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    state().style.blending = true;
}

void ofEnableAdditiveBlending() {
    glEnable(GL_BLEND);
    // an extension entry point: only there once GLEW has been initialised with a context
    if (glBlendEquation) glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    state().style.blending = true;
}

void ofDisableAlphaBlending() {
    glDisable(GL_BLEND);
    state().style.blending = false;
}

bool ofGetBlendingEnabled() { return state().style.blending; }

void ofEnableSmoothing() {
    state().smoothing = true;
    state().style.smoothing = true;
}

void ofDisableSmoothing() {
    state().smoothing = false;
    state().style.smoothing = false;
}

// --- shapes and modes ---------------------------------------------------------------------

void ofFill() {
    state().drawMode = 1;
    state().style.fill = true;
}

void ofNoFill() {
    state().drawMode = 2;
    state().style.fill = false;
}

float ofGetDrawMode() { return state().drawMode; }

void ofSetLineWidth(float width) {
    glLineWidth(width);
    state().style.lineWidth = width;
}

void ofSetRectMode(int mode) {
    DrawingState& s = state();
    if (mode == 0 || mode == 1) s.rectMode = (mode != 0) ? 1 : 0;
    s.style.rectMode = s.rectMode;
}

int ofGetRectMode() { return state().rectMode; }

void ofSetPolyMode(int mode) {
    DrawingState& s = state();
    if (mode >= OF_POLY_WINDING_ODD && mode <= OF_POLY_WINDING_ABS_GEQ_TWO) {
        s.style.polyMode = mode;
    } else {
        ofLog(OF_ERROR, " error in ofSetPolyMode");
    }
}

void ofRect(float x, float y, float w, float h) {
    DrawingState& s = state();
    float x0, y0, x1, y1;
    if (s.rectMode == OF_RECTMODE_CENTER) {
        x0 = x - w / 2; y0 = y - h / 2; x1 = x + w / 2; y1 = y + h / 2;
    } else {
        x0 = x; y0 = y; x1 = x + w; y1 = y + h;
    }
    float* v = s.rectVertices;
    v[0] = x0; v[1] = y0;  // top-left
    v[2] = x1; v[3] = y0;  // top-right
    v[4] = x1; v[5] = y1;  // bottom-right
    v[6] = x0; v[7] = y1;  // bottom-left

    bool filled = s.drawMode == 1;
    bool smooth = s.smoothing && !filled;
    if (smooth) {
        glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT);
        glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
        glEnable(GL_LINE_SMOOTH);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    glVertexPointer(2, GL_FLOAT, 0, v);
    glDrawArrays(filled ? GL_TRIANGLE_FAN : GL_LINE_LOOP, 0, 4);
    if (smooth) glPopAttrib();
}

void ofSetCircleResolution(int resolution) {
    int n = std::min(1024, std::max(1, resolution));
    DrawingState& s = state();
    if (n < 2 || n == s.style.circleResolution) return;
    s.style.circleResolution = n;
}

// --- matrices and projection ----------------------------------------------------------------

void ofPushMatrix() { glPushMatrix(); }
void ofPopMatrix() { glPopMatrix(); }
void ofTranslate(float x, float y, float z) { glTranslatef(x, y, z); }
void ofScale(float x, float y, float z) { glScalef(x, y, z); }
void ofRotate(float degrees) { glRotatef(degrees, 0, 0, 1); }
void ofRotate(float degrees, float x, float y, float z) { glRotatef(degrees, x, y, z); }
void ofMultMatrix(const ofMatrix4x4& matrix) { glMultMatrixf(matrix.getPtr()); }

ofMatrix4x4 ofPerspectiveMatrix(double fovyDegrees, double aspect, double zNear, double zFar) {
    ofMatrix4x4 m;
    double half = fovyDegrees / 2 * M_PI / 180.0;
    double depth = zFar - zNear;
    double sine = std::sin(half);
    if (depth == 0 || sine == 0 || aspect == 0) return m;
    double cotangent = std::cos(half) / sine;
    m.at(0, 0) = static_cast<float>(cotangent / aspect);
    m.at(1, 1) = static_cast<float>(cotangent);
    m.at(2, 2) = static_cast<float>(-(zFar + zNear) / depth);
    m.at(3, 2) = -1;
    m.at(2, 3) = static_cast<float>(-2 * zNear * zFar / depth);
    m.at(3, 3) = 0;
    return m;
}

void ofMultPerspective(double fovyDegrees, double aspect, double zNear, double zFar) {
    double sine = std::sin(fovyDegrees / 2 * M_PI / 180.0);
    if (zFar == zNear || aspect == 0 || sine == 0) return;
    ofMultMatrix(ofPerspectiveMatrix(fovyDegrees, aspect, zNear, zFar));
}

ofMatrix4x4 ofLookAtMatrix(const ofPoint& eye, const ofPoint& centre, const ofPoint& up) {
    Vec3 e{eye.x, eye.y, eye.z};
    Vec3 f = normalised({centre.x - eye.x, centre.y - eye.y, centre.z - eye.z});
    Vec3 side = normalised(cross(f, {up.x, up.y, up.z}));
    Vec3 u = cross(side, f);
    ofMatrix4x4 m;
    m.at(0, 0) = float(side.x); m.at(0, 1) = float(side.y); m.at(0, 2) = float(side.z);
    m.at(1, 0) = float(u.x);    m.at(1, 1) = float(u.y);    m.at(1, 2) = float(u.z);
    m.at(2, 0) = float(-f.x);   m.at(2, 1) = float(-f.y);   m.at(2, 2) = float(-f.z);
    // followed by the translation by -eye
    m.at(0, 3) = float(-dot(side, e));
    m.at(1, 3) = float(-dot(u, e));
    m.at(2, 3) = float(dot(f, e));
    return m;
}

void ofMultLookAt(const ofPoint& eye, const ofPoint& centre, const ofPoint& up) {
    ofMultMatrix(ofLookAtMatrix(eye, centre, up));
}

void ofSetupScreen(int w, int h) {
    float halfW = w / 2.0f, halfH = h / 2.0f;
    float dist = halfH / std::tan(static_cast<float>(M_PI) / 6.0f);
    float nearDist = dist / 10.0f, farDist = dist * 10.0f;
    float aspect = h != 0 ? static_cast<float>(w) / static_cast<float>(h) : 0.0f;

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    ofMultPerspective(60, aspect, nearDist, farDist);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    ofMultLookAt(ofPoint(halfW, halfH, dist), ofPoint(halfW, halfH, 0), ofPoint(0, 1, 0));
    glScalef(1, -1, 1);
    glTranslatef(0, static_cast<float>(-h), 0);
}

// --- scissor --------------------------------------------------------------------------------

void ofSetScissor(float windowHeight, const ofRectangle& rect) {
    DrawingState& s = state();
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<int>(rect.x), static_cast<int>(windowHeight - (rect.y + rect.height)),
              static_cast<int>(rect.width), static_cast<int>(rect.height));
    s.scissor.enabled = true;
    s.scissor.windowHeight = windowHeight;
    s.scissor.rect = rect;
}

void ofPushScissor() { state().scissorStack.push_back(state().scissor); }

void ofPopScissor() {
    DrawingState& s = state();
    if (s.scissorStack.empty()) return;
    ofScissor saved = s.scissorStack.back();
    s.scissorStack.pop_back();
    s.scissor = saved;
    if (saved.enabled) {
        ofSetScissor(saved.windowHeight, saved.rect);
    } else {
        ofDisableScissor();
    }
}

void ofDisableScissor() {
    glFlush();
    glDisable(GL_SCISSOR_TEST);
    state().scissor.enabled = false;
}

bool ofGetScissorRect(ofRectangle& out) {
    if (!state().scissor.enabled) return false;
    out = state().scissor.rect;
    return true;
}

// --- style ------------------------------------------------------------------------------------

ofStyle ofGetStyle() { return state().style; }

void ofSetStyle(const ofStyle& style) {
    ofSetColor(static_cast<int>(style.color.r), static_cast<int>(style.color.g),
               static_cast<int>(style.color.b), static_cast<int>(style.color.a));
    ofSetCircleResolution(style.circleResolution);
    ofSetLineWidth(style.lineWidth);
    ofSetRectMode(style.rectMode);
    ofSetPolyMode(style.polyMode);
    if (style.fill) ofFill(); else ofNoFill();
    if (style.smoothing) ofEnableSmoothing(); else ofDisableSmoothing();
    if (style.blending) ofEnableAlphaBlending(); else ofDisableAlphaBlending();
}

void ofPushStyle() {
    DrawingState& s = state();
    s.styleHistory.insert(s.styleHistory.begin(), s.style);
    if (s.styleHistory.size() > kStyleHistoryMax) s.styleHistory.resize(kStyleHistoryMax);
}

void ofPopStyle() {
    DrawingState& s = state();
    if (s.styleHistory.empty()) return;
    ofStyle front = s.styleHistory.front();
    ofSetStyle(front);
    s.styleHistory.erase(s.styleHistory.begin());
}

// --- background and defaults ----------------------------------------------------------------

void ofBackground(int r, int g, int b) {
    float* bg = state().background;
    bg[0] = r / 255.0f;
    bg[1] = g / 255.0f;
    bg[2] = b / 255.0f;
    bg[3] = 1.0f;
}

float* ofBgColorPtr() { return state().background; }
bool ofbClearBg() { return state().clearBackground; }
bool ofGetUsingArbTex() { return state().arbTextures; }

void ofSetupGraphicDefaults() {
    glEnableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    ofDisableSmoothing();
    ofEnableAlphaBlending();
    ofBackground(200, 200, 200);
    ofSetColor(255, 255, 255, 255);
}
