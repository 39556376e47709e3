/*
 * Keeps two conversions apart: places and sizes on the target go to drawing units by the base
 * factor, while source areas inside the image go to stored pixels by base factor / scale. Logical
 * sizes come from the pixel record. Both load calls pass on the shrink factor, so it has to be set
 * before loading.
 */
#include "graphics/ScalingImage.h"

#include "graphics/ScreenScale.h"

namespace {

float scalingBaseFactor() { return ScreenScale::instance().baseFactor; }

}  // namespace

ScalingImage::~ScalingImage() = default;

void ScalingImage::draw(float x, float y, float w, float h) {
    const float b = scalingBaseFactor();
    ofImage::draw(x * b, y * b, w * b, h * b);
}

// The base factor cancels out: 200 pixels at scale 1 and base factor 2 are 100 logical units,
// drawn 200 drawing units wide.
void ScalingImage::draw(float x, float y) { draw(x, y, getWidth(), getHeight()); }

void ScalingImage::drawSubsection(float x, float y, float w, float h, float sx, float sy,
                                  float sw, float sh) {
    const float b = scalingBaseFactor();
    // The inverse of the factor in getWidth, so scale must not be 0. With base factor 2 and scale
    // 0.5, logical 10 is pixel 40.
    const float p = b / scale;
    ofImage::drawSubsection(x * b, y * b, w * b, h * b, sx * p, sy * p, sw * p, sh * p);
}

void ScalingImage::drawSubsection(float x, float y, float z, float w, float h, float sx,
                                  float sy, float sw, float sh) {
    const float b = scalingBaseFactor();
    const float p = b / scale;
    ofImage::drawSubsection(x * b, y * b, z, w * b, h * b, sx * p, sy * p, sw * p, sh * p);
}

float ScalingImage::getWidth() {
    return static_cast<float>(getPixelsRecord().width) * scale / scalingBaseFactor();
}

float ScalingImage::getHeight() {
    return static_cast<float>(getPixelsRecord().height) * scale / scalingBaseFactor();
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
    // Whole bytes per pixel: 256 x 128 at 32 bits gives 131072, and a depth below 8 bits gives 0.
    return static_cast<unsigned>(p.bitsPerPixel / 8) * static_cast<unsigned>(p.width) *
           static_cast<unsigned>(p.height);
}
