#pragma once
// The pixel record of an image: decoded rows, top-down, colour bytes in the order red,
// green, blue (alpha), with the GL format that uploads them. Owns its data: memory of its
// own, or a decoded library bitmap whose rows it has put in that order in place.
#include <GL/gl.h>

#include <cstddef>

struct FIBITMAP;

enum ofImageType {
    OF_IMAGE_GRAYSCALE = 0,
    OF_IMAGE_COLOR = 1,
    OF_IMAGE_COLOR_ALPHA = 2,
    OF_IMAGE_UNDEFINED = 3
};

class ofPixels {
public:
    // The largest picture the engine takes. The game's pictures are screens, backgrounds and
    // atlases of at most 4096 x 4096 (a background at twice 1366 x 768 is 2732 x 1536);
    // anything longer than kMaxSide on one side or with more than kMaxPixelCount pixels is
    // refused from its header, before a pixel is decoded, so that a small hostile file
    // cannot claim gigabytes and seconds of decoding.
    static const int kMaxSide = 8192;
    static const long long kMaxPixelCount = 4096LL * 4096LL;

    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int bytesPerPixel = 0;
    GLenum glDataType = GL_RGBA;
    int ofImageType = OF_IMAGE_UNDEFINED;
    bool bAllocated = false;
    // the data are raw bits of a non-bitmap picture (uploaded as compressed texture data)
    bool bCompressed = false;

    ofPixels() = default;
    ~ofPixels();
    ofPixels(const ofPixels&) = delete;
    ofPixels& operator=(const ofPixels&) = delete;

    // Reuses the data when already allocated with the same three values; otherwise frees
    // the old data and allocates w x h x bpp / 8 bytes (not cleared). 8, 24 and 32 bits set
    // the GL format and type; other depths keep them. False (nothing allocated) for sizes
    // out of range.
    bool allocate(int w, int h, int bpp);
    // Frees the data and marks the record not allocated; sizes and formats stay.
    void freeData();
    // Back to the initial state.
    void reset();

    // width x height x bpp / 8
    size_t byteCount() const;
    // Bytes of one row (rows are packed, no padding).
    size_t rowBytes() const;

    // Fills the record from a standard bitmap of 8, 24 or 32 bits, swapping the colour
    // bytes into red-green-blue order where the library keeps them otherwise.
    bool setFromBitmap(FIBITMAP* bitmap);
    // As setFromBitmap, but without a copy: when the bitmap's rows are packed, they are
    // turned top-down and into red-green-blue order in place and the record takes the
    // bitmap over (it unloads it when freed); the answer is then true and the caller must
    // forget the bitmap. False leaves both unchanged.
    bool adoptBitmap(FIBITMAP* bitmap);
    // A new library bitmap holding a copy of the record (greyscale gets a linear palette);
    // null when the record is not allocated. The caller unloads it.
    FIBITMAP* toBitmap() const;
    // Bicubic rescale to w x h; false (record unchanged) when it cannot be done.
    bool resize(int w, int h);

    static bool sizeAllowed(long long w, long long h);

private:
    // the adopted library bitmap that holds the data, or null when the data are malloc'ed
    FIBITMAP* m_bitmap_ = nullptr;
    // Sets sizes and formats for w x h x bpp (no data); false for sizes out of range.
    bool describe(int w, int h, int bpp);
};
