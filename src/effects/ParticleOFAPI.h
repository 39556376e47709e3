#pragma once
// The particle drawing interface over the framework: pictures come from the application's
// image manager under "particles/", untextured rectangles are drawn with ofRect. Sprite
// drawing is left to ParticleBatchedAPI.
#include <string>

#include "effects/ParticleSystemAPI.h"

class ImageManager;
class ScalingImage;

class ParticleOFAPI : public ParticleSystemAPI {
public:
    // A picture of the image manager, acquired by name and given back when the handle goes.
    class OFImage : public ParticleSystemAPI::Image {
    public:
        // Acquires "name" from the manager (null manager: no picture).
        OFImage(const std::string& name, ImageManager* manager, bool keepPixels);
        ~OFImage() override;
        OFImage(const OFImage&) = delete;
        OFImage& operator=(const OFImage&) = delete;

        // Logical size truncated to whole units; 1 without a picture.
        int width() override;
        int height() override;
        bool copyPixels(PixelCopy& out) override;
        // 0 without a picture.
        int bitsPerPixel() override;

        // the image manager name ("particles/...")
        std::string name;
        // non-owning; null when the picture failed to load
        ScalingImage* image = nullptr;

    private:
        ImageManager* manager_ = nullptr;
    };

    // "data/particles/x.png" and "x.png" both name the manager picture "particles/x.png".
    // A name that leaves the picture folder (".." or a leading "/") names no picture.
    Image* loadImage(const std::string& name, bool keepPixels) override;
    // The handle exists and holds a picture.
    bool isImageValid(Image* image) override;
    void drawRect(int x, int y, int width, int height) override;

    // The manager name a particle picture name maps to ("particles/..."); empty when the
    // name would leave the folder.
    static std::string managerName(const std::string& name);
};
