/*
 * Lends pictures to text markup by asking for the application's image manager afresh on each call,
 * so no manager pointer is kept that could outlive the manager.
 */
#include "gui/ImageManagerTextSource.h"

#include "graphics/ImageManager.h"
#include "gui/GuiServices.h"

namespace {
ImageManager* applicationImages() {
    return GuiServices::get().imageManager();
}
}  // namespace

ScalingImage* ImageManagerTextSource::acquire(const std::string& name) {
    ImageManager* images = applicationImages();
    return images ? images->getImage(name, false, false, 0) : nullptr;
}

void ImageManagerTextSource::release(const std::string& name) {
    // Without a manager there is nothing to give back to, and the release is dropped.
    if (ImageManager* images = applicationImages()) images->releaseImage(name, false);
}

void ImageManagerTextSource::install() {
    static ImageManagerTextSource source;
    TextImageSource::setCurrent(&source);
}
