#include "graphics/ScalingImage.h"

#include "graphics/ScreenScale.h"

namespace {

float baseFactor() { return ScreenScale::instance().baseFactor; }

}  // namespace

ScalingImage::~ScalingImage() = default;

float ScalingImage::getWidth() {
    return static_cast<float>(getPixelsRecord().width) * scale / baseFactor();
}

float ScalingImage::getHeight() {
    return static_cast<float>(getPixelsRecord().height) * scale / baseFactor();
}

int ScalingImage::loadImage(std::string fileName, bool freeAfterUpload) {
    return loadImageScaled(fileName, shrinkFactor, freeAfterUpload);
}

int ScalingImage::loadImageFromMemory(std::string name, const std::vector<char>& buffer,
                                      bool freeAfterUpload) {
    return loadMemoryScaled(name, buffer, shrinkFactor, freeAfterUpload);
}

int ScalingImage::reload() { return ofImage::reload(); }

unsigned ScalingImage::imageByteSize(const ofImage& image) {
    const ofPixels& p = image.getPixelsRecord();
    return static_cast<unsigned>(p.bitsPerPixel / 8) * static_cast<unsigned>(p.width) *
           static_cast<unsigned>(p.height);
}
