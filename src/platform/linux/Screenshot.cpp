/*
 * Reads the back buffer into memory, turns it into a PNG with FreeImage and writes the result in
 * one atomic step. It needs a current GL context on the calling thread and must run before the
 * buffers are swapped.
 */
#include "platform/linux/Screenshot.h"

#include <GL/glew.h>
#include <FreeImage.h>

#include <vector>

#include "ofLog.h"
#include "utils/AtomicFile.h"

bool saveBackBufferPng(const std::string& path, int width, int height) {
    // At the upper limit the buffer takes 16384 * 16384 * 4 bytes, which is 1 GiB.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return false;
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    glFinish();
    glReadBuffer(GL_BACK);
    // Packs the rows without padding, matching the pitch of width * 4 given to FreeImage.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // BGRA rows, bottom row first: FreeImage's own order on a little-endian machine
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());

    FIBITMAP* rgba = FreeImage_ConvertFromRawBits(pixels.data(), width, height, width * 4, 32,
                                                  FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK,
                                                  FI_RGBA_BLUE_MASK, FALSE);
    if (!rgba) return false;
    // Drops the alpha channel, so blending leftovers in it cannot make the picture transparent.
    FIBITMAP* rgb = FreeImage_ConvertTo24Bits(rgba);
    FreeImage_Unload(rgba);
    if (!rgb) return false;

    bool ok = false;
    FIMEMORY* memory = FreeImage_OpenMemory();
    if (memory && FreeImage_SaveToMemory(FIF_PNG, rgb, memory)) {
        BYTE* data = nullptr;
        DWORD size = 0;
        // data points into the memory stream, so it must be written before FreeImage_CloseMemory.
        if (FreeImage_AcquireMemory(memory, &data, &size)) {
            std::string error;
            ok = writeFileAtomically(path, data, size, &error);
            if (!ok) ofLog(OF_ERROR, "screenshot: cannot write %s: %s", path.c_str(), error.c_str());
        }
    }
    if (memory) FreeImage_CloseMemory(memory);
    FreeImage_Unload(rgb);
    return ok;
}
