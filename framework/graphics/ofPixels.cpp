/*
 * Keeps one picture as tightly packed rows, top row first and red byte first, and converts to and
 * from FreeImage's bottom-up bitmaps. The bytes live either in a malloc block or inside an adopted
 * bitmap, and m_bitmap_ tells which, so release always goes through freeData. Adopting a bitmap
 * rearranges it in place and saves a copy; when its rows are padded the caller copies with
 * setFromBitmap instead. Resizing makes a round trip through a temporary bitmap.
 */
#include "graphics/ofPixels.h"

#include <FreeImage.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// The library keeps colour bytes blue first on little-endian machines; the record and GL
// want red first. Swapping is its own inverse, so the same call converts both ways.
void swapRedBlue(unsigned char* data, size_t pixelCount, int bytesPerPixel) {
#if FREEIMAGE_COLORORDER == FREEIMAGE_COLORORDER_BGR
    // One-byte grey pixels have nothing to swap. With four bytes only the first and third move, so
    // alpha stays put.
    if (bytesPerPixel < 3) return;
    for (size_t i = 0; i < pixelCount; ++i, data += bytesPerPixel) std::swap(data[0], data[2]);
#else
    (void)data;
    (void)pixelCount;
    (void)bytesPerPixel;
#endif
}

}  // namespace

ofPixels::~ofPixels() { freeData(); }

bool ofPixels::sizeAllowed(long long w, long long h) {
    // The sides are bounded before they are multiplied, which keeps the long long product from
    // being formed out of arbitrary values.
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixelCount;
}

bool ofPixels::describe(int w, int h, int bpp) {
    // Refused values leave every field as it was.
    if (!sizeAllowed(w, h) || bpp <= 0 || bpp > 128) return false;
    width = w;
    height = h;
    bitsPerPixel = bpp;
    // Rounded up to whole bytes, so 4 bits per pixel gives 1. byteCount works from the bits
    // instead: 8x8 at 4 bits is 32 bytes, not 64.
    bytesPerPixel = (bpp + 7) / 8;
    switch (bpp) {
    case 8:
        glDataType = GL_LUMINANCE;
        ofImageType = OF_IMAGE_GRAYSCALE;
        break;
    case 24:
        glDataType = GL_RGB;
        ofImageType = OF_IMAGE_COLOR;
        break;
    case 32:
        glDataType = GL_RGBA;
        ofImageType = OF_IMAGE_COLOR_ALPHA;
        break;
    default:
        // Other depths keep the glDataType and ofImageType that were set before.
        break;
    }
    return true;
}

bool ofPixels::allocate(int w, int h, int bpp) {
    // Only a malloc block of the same shape is reused. An adopted bitmap is always released, and
    // from there on a failure leaves the record without pixels.
    if (bAllocated && !m_bitmap_ && w == width && h == height && bpp == bitsPerPixel) return true;
    freeData();
    if (!describe(w, h, bpp)) return false;
    // Very small pictures can count as 0 bytes (1x1 at 1 bit is 1 / 8 = 0). Asking for 1 byte then
    // means a null result can only be a failed allocation.
    pixels = static_cast<unsigned char*>(std::malloc(byteCount() ? byteCount() : 1));
    bAllocated = pixels != nullptr;
    return bAllocated;
}

void ofPixels::freeData() {
    // With an adopted bitmap, pixels points into its memory, so it must not be passed to free. The
    // size and format fields are kept; reset is what clears them.
    if (m_bitmap_) FreeImage_Unload(m_bitmap_);
    else std::free(pixels);
    m_bitmap_ = nullptr;
    pixels = nullptr;
    bAllocated = false;
}

void ofPixels::reset() {
    freeData();
    width = height = bitsPerPixel = bytesPerPixel = 0;
    glDataType = GL_RGBA;
    ofImageType = OF_IMAGE_UNDEFINED;
    bCompressed = false;
}

size_t ofPixels::byteCount() const {
    return static_cast<size_t>(width) * static_cast<size_t>(height) *
           static_cast<size_t>(bitsPerPixel) / 8;
}

size_t ofPixels::rowBytes() const {
    // Rounds down, so it is exact only when a row fills whole bytes, as it does at the 8, 24 and
    // 32 bits its callers here use.
    return static_cast<size_t>(width) * static_cast<size_t>(bitsPerPixel) / 8;
}

// Copies, so the bitmap stays the caller's to unload.
bool ofPixels::setFromBitmap(FIBITMAP* bitmap) {
    if (!bitmap || FreeImage_GetImageType(bitmap) != FIT_BITMAP || !FreeImage_HasPixels(bitmap))
        return false;
    const int w = static_cast<int>(FreeImage_GetWidth(bitmap));
    const int h = static_cast<int>(FreeImage_GetHeight(bitmap));
    const int bpp = static_cast<int>(FreeImage_GetBPP(bitmap));
    if (bpp != 8 && bpp != 24 && bpp != 32) return false;
    if (!allocate(w, h, bpp)) return false;
    // The target pitch drops the library's padding to 4 bytes: a row of 5 pixels at 24 bits takes
    // 16 bytes there and 15 here. The final TRUE writes the top row first.
    FreeImage_ConvertToRawBits(pixels, bitmap, static_cast<int>(rowBytes()), bpp, 0xFF0000,
                               0xFF00, 0xFF, TRUE);
    swapRedBlue(pixels, static_cast<size_t>(w) * h, bytesPerPixel);
    return true;
}

namespace {

// Rows a and b exchanged, each pixel's first and third byte exchanged on the way (a == b
// swaps the colour bytes of one row).
void exchangeRowsSwappingRedBlue(unsigned char* a, unsigned char* b, int width, int bytesPerPixel) {
#if FREEIMAGE_COLORORDER == FREEIMAGE_COLORORDER_BGR
    const bool swapColours = bytesPerPixel >= 3;
#else
    const bool swapColours = false;
#endif
    const size_t row = static_cast<size_t>(width) * bytesPerPixel;
    if (!swapColours) {
        // swap_ranges needs separate ranges, and a row paired with itself has nothing to exchange.
        if (a != b) std::swap_ranges(a, a + row, b);
        return;
    }
    // plain byte moves, no calls: the loops run over every pixel of every picture loaded, and
    // the sanitizer build compiles them unoptimised
    if (a == b) {
        for (size_t i = 0; i < row; i += bytesPerPixel) {
            const unsigned char a0 = a[i];
            a[i] = a[i + 2];
            a[i + 2] = a0;
        }
        return;
    }
    for (size_t i = 0; i < row; i += bytesPerPixel) {
        // All three bytes of a are saved first, because the next lines overwrite them before b has
        // received them.
        const unsigned char a0 = a[i], a1 = a[i + 1], a2 = a[i + 2];
        a[i] = b[i + 2];
        a[i + 1] = b[i + 1];
        a[i + 2] = b[i];
        b[i] = a2;
        b[i + 1] = a1;
        b[i + 2] = a0;
        // Alpha changes rows with its pixel but keeps its place as the fourth byte.
        if (bytesPerPixel == 4) {
            const unsigned char a3 = a[i + 3];
            a[i + 3] = b[i + 3];
            b[i + 3] = a3;
        }
    }
}

}  // namespace

// On true the record owns the bitmap and the caller must not unload it; on false it is still the
// caller's.
bool ofPixels::adoptBitmap(FIBITMAP* bitmap) {
    if (!bitmap || FreeImage_GetImageType(bitmap) != FIT_BITMAP || !FreeImage_HasPixels(bitmap))
        return false;
    const int w = static_cast<int>(FreeImage_GetWidth(bitmap));
    const int h = static_cast<int>(FreeImage_GetHeight(bitmap));
    const int bpp = static_cast<int>(FreeImage_GetBPP(bitmap));
    if (bpp != 8 && bpp != 24 && bpp != 32) return false;
    if (!sizeAllowed(w, h)) return false;
    const size_t row = static_cast<size_t>(w) * static_cast<size_t>(bpp / 8);
    // A 24-bit row 4 pixels wide is 12 bytes in both layouts and can be adopted; at 5 pixels the
    // library pads 15 to 16. The test comes before freeData, so a refusal leaves the current
    // pixels intact.
    if (FreeImage_GetPitch(bitmap) != row) return false;  // rows padded: copy instead
    freeData();
    if (!describe(w, h, bpp)) return false;
    // Rows are exchanged in pairs from both ends. The half count is rounded up so that an odd
    // height includes its middle row: with 5 rows, y = 2 meets itself and only has its colours
    // swapped.
    unsigned char* bits = FreeImage_GetBits(bitmap);
    // the library's rows are bottom-up
    for (int y = 0; y < (h + 1) / 2; ++y)
        exchangeRowsSwappingRedBlue(bits + static_cast<size_t>(y) * row,
                                    bits + static_cast<size_t>(h - 1 - y) * row, w, bytesPerPixel);
    pixels = bits;
    m_bitmap_ = bitmap;
    bAllocated = true;
    return true;
}

// The result is an independent copy that the caller must unload; the record is not changed.
FIBITMAP* ofPixels::toBitmap() const {
    if (!bAllocated || !pixels) return nullptr;
    if (bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32) return nullptr;
    FIBITMAP* bitmap = FreeImage_Allocate(width, height, bitsPerPixel);
    if (!bitmap) return nullptr;
    if (bitsPerPixel == 8) {
        // An even ramp from black to white makes each index its own brightness, which is what lets
        // the library treat the bitmap as greyscale.
        RGBQUAD* palette = FreeImage_GetPalette(bitmap);
        for (int i = 0; i < 256; ++i) {
            palette[i].rgbRed = palette[i].rgbGreen = palette[i].rgbBlue = static_cast<BYTE>(i);
            palette[i].rgbReserved = 0;
        }
    }
    // rows top-down into the bottom-up bitmap, colour bytes back into the library's order
    const size_t row = rowBytes();
    for (int y = 0; y < height; ++y) {
        BYTE* line = FreeImage_GetScanLine(bitmap, height - 1 - y);
        const unsigned char* src = pixels + static_cast<size_t>(y) * row;
        std::copy(src, src + row, line);
        // The swap is done on the copied line, so the record's own bytes stay red first.
        swapRedBlue(line, static_cast<size_t>(width), bytesPerPixel);
    }
    return bitmap;
}

bool ofPixels::resize(int w, int h) {
    if (!sizeAllowed(w, h)) return false;
    FIBITMAP* bitmap = toBitmap();
    if (!bitmap) return false;
    FIBITMAP* scaled = FreeImage_Rescale(bitmap, w, h, FILTER_BICUBIC);
    // The temporary copy is freed before the result is tested, so a failed rescale leaks nothing
    // and leaves the old pixels in place.
    FreeImage_Unload(bitmap);
    if (!scaled) return false;
    // a rescaled greyscale picture keeps its linear palette, so it stays 8 bits
    const bool compressed = bCompressed;
    bool ok = adoptBitmap(scaled);
    // Padded rows cannot be adopted, so the scaled bitmap is then copied and still has to be
    // unloaded here.
    if (!ok) {
        ok = setFromBitmap(scaled);
        FreeImage_Unload(scaled);
    }
    bCompressed = compressed;
    return ok;
}
