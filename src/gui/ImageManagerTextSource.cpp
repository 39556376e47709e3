#include "gui/ImageManagerTextSource.h"

#include "app/Application.h"
#include "graphics/ImageManager.h"

namespace {
ImageManager* applicationImages() {
    Application* app = Application::instance();
    return app ? app->getImageManager() : nullptr;
}
}  // namespace

ScalingImage* ImageManagerTextSource::acquire(const std::string& name) {
    ImageManager* images = applicationImages();
    return images ? images->getImage(name, false, false, 0) : nullptr;
}

void ImageManagerTextSource::release(const std::string& name) {
    if (ImageManager* images = applicationImages()) images->releaseImage(name, false);
}

void ImageManagerTextSource::install() {
    static ImageManagerTextSource source;
    TextImageSource::setCurrent(&source);
}
