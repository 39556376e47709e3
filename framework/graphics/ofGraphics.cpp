/*
 * Draws 2D shapes through fixed-function OpenGL while keeping three process-wide records: the
 * drawing state callers asked for, a cache of what GL was last sent, and a pending 2D transform.
 * Flat moves, scales and turns gather in the pending transform and are applied to vertices on the
 * CPU by ofTransformPoints; other matrix changes first fold it into GL's matrix. Setters skip GL
 * calls the cache shows to be redundant. Code that calls GL directly therefore needs ofHandOverGL
 * before it, and ofForgetGLState after it if it changed cached state.
 */
#include "graphics/ofGraphics.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "ofLog.h"

namespace {

const std::size_t kStyleHistoryMax = 32;

// What callers asked for, as opposed to what GL holds; ofForgetGLState leaves it alone.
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
    // The last colour after tinting, with channels from 0 to 1, whereas style.color is untinted
    // and runs from 0 to 255.
    ofColor sent{1, 1, 1, 1};
    // glVertexPointer keeps only the address, so the corners sit in storage that outlives the
    // ofRect call.
    float rectVertices[8] = {0, 0, 0, 0, 0, 0, 0, 0};
};

// What was last sent to GL; "known" false means it has to be sent again.
struct GlCache {
    bool colourKnown = false;
    float colour[4] = {0, 0, 0, 0};
    // Known separately, because the blend function is not sent while blending is off.
    bool blendKnown = false, funcKnown = false;
    bool blend = false;
    GLenum blendSrc = 0, blendDst = 0;
    bool equationKnown = false;
    bool targetKnown = false;
    GLenum target = 0;        // the enabled texture target, 0 none
    // GL keeps one binding per target, so binding a rectangle texture leaves the 2D binding as it
    // was.
    bool boundKnown[2] = {false, false};  // GL_TEXTURE_2D, GL_TEXTURE_RECTANGLE_ARB
    GLuint bound[2] = {0, 0};
    bool arraysKnown = false;
    bool coords = false, colours = false;
};

GlCache& cache() {
    static GlCache c;
    return c;
}

// A 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    bool identity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
    // this followed (on the vertex side) by the other: this * other
    void multiply(const Affine& o) {
        // Built in a separate record because each field needs the old values of several others.
        Affine r;
        r.a = a * o.a + c * o.b;
        r.b = b * o.a + d * o.b;
        r.c = a * o.c + c * o.d;
        r.d = b * o.c + d * o.d;
        r.tx = a * o.tx + c * o.ty + tx;
        r.ty = b * o.tx + d * o.ty + ty;
        *this = r;
    }
};

// The push of GL's matrix is put off until something changes that matrix, so a push and pop around
// flat transforms alone makes no GL matrix call.
struct MatrixRecord {
    Affine saved;          // the pending transform at the push
    bool glPushed = false; // GL's matrix was pushed for this record
};

struct MatrixState {
    Affine pending;  // applied after GL's model-view matrix, to the vertices of this layer
    std::vector<MatrixRecord> stack;
};

MatrixState& matrices() {
    static MatrixState m;
    return m;
}

// Before GL's model-view matrix is changed here: the innermost push keeps GL's matrix, and the
// pending transform goes into it.
void beginGlMatrixChange() {
    MatrixState& m = matrices();
    // The push has to come before the multiply, so that the matching pop brings back GL's matrix
    // without it, together with the pending transform saved for that matrix. Outer records need no
    // push here, since the inner pop undoes the change for them too.
    if (!m.stack.empty() && !m.stack.back().glPushed) {
        glPushMatrix();
        m.stack.back().glPushed = true;
    }
    if (!m.pending.identity()) {
        const Affine& p = m.pending;
        // Column by column, as GL reads it: the x axis, the y axis, z untouched, then the
        // translation in elements 12 to 14.
        const GLfloat mat[16] = {p.a, p.b, 0, 0, p.c, p.d, 0, 0, 0, 0, 1, 0, p.tx, p.ty, 0, 1};
        glMultMatrixf(mat);
        m.pending = Affine();
    }
}

// Index into the cache's bound arrays; any target but the rectangle one shares slot 0.
int targetSlot(GLenum target) { return target == GL_TEXTURE_RECTANGLE_ARB ? 1 : 0; }

// Sends only what differs from the cache. With blending off the factors are neither sent nor
// recorded, so callers may pass 0 for them.
void sendBlend(bool on, GLenum src, GLenum dst) {
    GlCache& c = cache();
    if (!c.blendKnown || c.blend != on) {
        if (on) glEnable(GL_BLEND);
        else glDisable(GL_BLEND);
        c.blendKnown = true;
        c.blend = on;
    }
    if (on && (!c.funcKnown || c.blendSrc != src || c.blendDst != dst)) {
        glBlendFunc(src, dst);
        c.funcKnown = true;
        c.blendSrc = src;
        c.blendDst = dst;
    }
}

DrawingState& state() {
    static DrawingState s;
    return s;
}

// Maps 0..255 to 0..1 and clamps what lies outside: 51 gives 0.2, 300 gives 1 and -5 gives 0.
float clampUnit(int channel) {
    return std::min(1.0f, std::max(0.0f, channel / 255.0f));
}

void sendColor(float r, float g, float b, float a) {
    DrawingState& s = state();
    // Recorded before the early return, so ofGetSentColor is right even when GL already has this
    // colour.
    s.sent = ofColor(r * s.style.tint.r, g * s.style.tint.g, b * s.style.tint.b, a * s.style.tint.a);
    GlCache& c = cache();
    if (c.colourKnown && c.colour[0] == s.sent.r && c.colour[1] == s.sent.g && c.colour[2] == s.sent.b &&
        c.colour[3] == s.sent.a)
        return;
    glColor4f(s.sent.r, s.sent.g, s.sent.b, s.sent.a);
    c.colour[0] = s.sent.r;
    c.colour[1] = s.sent.g;
    c.colour[2] = s.sent.b;
    c.colour[3] = s.sent.a;
    c.colourKnown = true;
}

struct Vec3 {
    double x, y, z;
};

// A zero vector comes back unchanged instead of being divided by zero.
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
    // Stored clamped but without the tint, so that ofPopTint can send the same colour again under
    // the outer tint.
    s.style.color = ofColor(cr * 255.0f, cg * 255.0f, cb * 255.0f, ca * 255.0f);
    sendColor(cr, cg, cb, ca);
}

void ofSetColor(int r, int g, int b) { ofSetColor(r, g, b, 255); }

// The top byte is alpha: 0x80FF0000 is red at alpha 128, and 0xFF0000, with no alpha byte, has
// alpha 0.
void ofSetHexColor(int argb) {
    unsigned v = static_cast<unsigned>(argb);
    ofSetColor((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF, (v >> 24) & 0xFF);
}

void ofPushTint(int r, int g, int b, int a) {
    DrawingState& s = state();
    // The whole outer tint is saved because the products below can't be undone by division once a
    // channel is 0. Nested tints multiply: 51 inside 51 leaves 0.2 x 0.2 = 0.04.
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
    // GL still holds the colour made with the inner tint, so the current one is sent again with
    // the restored tint. A pop without a push has already returned.
    const ofColor& c = s.style.color;
    sendColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

ofColor ofGetSentColor() { return state().sent; }

// --- blending and smoothing ---------------------------------------------------------------

void ofEnableAlphaBlending() {
    sendBlend(true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    state().style.blending = true;
}

void ofEnableAdditiveBlending() {
    GlCache& c = cache();
    // an extension entry point: only there once GLEW has been initialised with a context
    if (!c.equationKnown && glBlendEquation) {
        glBlendEquation(GL_FUNC_ADD);
        c.equationKnown = true;
    }
    // Adds the source, weighted by its alpha, to what is there, so overlaps get brighter and the
    // drawing order doesn't matter until channels saturate.
    sendBlend(true, GL_SRC_ALPHA, GL_ONE);
    state().style.blending = true;
}

void ofDisableAlphaBlending() {
    sendBlend(false, 0, 0);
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
    // drawMode is what ofRect reads (1 filled, otherwise outline); style.fill is the copy that
    // ofPushStyle saves. Both have to change together.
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
    // Any other mode is ignored, and the style then takes the mode still in force.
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

// In centre mode x and y are the middle: x 100 with w 40 spans 80 to 120. The corners run round
// the rectangle, so the same four serve both the filled fan and the outline loop.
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
    // The pending transform goes into the vertices here, on top of GL's own matrix. Flushing it
    // between this line and the draw would apply it twice.
    ofTransformPoints(v, 4, 2);
    ofUseTexture(0, 0);
    ofUseClientArrays(false, false);

    bool filled = s.drawMode == 1;
    bool smooth = s.smoothing && !filled;
    if (smooth) {
        // The calls below bypass the cache, so the attributes are saved first: GL_ENABLE_BIT
        // covers the blend and line smoothing switches, GL_COLOR_BUFFER_BIT the blend function.
        glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT);
        glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
        glEnable(GL_LINE_SMOOTH);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    glVertexPointer(2, GL_FLOAT, 0, v);
    glDrawArrays(filled ? GL_TRIANGLE_FAN : GL_LINE_LOOP, 0, 4);
    if (smooth) glPopAttrib();  // back to what was there, as the cache has it
}

void ofSetCircleResolution(int resolution) {
    // Values are clamped to 1..1024, and a result of 1 is then ignored: 5000 sets 1024, while 0
    // leaves the old resolution.
    int n = std::min(1024, std::max(1, resolution));
    DrawingState& s = state();
    if (n < 2 || n == s.style.circleResolution) return;
    s.style.circleResolution = n;
}

// --- matrices and projection ----------------------------------------------------------------

void ofPushMatrix() {
    MatrixState& m = matrices();
    MatrixRecord r;
    // Only the pending transform is saved here; beginGlMatrixChange pushes GL's matrix later if it
    // has to.
    r.saved = m.pending;
    m.stack.push_back(r);
}

void ofPopMatrix() {
    MatrixState& m = matrices();
    if (m.stack.empty()) {
        // a push of GL's own
        glPopMatrix();
        m.pending = Affine();
        return;
    }
    // GL's matrix is popped only if this record pushed it; otherwise GL's stack would go out of
    // step with this one.
    if (m.stack.back().glPushed) glPopMatrix();
    m.pending = m.stack.back().saved;
    m.stack.pop_back();
}

void ofTranslate(float x, float y, float z) {
    // The pending transform has no z, so a move in depth has to go through GL's matrix.
    if (z != 0) {
        beginGlMatrixChange();
        glTranslatef(x, y, z);
        return;
    }
    Affine& p = matrices().pending;
    // The move runs along the current axes: after a scale by 2, a translation by 10 adds 20 to tx.
    p.tx += p.a * x + p.c * y;
    p.ty += p.b * x + p.d * y;
}

void ofScale(float x, float y, float z) {
    if (z != 1) {
        beginGlMatrixChange();
        glScalef(x, y, z);
        return;
    }
    Affine& p = matrices().pending;
    // Scales the two axis columns and leaves tx and ty, so the scaling is about the current
    // origin.
    p.a *= x;
    p.b *= x;
    p.c *= y;
    p.d *= y;
}

// At 90 degrees (1, 0) goes to (0, 1), which is clockwise on screen with the y-down view of
// ofSetupScreen.
void ofRotate(float degrees) {
    // as GL builds the rotation about z
    const float radians = degrees * static_cast<float>(M_PI) / 180.0f;
    const float sine = std::sin(radians), cosine = std::cos(radians);
    Affine r;
    r.a = cosine;
    r.b = sine;
    r.c = -sine;
    r.d = cosine;
    matrices().pending.multiply(r);
}

void ofRotate(float degrees, float x, float y, float z) {
    // glRotatef normalises its axis, so any positive z alone means the plain 2D turn. A negative z
    // turns the other way and is left to GL.
    if (x == 0 && y == 0 && z > 0) {
        ofRotate(degrees);
        return;
    }
    beginGlMatrixChange();
    glRotatef(degrees, x, y, z);
}

void ofMultMatrix(const ofMatrix4x4& matrix) {
    // Earlier flat transforms have to be in GL's matrix before this one is multiplied on, or the
    // order would be reversed.
    beginGlMatrixChange();
    glMultMatrixf(matrix.getPtr());
}

ofMatrix4x4 ofPerspectiveMatrix(double fovyDegrees, double aspect, double zNear, double zFar) {
    ofMatrix4x4 m;
    double half = fovyDegrees / 2 * M_PI / 180.0;
    double depth = zFar - zNear;
    double sine = std::sin(half);
    // These values would divide by zero below, so the matrix is returned as constructed.
    if (depth == 0 || sine == 0 || aspect == 0) return m;
    double cotangent = std::cos(half) / sine;
    // For 60 degrees and aspect 1.5 the cotangent is 1.732, which gives 1.155 across and 1.732
    // down.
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
    // Repeats the test of ofPerspectiveMatrix so that a degenerate view leaves GL's matrix and the
    // pending transform untouched.
    if (zFar == zNear || aspect == 0 || sine == 0) return;
    ofMultMatrix(ofPerspectiveMatrix(fovyDegrees, aspect, zNear, zFar));
}

ofMatrix4x4 ofLookAtMatrix(const ofPoint& eye, const ofPoint& centre, const ofPoint& up) {
    Vec3 e{eye.x, eye.y, eye.z};
    Vec3 f = normalised({centre.x - eye.x, centre.y - eye.y, centre.z - eye.z});
    Vec3 side = normalised(cross(f, {up.x, up.y, up.z}));
    // The given up vector need not be at right angles to the view; this one is, being built from
    // the two axes already found.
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
    // Half of the 60 degree view is 30 degrees, so at this distance the plane z = 0 fills the view
    // exactly and one unit is one pixel. For h 600, dist is about 519.6, with near and far at
    // about 52 and 5196.
    float dist = halfH / std::tan(static_cast<float>(M_PI) / 6.0f);
    float nearDist = dist / 10.0f, farDist = dist * 10.0f;
    float aspect = h != 0 ? static_cast<float>(w) / static_cast<float>(h) : 0.0f;

    ofForgetGLState();
    // Any push for the innermost record has to happen now, on the matrix stack in use at the call.
    // Left to ofMultPerspective, it would land on the projection stack. After this, with the
    // pending transform at identity, the matrix calls below push nothing more.
    beginGlMatrixChange();
    matrices().pending = Affine();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    ofMultPerspective(60, aspect, nearDist, farDist);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    ofMultLookAt(ofPoint(halfW, halfH, dist), ofPoint(halfW, halfH, 0), ofPoint(0, 1, 0));
    // Turns the y axis downwards: y 0 is first moved to -h and then flipped to h, the top edge,
    // while y = h ends at 0.
    glScalef(1, -1, 1);
    glTranslatef(0, static_cast<float>(-h), 0);
}

// --- scissor --------------------------------------------------------------------------------

void ofSetScissor(float windowHeight, const ofRectangle& rect) {
    DrawingState& s = state();
    glEnable(GL_SCISSOR_TEST);
    // GL counts from the bottom edge, the rectangle from the top: in a window 600 high, y 100 and
    // height 50 give 600 - 150 = 450. The casts drop fractions.
    glScissor(static_cast<int>(rect.x), static_cast<int>(windowHeight - (rect.y + rect.height)),
              static_cast<int>(rect.width), static_cast<int>(rect.height));
    s.scissor.enabled = true;
    s.scissor.windowHeight = windowHeight;
    s.scissor.rect = rect;
}

// Saves the disabled state as well, so a pop can switch the scissor off again.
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
    // Only the flag changes; ofGetScissorRect then returns false and leaves its argument
    // untouched.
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
    // Goes through the setters so that the stored style, the cache and GL stay in step. style.tint
    // is not taken over: the tint in force stays and multiplies this colour.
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
    // The newest entry is in front, so the cut drops the oldest: after a 33rd push without a pop,
    // the first saved style is gone.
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
    // Only stores the colour, as channels from 0 to 1; nothing is cleared here.
    float* bg = state().background;
    bg[0] = r / 255.0f;
    bg[1] = g / 255.0f;
    bg[2] = b / 255.0f;
    bg[3] = 1.0f;
}

// Four floats, r, g, b and a, in the live state: writing through the pointer changes the
// background.
float* ofBgColorPtr() { return state().background; }
bool ofbClearBg() { return state().clearBackground; }
bool ofGetUsingArbTex() { return state().arbTextures; }

void ofSetupGraphicDefaults() {
    // Comes first because the setters below compare with the cache; a stale entry would make them
    // skip calls GL needs.
    ofForgetGLState();
    glEnableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    ofDisableSmoothing();
    ofEnableAlphaBlending();
    ofBackground(200, 200, 200);
    ofSetColor(255, 255, 255, 255);
}

// --- the GL state this layer keeps ------------------------------------------------------------

void ofHandOverGL() {
    // Outside code sees only GL's own matrix, so the pending transform has to be in it before that
    // code draws.
    ofFlushTransform();
    ofUseTexture(0, 0);
    ofUseClientArrays(false, false);
}

void ofForgetGLState() { cache() = GlCache(); }

// Target 0 turns texturing off and leaves the bindings alone. With force the texture is bound even
// if the cache already has it.
void ofUseTexture(unsigned target, unsigned name, bool force) {
    GlCache& c = cache();
    if (!c.targetKnown || c.target != target) {
        // the other targets off (the rectangle target would win over 2D), this one on
        for (GLenum t : {static_cast<GLenum>(GL_TEXTURE_2D), static_cast<GLenum>(GL_TEXTURE_RECTANGLE_ARB)}) {
            if (t == target) continue;
            // With the state unknown, every target but the wanted one is switched off; otherwise
            // only the one that was on.
            if (!c.targetKnown || c.target == t) glDisable(t);
        }
        if (target) glEnable(target);
        c.target = target;
        c.targetKnown = true;
    }
    if (!target) return;
    const int slot = targetSlot(target);
    if (force || !c.boundKnown[slot] || c.bound[slot] != name) {
        glBindTexture(target, name);
        c.bound[slot] = name;
        c.boundKnown[slot] = true;
    }
}

// GL resets the binding of a deleted texture to 0 and may hand its name out again. With the old
// name still cached, ofUseTexture would skip the bind for a new texture that got the same name.
void ofTextureDeleted(unsigned name) {
    GlCache& c = cache();
    for (int slot = 0; slot < 2; ++slot)
        if (c.bound[slot] == name) c.bound[slot] = 0;
}

void ofUseClientArrays(bool coords, bool colours) {
    GlCache& c = cache();
    // The vertex array is needed in both cases, so it is switched on once after the cache was
    // forgotten and not tracked further.
    if (!c.arraysKnown) glEnableClientState(GL_VERTEX_ARRAY);
    if (!c.arraysKnown || c.coords != coords) {
        if (coords) glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        else glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    if (!c.arraysKnown || c.colours != colours) {
        if (colours) glEnableClientState(GL_COLOR_ARRAY);
        else glDisableClientState(GL_COLOR_ARRAY);
    }
    // GL's current colour is undefined after a draw with a colour array
    if (colours) c.colourKnown = false;
    c.coords = coords;
    c.colours = colours;
    c.arraysKnown = true;
}

// Changes GL and the cache but not style.blending, so ofGetBlendingEnabled still reports the
// caller's own choice.
void ofUseAlphaBlend(bool on) { sendBlend(on, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); }

// Also false while the state is unknown, and after additive blending, whose destination factor
// differs.
bool ofAlphaBlendIsCurrent() {
    const GlCache& c = cache();
    return c.blendKnown && c.blend && c.funcKnown && c.blendSrc == GL_SRC_ALPHA &&
           c.blendDst == GL_ONE_MINUS_SRC_ALPHA;
}

// Applies the pending transform in place. The stride counts floats from one x to the next: 2 for
// packed pairs, more when other values lie between. Pure moves and unrotated scales take shorter
// loops with the same result.
void ofTransformPoints(float* xy, int count, int stride) {
    const Affine& p = matrices().pending;
    if (p.b == 0 && p.c == 0) {
        if (p.a == 1 && p.d == 1) {
            if (p.tx == 0 && p.ty == 0) return;
            for (int i = 0; i < count; ++i, xy += stride) {
                xy[0] += p.tx;
                xy[1] += p.ty;
            }
            return;
        }
        for (int i = 0; i < count; ++i, xy += stride) {
            xy[0] = p.a * xy[0] + p.tx;
            xy[1] = p.d * xy[1] + p.ty;
        }
        return;
    }
    for (int i = 0; i < count; ++i, xy += stride) {
        // Both are copied first because the new y needs the old x, which the next line overwrites.
        const float x = xy[0], y = xy[1];
        xy[0] = p.a * x + p.c * y + p.tx;
        xy[1] = p.b * x + p.d * y + p.ty;
    }
}

bool ofHasPendingTransform() { return !matrices().pending.identity(); }

void ofFlushTransform() {
    // With nothing pending this does no GL work, not even the delayed push.
    if (!matrices().pending.identity()) beginGlMatrixChange();
}
