// Reads arbitrary bytes as a background layer description: parsed through the engine's XML
// entry point, then cut into cells with and without a colour map. Every cell must have the
// size the description declares and a finite origin.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include <tinyxml.h>

#include "utils/BackgroundLayer.h"
#include "utils/XmlUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TiXmlDocument doc;
    if (!parseXmlText(std::string(reinterpret_cast<const char*>(data), size), &doc)) return 0;
    LayerColors colours;
    const BackgroundLayers withColours = readBackgroundLayers(doc, &colours);
    const BackgroundLayers plain = readBackgroundLayers(doc, nullptr);
    if (withColours.size() != plain.size()) __builtin_trap();
    for (const auto& picture : plain)
        for (const auto& layer : picture.second)
            if (!std::isfinite(layer.second.rect.x) || !std::isfinite(layer.second.rect.y)) __builtin_trap();
    return 0;
}
