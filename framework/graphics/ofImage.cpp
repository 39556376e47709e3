/*
 * Turns a picture file or memory buffer into pixels with FreeImage and then into a texture that
 * can be drawn. A load runs in fixed steps: decode, convert to an 8, 24 or 32-bit layout, shrink,
 * allocate and fill the texture, copy the size fields, and free the pixels if asked. The decoding
 * steps touch no GL, and bLoaded_ records that they succeeded, so a later load call skips them and
 * goes straight to the upload. Drawing goes through one check that reloads the picture from its
 * file name when the texture is no longer valid.
 */
#include "graphics/ofImage.h"

#include <FreeImage.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "ofLog.h"
#include "ofUtils.h"

namespace {

// Reached from the constructor and from the static readImageSize, which needs no ofImage to exist.
// call_once also makes a second thread wait until the first has finished initialising.
void initialiseLibraryOnce() {
    static std::once_flag once;
    std::call_once(once, [] { FreeImage_Initialise(); });
}

// Both range tests come before the rounding, so lround only sees values between 0 and 1; 0.5 gives
// 127.5 and rounds to 128.
unsigned char toByte(float v) {
    if (!(v > 0.0f)) return 0;  // also NaN
    if (v >= 1.0f) return 255;
    return static_cast<unsigned char>(std::lround(v * 255.0f));
}

// Floating-point pictures (values 0-1) to a 32-bit bitmap, clamped.
FIBITMAP* floatTo32Bits(FIBITMAP* src) {
    // The source stays the caller's and the result is a new bitmap the caller must unload. Both
    // bitmaps store their rows bottom-up, so copying row y to row y keeps the picture upright.
    const FREE_IMAGE_TYPE t = FreeImage_GetImageType(src);
    const unsigned w = FreeImage_GetWidth(src), h = FreeImage_GetHeight(src);
    FIBITMAP* dst = FreeImage_Allocate(static_cast<int>(w), static_cast<int>(h), 32);
    if (!dst) return nullptr;
    for (unsigned y = 0; y < h; ++y) {
        const BYTE* in = FreeImage_GetScanLine(src, static_cast<int>(y));
        BYTE* out = FreeImage_GetScanLine(dst, static_cast<int>(y));
        for (unsigned x = 0; x < w; ++x, out += 4) {
            float r, g, b, a = 1.0f;
            if (t == FIT_FLOAT) {
                // A single-channel sample is repeated in all three colours, and alpha keeps its
                // initial 1, which becomes 255.
                r = g = b = reinterpret_cast<const float*>(in)[x];
            } else if (t == FIT_RGBF) {
                const FIRGBF& p = reinterpret_cast<const FIRGBF*>(in)[x];
                r = p.red, g = p.green, b = p.blue;
            } else {
                const FIRGBAF& p = reinterpret_cast<const FIRGBAF*>(in)[x];
                r = p.red, g = p.green, b = p.blue, a = p.alpha;
            }
            // The FI_RGBA_ constants are the library's byte positions on this platform, so the
            // result has the same channel order as any other FreeImage bitmap; the red-first order
            // comes later, in ofPixels.
            out[FI_RGBA_RED] = toByte(r);
            out[FI_RGBA_GREEN] = toByte(g);
            out[FI_RGBA_BLUE] = toByte(b);
            out[FI_RGBA_ALPHA] = toByte(a);
        }
    }
    return dst;
}

// Any picture of a non-bitmap type (16 bits per channel, 48/64-bit colour, integer and
// floating-point samples) as a standard 32-bit bitmap, or null.
FIBITMAP* nonBitmapTo32Bits(FIBITMAP* src) {
    // Whichever case runs, src is left alone for the caller to unload, and intermediate bitmaps
    // are freed here.
    switch (FreeImage_GetImageType(src)) {
    case FIT_RGB16:
    case FIT_RGBA16:
        return FreeImage_ConvertTo32Bits(src);
    case FIT_FLOAT:
    case FIT_RGBF:
    case FIT_RGBAF:
        return floatTo32Bits(src);
    case FIT_UINT16: {
        // the high byte of each sample
        FIBITMAP* grey = FreeImage_ConvertTo8Bits(src);
        // Second attempt when the direct conversion gives nothing: TRUE stretches the samples
        // linearly to 0-255.
        if (!grey) grey = FreeImage_ConvertToStandardType(src, TRUE);
        if (!grey) return nullptr;
        FIBITMAP* out = FreeImage_ConvertTo32Bits(grey);
        FreeImage_Unload(grey);
        return out;
    }
    default: {
        // Scaling is linear over the samples the picture really holds, so its darkest and
        // brightest values end up at 0 and 255 whatever their original range.
        FIBITMAP* standard = FreeImage_ConvertToStandardType(src, TRUE);
        if (!standard) return nullptr;
        FIBITMAP* out = FreeImage_ConvertTo32Bits(standard);
        FreeImage_Unload(standard);
        return out;
    }
    }
}

// The unsigned sizes widen to long long in the call, so a huge declared width cannot turn negative
// before it is compared.
bool sizeAllowed(FIBITMAP* bitmap) {
    return ofPixels::sizeAllowed(FreeImage_GetWidth(bitmap), FreeImage_GetHeight(bitmap));
}

// Reads the header first, so that an oversized picture is refused before its pixels are
// allocated. Formats whose size the library cannot read without decoding (GIF, DDS and a
// few rare ones) are refused: their header could claim any size.
FIBITMAP* decodeFile(const std::string& path) {
    // The file's content decides the format; the extension is consulted only when the content is
    // not recognised.
    FREE_IMAGE_FORMAT fif = FreeImage_GetFileType(path.c_str(), 0);
    if (fif == FIF_UNKNOWN) fif = FreeImage_GetFIFFromFilename(path.c_str());
    if (fif == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(fif)) return nullptr;
    if (!FreeImage_FIFSupportsNoPixels(fif)) {
        ofLog(OF_WARNING, "image format cannot give its size before decoding, not loaded: %s",
              path.c_str());
        return nullptr;
    }
    {
        // With FIF_LOAD_NOPIXELS the bitmap carries only the header data. The size is copied out
        // before the unload because the warning below still needs it.
        FIBITMAP* header = FreeImage_Load(fif, path.c_str(), FIF_LOAD_NOPIXELS);
        if (!header) return nullptr;
        const bool ok = sizeAllowed(header);
        const unsigned w = FreeImage_GetWidth(header), h = FreeImage_GetHeight(header);
        FreeImage_Unload(header);
        if (!ok) {
            ofLog(OF_WARNING, "image too large (%ux%u), not loaded: %s", w, h, path.c_str());
            return nullptr;
        }
    }
    FIBITMAP* bitmap = FreeImage_Load(fif, path.c_str(), 0);
    // The size is tested again on the decoded bitmap, since the earlier test saw only what the
    // header declared. A bitmap without pixel data is refused too, as the later steps read its
    // scan lines.
    if (bitmap && (!sizeAllowed(bitmap) || !FreeImage_HasPixels(bitmap))) {
        FreeImage_Unload(bitmap);
        return nullptr;
    }
    return bitmap;
}

// Same steps as decodeFile, except that there is no name to fall back on, so unrecognised content
// is refused at once. The stream remains the caller's to close.
FIBITMAP* decodeMemory(FIMEMORY* stream) {
    const FREE_IMAGE_FORMAT fif = FreeImage_GetFileTypeFromMemory(stream, 0);
    if (fif == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(fif)) return nullptr;
    if (!FreeImage_FIFSupportsNoPixels(fif)) {
        ofLog(OF_WARNING, "image format cannot give its size before decoding, not loaded from memory");
        return nullptr;
    }
    {
        // Loading starts at the stream's current position, so it is rewound before the header pass
        // and again before the full decode.
        FreeImage_SeekMemory(stream, 0, SEEK_SET);
        FIBITMAP* header = FreeImage_LoadFromMemory(fif, stream, FIF_LOAD_NOPIXELS);
        if (!header) return nullptr;
        const bool ok = sizeAllowed(header);
        const unsigned w = FreeImage_GetWidth(header), h = FreeImage_GetHeight(header);
        FreeImage_Unload(header);
        if (!ok) {
            ofLog(OF_WARNING, "image too large (%ux%u), not loaded from memory", w, h);
            return nullptr;
        }
    }
    FreeImage_SeekMemory(stream, 0, SEEK_SET);
    FIBITMAP* bitmap = FreeImage_LoadFromMemory(fif, stream, 0);
    if (bitmap && (!sizeAllowed(bitmap) || !FreeImage_HasPixels(bitmap))) {
        FreeImage_Unload(bitmap);
        return nullptr;
    }
    return bitmap;
}

// The decoded picture into the pixel record: 8-bit greyscale, 24-bit or 32-bit colour.
// The record takes the decoded (or converted) bitmap over where it can, instead of a copy;
// bitmap is set to null when it was taken.
bool fillPixels(FIBITMAP*& bitmap, ofPixels& pixels) {
    FIBITMAP* converted = nullptr;
    if (FreeImage_GetImageType(bitmap) != FIT_BITMAP) {
        converted = nonBitmapTo32Bits(bitmap);
        if (!converted) return false;
    } else {
        // Only 8-bit pictures whose palette runs from black to white can be kept as plain grey
        // bytes. A coloured or inverted palette would lose its meaning without the table, so those
        // go to 24 bits, as do the 1, 4 and 16-bit depths.
        const unsigned depth = FreeImage_GetBPP(bitmap);
        const bool grey = depth == 8 && FreeImage_GetColorType(bitmap) == FIC_MINISBLACK;
        if ((depth == 8 && !grey) || (depth != 8 && depth != 24 && depth != 32)) {
            converted = FreeImage_ConvertTo24Bits(bitmap);
            if (!converted) return false;
        }
    }
    if (converted) {
        // On success the record owns the converted bitmap, so it must not be unloaded here.
        // Otherwise its pixels are copied and it is freed whether or not the copy worked. The
        // caller still holds the original bitmap either way.
        if (pixels.adoptBitmap(converted)) return true;
        const bool ok = pixels.setFromBitmap(converted);
        FreeImage_Unload(converted);
        return ok;
    }
    if (pixels.adoptBitmap(bitmap)) {
        bitmap = nullptr;
        return true;
    }
    return pixels.setFromBitmap(bitmap);
}

}  // namespace

ofImage::ofImage() { initialiseLibraryOnce(); }

ofImage::~ofImage() { clear(); }

// Only the part after the last slash is searched, so a point in a folder name does not count:
// 'v1.2/icon' becomes 'v1.2/icon.png', while 'ui/icon.jpg' is unchanged.
std::string ofImage::completeFileName(const std::string& name) {
    const size_t slash = name.find_last_of('/');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    if (name.find('.', start) == std::string::npos) return name + ".png";
    return name;
}

// Either output pointer may be null, and neither target is written when the result is false.
bool ofImage::readImageSize(const std::string& name, int* width, int* height) {
    initialiseLibraryOnce();
    const std::string path = ofToDataPath(completeFileName(name), false);
    FREE_IMAGE_FORMAT fif = FreeImage_GetFileType(path.c_str(), 0);
    if (fif == FIF_UNKNOWN) fif = FreeImage_GetFIFFromFilename(path.c_str());
    if (fif == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(fif) ||
        !FreeImage_FIFSupportsNoPixels(fif))
        return false;
    FIBITMAP* header = FreeImage_Load(fif, path.c_str(), FIF_LOAD_NOPIXELS);
    if (!header) return false;
    const unsigned w = FreeImage_GetWidth(header), h = FreeImage_GetHeight(header);
    FreeImage_Unload(header);
    // Keeps the casts to int in range. The loading limits of ofPixels are not applied here, so a
    // size can be reported for a picture that would be refused when loaded.
    if (w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) return false;
    if (width) *width = static_cast<int>(w);
    if (height) *height = static_cast<int>(h);
    return true;
}

// 100 shrunk by 3 gives 33 with a remainder, so 34; 100 by 2 gives exactly 50. A positive size
// smaller than the factor gives 1, not 0. The factor must be above zero, which shrinkPixels checks
// beforehand.
int ofImage::shrunkSize(int size, float shrink) {
    const int quotient = static_cast<int>(size / shrink);
    return std::fmod(static_cast<float>(size), shrink) > 0.0f ? quotient + 1 : quotient;
}

int ofImage::loadPixelsFromFile(std::string name) {
    if (bLoaded_) return 0;
    const std::string path = ofToDataPath(completeFileName(name), false);
    // loadImageScaled has already stored the name it was given, so the resolved path is kept only
    // when this method is called directly on an image without a name.
    if (fileName_.empty()) fileName_ = path;

    FIBITMAP* bitmap = decodeFile(path);
    bLoaded_ = bitmap != nullptr && fillPixels(bitmap, myPixels_);
    // fillPixels sets bitmap to null when the record took it over; unloading it regardless would
    // destroy the pixels now in use.
    if (bitmap) FreeImage_Unload(bitmap);
    if (!bLoaded_) {
        width_ = height_ = bpp_ = 0;
        return 1;
    }
    myPixels_.bCompressed = false;
    return 0;
}

int ofImage::loadPixelsFromMemory(const std::vector<char>& buffer) {
    if (bLoaded_) return 0;
    // the library reads the buffer in place and does not write to it
    FIMEMORY* stream = FreeImage_OpenMemory(
        reinterpret_cast<BYTE*>(const_cast<char*>(buffer.data())),
        static_cast<DWORD>(buffer.size()));
    if (!stream) {
        ofLog(OF_ERROR, "Couldn't create memory handle");
        return 2;
    }
    // An empty buffer skips decoding and ends with status 1. As bLoaded_ then stays false, the
    // load can be tried again.
    FIBITMAP* bitmap = buffer.empty() ? nullptr : decodeMemory(stream);
    bLoaded_ = bitmap != nullptr && fillPixels(bitmap, myPixels_);
    if (bitmap) FreeImage_Unload(bitmap);
    FreeImage_CloseMemory(stream);
    if (!bLoaded_) {
        width_ = height_ = bpp_ = 0;
        return 1;
    }
    return 0;
}

void ofImage::shrinkPixels(float shrink) {
    // The negated comparison also catches NaN, so only finite positive factors other than 1 reach
    // the division in shrunkSize.
    if (shrink == 1.0f || !(shrink > 0.0f) || !std::isfinite(shrink)) return;
    if (!myPixels_.bAllocated) return;
    myPixels_.resize(shrunkSize(myPixels_.width, shrink), shrunkSize(myPixels_.height, shrink));
}

int ofImage::loadImageScaled(std::string name, float shrink, bool freeAfterUpload) {
    fileName_ = name;
    bFreeAfterUpload_ = freeAfterUpload;
    int status = 0;
    // When the pixels were decoded earlier, the call only uploads them: name is stored but not
    // read from, and shrink has no effect.
    if (!bLoaded_) {
        status = loadPixelsFromFile(fileName_);
        if (status == 0) shrinkPixels(shrink);
    }
    if (!bLoaded_) return status;
    return uploadPixels(true);
}

int ofImage::loadMemoryScaled(std::string name, const std::vector<char>& buffer, float shrink,
                              bool freeAfterUpload) {
    fileName_ = name;
    bFreeAfterUpload_ = freeAfterUpload;
    int status = 0;
    if (!bLoaded_) {
        status = loadPixelsFromMemory(buffer);
        if (status == 0) shrinkPixels(shrink);
    }
    // Tests the flag rather than the status, so that pixels decoded by an earlier call still reach
    // the upload.
    if (!bLoaded_) return status;
    return uploadPixels(false);
}

int ofImage::uploadPixels(bool allowCompressed) {
    int status = 0;
    // a texture that is already there (pixels kept after an earlier upload) is not remade
    const bool needTexture = !tex_.isAllocated() || !tex_.hasValidTexture();
    const bool upload = myPixels_.bAllocated && bUseTexture_ && needTexture;
    if (upload) {
        if (allowCompressed && myPixels_.bCompressed) tex_.setCompression(OF_COMPRESS_PRECOMPRESSED);
        status = tex_.allocate(myPixels_.width, myPixels_.height,
                              static_cast<int>(myPixels_.glDataType));
        // Leaves before the size fields are copied and before the pixels can be freed. bLoaded_
        // stays true, so the next load call comes back here with the same pixels.
        if (status == OF_TEXTURE_NO_CONTEXT) return OF_IMAGE_NO_CONTEXT;
    }
    // Validity is asked again because the allocation may have failed; its status is then returned
    // without any data being sent.
    if (upload && tex_.hasValidTexture()) {
        if (myPixels_.bCompressed)
            tex_.setCompressedSize(static_cast<int>(myPixels_.byteCount()));
        tex_.loadData(myPixels_.pixels, myPixels_.width, myPixels_.height,
                     static_cast<int>(myPixels_.glDataType), myPixels_.bCompressed);
    }
    update();
    if (bFreeAfterUpload_) myPixels_.freeData();
    return status;
}

void ofImage::update() {
    // These are copies of the record's description, which outlives the pixel data: freeData drops
    // the bytes but leaves the sizes.
    width_ = myPixels_.width;
    height_ = myPixels_.height;
    bpp_ = myPixels_.bitsPerPixel;
    type_ = myPixels_.ofImageType;
}

int ofImage::loadImage(std::string name, bool freeAfterUpload) {
    return loadImageScaled(name, 1.0f, freeAfterUpload);
}

int ofImage::loadImageFromMemory(std::string name, const std::vector<char>& buffer,
                                 bool freeAfterUpload) {
    return loadMemoryScaled(name, buffer, 1.0f, freeAfterUpload);
}

int ofImage::reload() {
    // Both resets are needed: without a forgotten texture uploadPixels could find nothing to
    // remake, and with bLoaded_ still true the file would not be decoded again.
    tex_.forgetTexture();
    bLoaded_ = false;
    return loadImage(fileName_, bFreeAfterUpload_);
}

bool ofImage::textureReady() {
    if (!bUseTexture_) return false;
    if (tex_.hasValidTexture()) return true;
    // Decoding and upload run inside the draw call. The status is not looked at: if there is still
    // no valid texture at the next draw, the reload is started again.
    reload();
    return false;
}

void ofImage::draw(float x, float y, float w, float h) {
    if (textureReady()) tex_.draw(x, y, w, h);
}

void ofImage::draw(float x, float y) {
    // The record keeps its width and height after its pixels are freed, so this also works with
    // freeAfterUpload. For a shrunk picture it is the shrunk size.
    draw(x, y, static_cast<float>(myPixels_.width), static_cast<float>(myPixels_.height));
}

void ofImage::drawSubsection(float x, float y, float z, float w, float h, float sx, float sy,
                             float sw, float sh) {
    if (textureReady()) tex_.drawSubsection(x, y, z, w, h, sx, sy, sw, sh);
}

void ofImage::drawSubsection(float x, float y, float w, float h, float sx, float sy, float sw,
                             float sh) {
    drawSubsection(x, y, 0, w, h, sx, sy, sw, sh);
}

float ofImage::getHeight() { return static_cast<float>(height_); }

float ofImage::getWidth() { return static_cast<float>(width_); }

void ofImage::setAnchorPercent(float x, float y) {
    if (bUseTexture_) tex_.setAnchorPercent(x, y);
}

void ofImage::setAnchorPoint(float x, float y) {
    if (bUseTexture_) tex_.setAnchorPoint(x, y);
}

void ofImage::resetAnchor() {
    if (bUseTexture_) tex_.resetAnchor();
}

ofTexture& ofImage::getTextureReference() {
    // Only warns; the reference is returned all the same, so the caller has to check the texture
    // before relying on it.
    if (!tex_.isAllocated()) ofLog(OF_WARNING, "ofImage - getTextureReference - texture is not allocated");
    return tex_;
}

// With false, uploadPixels makes no texture, the draw methods do nothing and anchor calls are
// ignored, so it has to be set before loading.
void ofImage::setUseTexture(bool useTexture) { bUseTexture_ = useTexture; }

// Null once the pixels are freed. The pointer belongs to the record and stops being valid at a
// resize, clear or new load.
unsigned char* ofImage::getPixels() { return myPixels_.pixels; }

void ofImage::clear() {
    myPixels_.reset();
    // Must run before bUseTexture_ goes back to true at the end, since the old value decides
    // whether the texture is cleared.
    if (bUseTexture_) tex_.clear();
    bpp_ = 0;
    width_ = height_ = 0;
    type_ = OF_IMAGE_UNDEFINED;
    fileName_.clear();
    bFreeAfterUpload_ = false;
    bLoaded_ = false;
    bUseTexture_ = true;
}
