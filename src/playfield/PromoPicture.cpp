/*
 * Borrows a picture from the image manager for an image widget, and opens campaign links that pass
 * PromoManager's check. path_ is the record of the loan: show() sets it once the load has
 * succeeded, and release() needs it to return the picture.
 */
#include "playfield/PromoPicture.h"

#include "ofLog.h"
#include "app/Application.h"
#include "app/Device.h"
#include "graphics/ImageManager.h"
#include "graphics/ScalingImage.h"
#include "gui/JImage.h"
#include "online/PromoManager.h"

namespace {

ImageManager* promoPictureImages() {
    Application* app = Application::instance();
    return app ? app->getImageManager() : nullptr;
}

}  // namespace

bool PromoPicture::show(JImage* image, const std::string& path, float* width, float* height) {
    release(image);
    ImageManager* images = promoPictureImages();
    if (!image || !images || path.empty()) return false;
    ScalingImage* picture = images->getImage(path, false, true);
    if (!picture) return false;
    path_ = path;
    image->setImage(picture);
    if (width) *width = picture->getWidth();
    if (height) *height = picture->getHeight();
    return true;
}

void PromoPicture::release(JImage* image) {
    if (path_.empty()) return;
    // The widget lets go first, so it no longer refers to the picture when the manager gets it
    // back.
    if (image) image->setImage(nullptr);
    if (ImageManager* images = promoPictureImages()) images->releaseImage(path_, true);
    // Makes a second release, such as the destructor's, do nothing.
    path_.clear();
}

void openPromoLink(const std::string& link, const char* banner) {
    if (!PromoManager::isOpenableLink(link)) {
        ofLog(OF_WARNING, "promotions: %s's link is no web address; not opened", banner ? banner : "a banner");
        return;
    }
    if (Device* device = Device::instance()) device->openURL(link);
}
