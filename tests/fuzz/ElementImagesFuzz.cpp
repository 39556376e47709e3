// Reads arbitrary bytes as an element-images description and as a group-images description,
// through the managers' own readers, loading each twice (the second load must change nothing),
// then asks for every kind, caption and the entries the text names. Cells and sizes must stay
// finite whatever the numbers in the text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "playfield/ElementImagesManager2.h"
#include "playfield/GroupImagesManager.h"

namespace {

bool finite(const ofRectangle& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ElementImagesManager2 elements;
    elements.loadText("elements/elements.xml", text);
    const ofPoint frameSize = elements.maxFrameSize;
    elements.loadText("elements/elements.xml", text);
    if (!(elements.maxFrameSize == frameSize)) __builtin_trap();
    for (int kind = -1; kind <= 12; ++kind) {
        if (!finite(elements.getFrame(kind).rect)) __builtin_trap();
        (void)elements.getFrameColor(kind);
        (void)elements.getCaption("fire", kind);
    }
    for (const char* name : {"fire", "water", "", "a"}) {
        if (!finite(elements.getElementImage(name).rect)) __builtin_trap();
        if (!finite(elements.getElementAddition(name).rect)) __builtin_trap();
    }

    GroupImagesManager groups;
    groups.loadText(text);
    groups.loadText(text);
    if (!std::isfinite(groups.maxGroupSize.x) || !std::isfinite(groups.maxGroupSize.y)) __builtin_trap();
    for (const char* name : {"basics", "weather", "", "a"}) {
        if (!finite(groups.getImage(name).rect)) __builtin_trap();
        (void)groups.getBackgroundColor(name);
    }
    return 0;
}
