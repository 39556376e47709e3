#pragma once
// A picture decoded by FreeImage from a file or a memory buffer into a pixel record and,
// unless told otherwise, uploaded into a texture. It can shrink the pixels at load time,
// free them after the upload, and reload itself from its file when its texture is lost.
#include <string>
#include <vector>

#include "graphics/ofBaseTypes.h"
#include "graphics/ofPixels.h"
#include "graphics/ofTexture.h"

// Load statuses.
enum {
    OF_IMAGE_LOADED = 0,
    OF_IMAGE_DECODE_FAILED = 1,
    OF_IMAGE_NO_TEXTURE_MEMORY = 2,  // also: no memory stream (loadPixelsFromMemory)
    OF_IMAGE_NO_CONTEXT = 3          // pixels kept; a later load on the GL thread uploads them
};

class ofImage : public ofBaseImage {
public:
    ofImage();
    ~ofImage() override;
    ofImage(const ofImage&) = delete;
    ofImage& operator=(const ofImage&) = delete;

    // With a valid texture, draws it; a lost texture makes the image reload from its file
    // instead (nothing is drawn in that call).
    void draw(float x, float y, float w, float h) override;
    // At the pixel record's size.
    void draw(float x, float y) override;
    float getHeight() override;
    float getWidth() override;
    void setAnchorPercent(float x, float y) override;
    void setAnchorPoint(float x, float y) override;
    void resetAnchor() override;

    virtual int loadImage(std::string fileName, bool freeAfterUpload = false);
    virtual int loadImageFromMemory(std::string name, const std::vector<char>& buffer,
                                    bool freeAfterUpload = false);
    // Forgets the (already lost) texture and loads again from the file.
    virtual int reload();

    ofTexture& getTextureReference() override;
    void setUseTexture(bool useTexture) override;
    unsigned char* getPixels() override;

    // The source rectangle (pixels) into (x, y, w, h), as the texture draws it.
    void drawSubsection(float x, float y, float z, float w, float h, float sx, float sy,
                        float sw, float sh);
    void drawSubsection(float x, float y, float w, float h, float sx, float sy, float sw,
                        float sh);

    int loadImageScaled(std::string fileName, float shrink, bool freeAfterUpload);
    int loadMemoryScaled(std::string name, const std::vector<char>& buffer, float shrink,
                         bool freeAfterUpload);
    // 0 decoded (or already decoded), 1 failed. Touches no GL state.
    int loadPixelsFromFile(std::string fileName);
    // 0, 1, or 2 when no memory stream can be opened. Touches no GL state.
    int loadPixelsFromMemory(const std::vector<char>& buffer);

    void clear();

    bool isLoaded() const { return bLoaded_; }
    bool isUsingTexture() const { return bUseTexture_; }
    bool getFreeAfterUpload() const { return bFreeAfterUpload_; }
    const std::string& getFileName() const { return fileName_; }
    const ofPixels& getPixelsRecord() const { return myPixels_; }
    int getBitsPerPixel() const { return bpp_; }
    int getType() const { return type_; }

    // 'ui/button' -> 'ui/button.png': ".png" is added when the last path part has no point.
    static std::string completeFileName(const std::string& name);
    // The size a picture file declares in its header, read without decoding (the name is
    // completed and resolved as loadImage does). False when the file cannot be read that way.
    static bool readImageSize(const std::string& name, int* width, int* height);
    // ceil(size / shrink), as the truncated quotient plus one when the remainder is above 0.
    static int shrunkSize(int size, float shrink);

protected:
    // Resizes the pixels by the shrink factor (1 or invalid factors change nothing).
    void shrinkPixels(float shrink);
    // Steps after decoding: texture allocation and upload, then the freeing of the pixels.
    int uploadPixels(bool allowCompressed);
    void update();
    // True when the texture can be drawn; otherwise starts a reload.
    bool textureReady();

    int bpp_ = 0;
    int width_ = 0;
    int height_ = 0;
    int type_ = OF_IMAGE_UNDEFINED;
    std::string fileName_;
    bool bFreeAfterUpload_ = false;
    bool bLoaded_ = false;
    ofPixels myPixels_;
    bool bUseTexture_ = true;
    ofTexture tex_;
};
