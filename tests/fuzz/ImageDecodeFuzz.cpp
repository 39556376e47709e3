// Decodes arbitrary bytes as a picture from memory, without a texture, then shrinks the
// pixels: the decoder, the type conversions and the bicubic resize see the same input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/ofImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<char> buffer(reinterpret_cast<const char*>(data),
                                   reinterpret_cast<const char*>(data) + size);
    ofImage image;
    image.setUseTexture(false);
    if (image.loadImageFromMemory("fuzz", buffer) != OF_IMAGE_LOADED) return 0;
    const ofPixels& p = image.getPixelsRecord();
    // every byte of the record is readable
    unsigned sum = 0;
    for (size_t i = 0; i < p.byteCount(); ++i) sum += p.pixels[i];
    (void)sum;
    ofImage shrunk;
    shrunk.setUseTexture(false);
    shrunk.loadMemoryScaled("fuzz", buffer, 3.0f, true);
    return 0;
}
