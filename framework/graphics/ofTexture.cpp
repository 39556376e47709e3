// Gives one GL texture its storage, uploads pixels into it and draws it as a quad. allocate picks
// the target and formats, makes the name and records both the allocated size and the used size.
// loadData must come after it, fills the top left part of that storage and narrows the edge
// coordinates to the part filled. Both draw methods turn that record into corners and texture
// coordinates, which drawQuad sends to GL. Only allocate checks the thread; callers of the other
// methods must already be on the thread that owns the context.
#define GL_GLEXT_PROTOTYPES 1
#include "graphics/ofTexture.h"

#include <GL/glext.h>
#include <GL/glx.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

#include "graphics/ofGraphics.h"
#include "ofLog.h"

#ifndef GL_RGBA32F_ARB
#define GL_RGBA32F_ARB 0x8814
#define GL_RGB32F_ARB 0x8815
#define GL_RGBA16F_ARB 0x881A
#define GL_LUMINANCE32F_ARB 0x8818
#endif

namespace {

// Read only when allocate sizes a 2D texture, so a change affects later allocations and leaves
// existing textures as they are.
std::atomic<bool> gPowerOfTwo{false};

// Texture border correction and linear filtering are fixed on in this program.
const bool kBorderCorrection = true;

// Matches whole names in GL's space-separated list: a bare search for GL_EXT_texture would also
// hit GL_EXT_texture3D. A null list, as when no context is current, counts as not supported.
bool hasExtension(const char* name) {
    const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!all) return false;
    const size_t len = std::strlen(name);
    for (const char* p = all; (p = std::strstr(p, name)) != nullptr; p += len) {
        const bool startOk = p == all || p[-1] == ' ';
        const bool endOk = p[len] == ' ' || p[len] == '\0';
        if (startOk && endOk) return true;
    }
    return false;
}

bool rectangleTexturesSupported() {
    return hasExtension("GL_ARB_texture_rectangle") || hasExtension("GL_EXT_texture_rectangle") ||
           hasExtension("GL_NV_texture_rectangle");
}

// Bounded, because glGetError may go on answering an error for ever when the context is unusable.
void drainGlErrors() {
    for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

}  // namespace

void ofSetTexturePowerOfTwo(bool usePowerOfTwo) { gPowerOfTwo = usePowerOfTwo; }

bool ofGetTexturePowerOfTwo() { return gPowerOfTwo; }

// 600 gives 1024 and 512 stays 512. Doubling stops at 2^30, so that the shift cannot overflow; a
// larger n gets 2^30, which is less than n.
int ofNextPow2(int n) {
    int p = 1;
    while (p < n && p < (1 << 30)) p <<= 1;
    return p;
}

bool ofHasCurrentGLContext() { return glXGetCurrentContext() != nullptr; }

namespace {

// The GL thread: the first thread that allocates a texture with a current context. Textures
// are made there only, even if another thread should make a context of its own current.
bool onGlThread() {
    // Tested before call_once, so that a thread without a context cannot claim the role of GL
    // thread for the rest of the run.
    if (!ofHasCurrentGLContext()) return false;
    static std::once_flag once;
    static std::thread::id glThread;
    std::call_once(once, [] { glThread = std::this_thread::get_id(); });
    return std::this_thread::get_id() == glThread;
}

}  // namespace

ofTexture::~ofTexture() { clear(); }

int ofTexture::allocate(int w, int h, int internalGlDataType) {
    return allocate(w, h, internalGlDataType, ofGetUsingArbTex());
}

int ofTexture::allocate(int w, int h, int internalGlDataType, bool useRectangle) {
    // Without a current context GL calls are silently ignored on this platform: answer as GL
    // would with an invalid operation, and leave the record (and any GL name it holds, which
    // belongs to the GL thread) alone.
    if (!onGlThread()) return OF_TEXTURE_NO_CONTEXT;

    if (useRectangle && rectangleTexturesSupported()) {
        // Rectangle textures are addressed in pixels, so the far edge coordinates equal the size
        // instead of 1.
        texData_.tex_w = texData_.tex_t = static_cast<float>(w);
        texData_.tex_h = texData_.tex_u = static_cast<float>(h);
        texData_.textureTarget = GL_TEXTURE_RECTANGLE_ARB;
    } else {
        const bool pow2 = ofGetTexturePowerOfTwo();
        // With the setting on, a 600 x 300 request gets 1024 x 512 storage. The edges stay at 1
        // until loadData knows how much of it is used.
        texData_.tex_w = static_cast<float>(pow2 ? ofNextPow2(w) : w);
        texData_.tex_h = static_cast<float>(pow2 ? ofNextPow2(h) : h);
        texData_.tex_t = texData_.tex_u = 1.0f;
        texData_.textureTarget = GL_TEXTURE_2D;
    }

    texData_.glTypeInternal = static_cast<GLenum>(internalGlDataType);
    // loadData later replaces glType but not pixelType, so this choice decides whether uploaded
    // data are read as floats or as bytes.
    switch (texData_.glTypeInternal) {
    case GL_RGBA32F_ARB:
    case GL_RGBA16F_ARB:
        texData_.glType = GL_RGBA;
        texData_.pixelType = GL_FLOAT;
        break;
    case GL_RGB32F_ARB:
        texData_.glType = GL_RGB;
        texData_.pixelType = GL_FLOAT;
        break;
    case GL_LUMINANCE32F_ARB:
        texData_.glType = GL_LUMINANCE;
        texData_.pixelType = GL_FLOAT;
        break;
    default:
        // the upload sets the real format
        texData_.glType = GL_LUMINANCE;
        texData_.pixelType = GL_UNSIGNED_BYTE;
        break;
    }

    // Must run before glGenTextures overwrites the old name, which would otherwise leak. It leaves
    // the sizes and formats set above untouched.
    clear();
    // An error left by earlier GL calls would otherwise be taken for a failure of glGenTextures
    // below.
    drainGlErrors();
    glGenTextures(1, &texData_.textureName);
    if (glGetError() == GL_INVALID_OPERATION || texData_.textureName == 0) {
        clear();
        return OF_TEXTURE_NO_CONTEXT;
    }

    const GLenum target = texData_.textureTarget;
    // the name may be one GL handed out again after a deletion behind the cache's back
    ofUseTexture(target, texData_.textureName, true);
    glTexImage2D(target, 0, static_cast<GLint>(texData_.glTypeInternal),
                 static_cast<GLsizei>(texData_.tex_w), static_cast<GLsizei>(texData_.tex_h), 0,
                 texData_.glType, texData_.pixelType, nullptr);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Only level 0 exists. GL's default minifying filter for 2D textures expects mipmaps and would
    // leave the texture incomplete.
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    int status = OF_TEXTURE_OK;
    // GL can hold more than one error flag, so reading goes on until none is left. Only running
    // out of memory changes the status.
    for (int i = 0; i < 64; ++i) {
        const GLenum err = glGetError();
        if (err == GL_NO_ERROR) break;
        if (err == GL_OUT_OF_MEMORY) status = OF_TEXTURE_OUT_OF_MEMORY;
    }
    if (status == OF_TEXTURE_OUT_OF_MEMORY) {
        glDeleteTextures(1, &texData_.textureName);
        ofTextureDeleted(texData_.textureName);
        texData_.textureName = 0;
    }

    texData_.width = static_cast<float>(w);
    texData_.height = static_cast<float>(h);
    texData_.bFlipTexture = false;
    texData_.bAllocated = true;
    return status;
}

void ofTexture::loadData(const void* data, int w, int h, int glDataType, bool precompressed) {
    // A record that was never allocated has size 0, so this also refuses a picture of positive
    // size there.
    if (w > texData_.tex_w || h > texData_.tex_h) {
        ofLog(OF_ERROR, "image data too big for allocated texture. not uploading...");
        return;
    }
    texData_.width = static_cast<float>(w);
    texData_.height = static_cast<float>(h);
    texData_.glType = static_cast<GLenum>(glDataType);
    if (precompressed) texData_.compression = OF_COMPRESS_PRECOMPRESSED;

    if (texData_.textureTarget == GL_TEXTURE_RECTANGLE_ARB) {
        texData_.tex_t = static_cast<float>(w);
        texData_.tex_u = static_cast<float>(h);
    } else {
        // A 600 pixel wide picture in 1024 wide storage ends at 600 / 1024, about 0.586; drawing
        // stops there and leaves out the unused rest.
        texData_.tex_t = w / texData_.tex_w;
        texData_.tex_u = h / texData_.tex_h;
    }

    GLint savedAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &savedAlignment);
    // Rows are packed. With the default alignment of 4, a 5 pixel RGB row of 15 bytes would be
    // read as 16 and the picture would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    const GLenum target = texData_.textureTarget;
    ofUseTexture(target, texData_.textureName, true);
    if (texData_.compression == OF_COMPRESS_NONE) {
        glTexSubImage2D(target, 0, 0, 0, w, h, texData_.glType, texData_.pixelType, data);
    } else {
        // GL reads exactly compressedSize bytes, so setCompressedSize must be called before the
        // upload. Here glType has to name the compressed format.
        glCompressedTexSubImage2D(target, 0, 0, 0, w, h, texData_.glType,
                                  texData_.compressedSize, data);
    }

    glPixelStorei(GL_UNPACK_ALIGNMENT, savedAlignment);
    texData_.bFlipTexture = false;
}

// Without a name no GL call is made, so clearing twice or destroying a forgotten texture does
// nothing to GL.
void ofTexture::clear() {
    if (texData_.textureName != 0) {
        glDeleteTextures(1, &texData_.textureName);
        ofTextureDeleted(texData_.textureName);
    }
    texData_.textureName = 0;
    texData_.bAllocated = false;
}

// Afterwards the destructor has no name to delete, and so cannot hit a newer texture that was
// given the same number.
void ofTexture::forgetTexture() {
    texData_.textureName = 0;
    texData_.bAllocated = false;
}

// GL counts a name as a texture only once it has been bound, which allocate does right after
// making it.
bool ofTexture::hasValidTexture() const {
    return texData_.textureName != 0 && glIsTexture(texData_.textureName) == GL_TRUE;
}

ofTextureData& ofTexture::getTextureData() {
    if (!texData_.bAllocated) ofLog(OF_ERROR, "getTextureData() - texture has not been allocated");
    return texData_;
}

ofPoint ofTexture::getCoordFromPoint(float x, float y) const {
    if (texData_.bAllocated && texData_.textureTarget != GL_TEXTURE_RECTANGLE_ARB) {
        // Pixel 300 of a 600 wide picture in 1024 wide storage gives 300 / 600 * 0.586 = 0.293.
        return ofPoint(x / texData_.width * texData_.tex_t, y / texData_.height * texData_.tex_u);
    }
    return ofPoint(x, y);
}

float ofTexture::getHeight() { return texData_.height; }

float ofTexture::getWidth() { return texData_.width; }

// The values are fractions of the drawn size, not percentages: 0.5 is the middle. quadCorners
// scales them, so the anchor follows the size of each draw.
void ofTexture::setAnchorPercent(float x, float y) {
    anchor_ = ofPoint(x, y);
    bAnchorIsPct_ = true;
}

void ofTexture::setAnchorPoint(float x, float y) {
    anchor_ = ofPoint(x, y);
    bAnchorIsPct_ = false;
}

void ofTexture::resetAnchor() {
    anchor_ = ofPoint(0, 0);
    bAnchorIsPct_ = false;
}

void ofTexture::quadCorners(float w, float h, float& px0, float& py0, float& px1,
                            float& py1) const {
    px0 = 0, py0 = 0, px1 = w, py1 = h;
    if (texData_.bFlipTexture) {
        py0 = h;
        py1 = 0;
    }
    if (ofGetRectMode() == OF_RECTMODE_CENTER) {
        px0 = -w / 2, py0 = -h / 2, px1 = w / 2, py1 = h / 2;
    }
    // In corner mode without a flip, a 200 x 100 quad with the fractional anchor (0.25, 0.5) runs
    // from (-50, -50) to (150, 50).
    const float ax = bAnchorIsPct_ ? w * anchor_.x : anchor_.x;
    const float ay = bAnchorIsPct_ ? h * anchor_.y : anchor_.y;
    px0 -= ax, px1 -= ax;
    py0 -= ay, py1 -= ay;
}

// Both c and t hold left, top, right, bottom. They are unrolled in the same corner order, round
// the quad as the triangle fan needs; changing one order alone would distort the picture.
void ofTexture::drawQuad(float x, float y, float z, const float c[4], const float t[4]) {
    ofUseTexture(texData_.textureTarget, texData_.textureName);
    ofUseClientArrays(true, false);
    const GLfloat coords[8] = {t[0], t[1], t[2], t[1], t[2], t[3], t[0], t[3]};
    glTexCoordPointer(2, GL_FLOAT, 0, coords);
    if (z != 0) {
        // out of the plane: through GL's matrix
        const GLfloat vertices[8] = {c[0], c[1], c[2], c[1], c[2], c[3], c[0], c[3]};
        ofFlushTransform();
        glPushMatrix();
        glTranslatef(x, y, z);
        glVertexPointer(2, GL_FLOAT, 0, vertices);
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        glPopMatrix();
        return;
    }
    const float x0 = c[0] + x, y0 = c[1] + y, x1 = c[2] + x, y1 = c[3] + y;
    GLfloat vertices[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
    // Flat quads are transformed here, in place, with 4 points of 2 floats each, so the depth
    // branch above is the one that needs GL's matrix stack.
    ofTransformPoints(vertices, 4, 2);
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
}

void ofTexture::draw(float x, float y) { draw(x, y, texData_.width, texData_.height); }

void ofTexture::draw(float x, float y, float w, float h) {
    float corners[4];
    quadCorners(w, h, corners[0], corners[1], corners[2], corners[3]);
    // sample from one texel inside each edge of a 2D texture
    float ox = 0, oy = 0;
    if (kBorderCorrection && texData_.textureTarget == GL_TEXTURE_2D) {
        ox = 1.0f / texData_.tex_w;
        oy = 1.0f / texData_.tex_h;
    }
    // For 600 used pixels of 1024, sampling runs from 1/1024 to 599/1024, so linear filtering does
    // not blend in the unused texels past the edge.
    const float coords[4] = {ox, oy, texData_.tex_t - ox, texData_.tex_u - oy};
    drawQuad(x, y, 0, corners, coords);
}

void ofTexture::drawSubsection(float x, float y, float z, float w, float h, float sx, float sy,
                               float sw, float sh) {
    glActiveTexture(GL_TEXTURE0);
    float corners[4];
    quadCorners(w, h, corners[0], corners[1], corners[2], corners[3]);
    const ofPoint topLeft = getCoordFromPoint(sx, sy);
    // With a negative sw or sh this point lies left of or above topLeft, which is what mirrors the
    // picture.
    const ofPoint bottomRight = getCoordFromPoint(sx + sw, sy + sh);
    float ox = 0, oy = 0;
    if (kBorderCorrection && texData_.textureTarget == GL_TEXTURE_2D) {
        ox = 1.0f / texData_.tex_w;
        oy = 1.0f / texData_.tex_h;
    }
    // a mirrored axis keeps the correction inside the sampled area
    if (bottomRight.x < topLeft.x) ox = -ox;
    if (bottomRight.y < topLeft.y) oy = -oy;
    // In a fully used 1024 wide texture, sx = 100 with sw = -50 samples from 99 back to 51.
    // Without the sign change it would run from 101 to 49, outside the requested area.
    const float coords[4] = {topLeft.x + ox, topLeft.y + oy, bottomRight.x - ox,
                             bottomRight.y - oy};
    drawQuad(x, y, z, corners, coords);
}
