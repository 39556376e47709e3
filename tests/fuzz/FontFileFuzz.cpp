// Loads arbitrary bytes as a font file with the engine's true-type font (FreeType under it),
// then measures and lays out a text with it. A font that cannot be read leaves the object
// unloaded; a loaded one gives finite, non-negative widths.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "driver/FuzzFiles.h"
#include "graphics/ofTrueTypeFont.h"
#include "ofLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ofSetLogLevel(OF_SILENT);
    const std::string path = fuzzfiles::write("font.ttf", data, size);
    ofTrueTypeFont font;
    font.loadFont(path, 9);
    if (!font.isLoaded()) return 0;
    const std::string text = "Fire + water = steam \xD0\xBF\xD0\xB0\xD1\x80 |-_";
    const float width = font.stringWidth(text);
    if (!std::isfinite(width) || width < 0) __builtin_trap();
    const ofRectangle box = font.stringBoundingBox(text, 0, 0);
    if (!std::isfinite(box.width) || !std::isfinite(box.height)) __builtin_trap();
    return 0;
}
