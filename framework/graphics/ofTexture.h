#pragma once
// One OpenGL texture drawn as a textured quad: rectangle, exact-size 2D or power-of-two 2D
// storage, plain or pre-compressed uploads, whole or partial drawing with an anchor.
// GL-context thread only; elsewhere allocation answers 3 and touches no GL state.
#include <GL/gl.h>

#include "graphics/ofBaseTypes.h"
#include "ofTypes.h"

#ifndef GL_TEXTURE_RECTANGLE_ARB
#define GL_TEXTURE_RECTANGLE_ARB 0x84F5
#endif

// Statuses of ofTexture::allocate.
enum {
    OF_TEXTURE_OK = 0,
    OF_TEXTURE_OUT_OF_MEMORY = 2,
    OF_TEXTURE_NO_CONTEXT = 3
};

// Compression modes of ofTexture::setCompression.
enum {
    OF_COMPRESS_NONE = 0,
    OF_COMPRESS_PRECOMPRESSED = 3
};

class ofTextureData {
public:
    bool bAllocated = false;
    GLenum glType = 0;          // layout of the uploaded pixels
    GLenum glTypeInternal = 0;  // storage format given to allocation
    GLenum textureTarget = GL_TEXTURE_2D;
    GLenum pixelType = GL_UNSIGNED_BYTE;
    float tex_t = 0, tex_u = 0;  // texture coordinates of the right and bottom edge used
    float tex_w = 0, tex_h = 0;  // allocated size
    float width = 0, height = 0; // used size
    bool bFlipTexture = false;
    GLuint textureName = 0;
    int compression = OF_COMPRESS_NONE;
    int compressedSize = 0;
};

// The power-of-two setting: 2D textures are allocated at the next power of two of the
// requested size. Off until the shell's set-up decides from the driver's extensions.
void ofSetTexturePowerOfTwo(bool usePowerOfTwo);
bool ofGetTexturePowerOfTwo();
// Smallest power of two >= n (1 for n <= 1).
int ofNextPow2(int n);
// True when a GL context is current on the calling thread.
bool ofHasCurrentGLContext();

class ofTexture : public ofBaseDraws {
public:
    ofTexture() = default;
    ~ofTexture() override;
    ofTexture(const ofTexture&) = delete;
    ofTexture& operator=(const ofTexture&) = delete;

    // Status: 0 done, 2 out of texture memory, 3 no texture name could be made (no GL
    // context on this thread).
    int allocate(int w, int h, int internalGlDataType, bool useRectangle);
    int allocate(int w, int h, int internalGlDataType);
    void loadData(const void* data, int w, int h, int glDataType, bool precompressed = false);
    void setCompression(int mode) { texData_.compression = mode; }
    void setCompressedSize(int bytes) { texData_.compressedSize = bytes; }

    void clear();
    // Drops the texture name without deleting it (it is already gone with its context).
    void forgetTexture();
    bool isAllocated() const { return texData_.bAllocated; }
    // The name is not 0 and GL still knows it as a texture.
    bool hasValidTexture() const;
    ofTextureData& getTextureData();

    // For an allocated 2D texture the texture coordinate of a pixel position of the used
    // area; a rectangle texture (or none) takes pixel positions as they are.
    ofPoint getCoordFromPoint(float x, float y) const;

    // The whole used area at (x, y) in the size w x h; with the anchor subtracted, flipped
    // vertically when the flip is set, centred in centre rect mode (which ignores the flip).
    void draw(float x, float y, float w, float h) override;
    void draw(float x, float y) override;
    float getHeight() override;
    float getWidth() override;
    void setAnchorPercent(float x, float y) override;
    void setAnchorPoint(float x, float y) override;
    void resetAnchor() override;

    // The source rectangle (sx, sy, sw, sh) in pixels of the used area into (x, y, w, h) at
    // depth z. A negative sw or sh mirrors that axis.
    void drawSubsection(float x, float y, float z, float w, float h, float sx, float sy,
                        float sw, float sh);

protected:
    // The anchored quad corners for a drawn size, before translation.
    void quadCorners(float w, float h, float& px0, float& py0, float& px1, float& py1) const;
    void drawQuad(float x, float y, float z, const float corners[4], const float coords[4]);

    ofTextureData texData_;
    ofPoint anchor_;
    bool bAnchorIsPct_ = false;
};
