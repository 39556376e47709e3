#pragma once
// An image that takes logical coordinates and sizes and draws in drawing units (logical x
// the screen's base factor). The image manager sets its scale, file factor and shrink factor.
#include <string>
#include <vector>

#include "graphics/ofImage.h"

class ScalingImage : public ofImage {
public:
    // logical size = pixel size x scale / base factor
    float scale = 1.0f;
    float fileFactor = 1.0f;
    // factor by which the pixels are reduced at load
    float shrinkFactor = 1.0f;

    ScalingImage() = default;
    ~ScalingImage() override;

    // (x, y, w, h) logical: drawn at x, y, w, h times the base factor.
    void draw(float x, float y, float w, float h) override;
    // At the logical size.
    void draw(float x, float y) override;
    float getHeight() override;
    float getWidth() override;

    int loadImage(std::string fileName, bool freeAfterUpload = false) override;
    int loadImageFromMemory(std::string name, const std::vector<char>& buffer,
                            bool freeAfterUpload = false) override;
    int reload() override;

    // Target and source logical; the source becomes pixels by base factor / scale. z is
    // passed unscaled.
    void drawSubsection(float x, float y, float w, float h, float sx, float sy, float sw,
                        float sh);
    void drawSubsection(float x, float y, float z, float w, float h, float sx, float sy,
                        float sw, float sh);

    // (bits per pixel / 8) x pixel width x pixel height
    static unsigned imageByteSize(const ofImage& image);
};
