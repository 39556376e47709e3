#pragma once
// Small pictures made with FreeImage for the image tests: solid colours in the library's
// own bitmap types, written to PNG files or memory buffers.
#include <FreeImage.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace imagefixtures {

struct Rgba {
    uint8_t r, g, b, a;
};

// A standard bitmap of 8 (grey, from r), 24 or 32 bits filled with one colour.
inline FIBITMAP* solidBitmap(int w, int h, int bpp, Rgba c) {
    FIBITMAP* bmp = FreeImage_Allocate(w, h, bpp);
    if (bpp == 8) {
        RGBQUAD* pal = FreeImage_GetPalette(bmp);
        for (int i = 0; i < 256; ++i) pal[i].rgbRed = pal[i].rgbGreen = pal[i].rgbBlue = (BYTE)i;
    }
    for (int y = 0; y < h; ++y) {
        BYTE* line = FreeImage_GetScanLine(bmp, y);
        for (int x = 0; x < w; ++x) {
            if (bpp == 8) {
                line[x] = c.r;
                continue;
            }
            BYTE* p = line + x * (bpp / 8);
            p[FI_RGBA_RED] = c.r;
            p[FI_RGBA_GREEN] = c.g;
            p[FI_RGBA_BLUE] = c.b;
            if (bpp == 32) p[FI_RGBA_ALPHA] = c.a;
        }
    }
    return bmp;
}

// A 32-bit bitmap in horizontal bands of equal height, coloured top to bottom.
inline FIBITMAP* bandedBitmap(int w, int h, const std::vector<Rgba>& topToBottom) {
    FIBITMAP* bmp = FreeImage_Allocate(w, h, 32);
    const int bands = (int)topToBottom.size();
    for (int y = 0; y < h; ++y) {
        // FreeImage rows are bottom-up
        const Rgba c = topToBottom[(h - 1 - y) * bands / h];
        BYTE* line = FreeImage_GetScanLine(bmp, y);
        for (int x = 0; x < w; ++x) {
            BYTE* p = line + x * 4;
            p[FI_RGBA_RED] = c.r;
            p[FI_RGBA_GREEN] = c.g;
            p[FI_RGBA_BLUE] = c.b;
            p[FI_RGBA_ALPHA] = c.a;
        }
    }
    return bmp;
}

// A picture of a non-bitmap type: FIT_RGB16, FIT_RGBA16 or FIT_UINT16, one 16-bit colour.
inline FIBITMAP* solid16(FREE_IMAGE_TYPE type, int w, int h, uint16_t r, uint16_t g, uint16_t b,
                         uint16_t a) {
    const int bpp = type == FIT_RGB16 ? 48 : type == FIT_RGBA16 ? 64 : 16;
    FIBITMAP* bmp = FreeImage_AllocateT(type, w, h, bpp);
    for (int y = 0; y < h; ++y) {
        BYTE* line = FreeImage_GetScanLine(bmp, y);
        for (int x = 0; x < w; ++x) {
            if (type == FIT_RGB16) {
                FIRGB16& p = ((FIRGB16*)line)[x];
                p.red = r, p.green = g, p.blue = b;
            } else if (type == FIT_RGBA16) {
                FIRGBA16& p = ((FIRGBA16*)line)[x];
                p.red = r, p.green = g, p.blue = b, p.alpha = a;
            } else {
                ((uint16_t*)line)[x] = r;
            }
        }
    }
    return bmp;
}

// Saves and unloads the bitmap.
inline bool savePng(FIBITMAP* bmp, const std::string& path) {
    const bool ok = FreeImage_Save(FIF_PNG, bmp, path.c_str(), 0) != 0;
    FreeImage_Unload(bmp);
    return ok;
}

// Encodes and unloads the bitmap.
inline std::vector<char> encode(FIBITMAP* bmp, FREE_IMAGE_FORMAT fif = FIF_PNG) {
    FIMEMORY* mem = FreeImage_OpenMemory();
    FreeImage_SaveToMemory(fif, bmp, mem, 0);
    BYTE* data = nullptr;
    DWORD size = 0;
    FreeImage_AcquireMemory(mem, &data, &size);
    std::vector<char> out((const char*)data, (const char*)data + size);
    FreeImage_CloseMemory(mem);
    FreeImage_Unload(bmp);
    return out;
}

// Files that declare a huge size in a few bytes, as a broken or hostile data file would.
// A 60-byte 24-bit BMP: the two headers and six bytes of pixel data.
inline std::string bmpDeclaring(int32_t w, int32_t h) {
    std::string b(60, '\0');
    auto put32 = [&b](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, 60);                          // file size
    put32(10, 54);                         // pixel data offset
    put32(14, 40);                         // info header size
    put32(18, static_cast<uint32_t>(w));
    put32(22, static_cast<uint32_t>(h));
    b[26] = 1;                             // planes
    b[28] = 24;                            // bits per pixel
    return b;
}

// A PNG of a signature, a valid header chunk declaring w x h (8-bit RGB), a data chunk with
// the first bytes of a compressed stream and the end chunk.
inline std::string pngDeclaring(uint32_t w, uint32_t h) {
    auto crc = [](const std::string& bytes) {
        uint32_t c = 0xFFFFFFFFu;
        for (unsigned char byte : bytes) {
            c ^= byte;
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        return c ^ 0xFFFFFFFFu;
    };
    auto be32 = [](uint32_t v) {
        std::string s(4, '\0');
        for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
        return s;
    };
    auto chunk = [&](const std::string& type, const std::string& data) {
        return be32(static_cast<uint32_t>(data.size())) + type + data + be32(crc(type + data));
    };
    std::string ihdr = be32(w) + be32(h) + std::string("\x08\x02\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) +
           chunk("IDAT", std::string("\x78\x9c\x63\x60\x00\x00", 6)) + chunk("IEND", "");
}

}  // namespace imagefixtures
