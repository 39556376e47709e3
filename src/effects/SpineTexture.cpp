/*
 * Ties an atlas page to a picture of the image manager: the constructor derives the name and
 * acquires the picture, and the destructor releases it under the same name.
 */
#include "effects/SpineTexture.h"

#include "gui/GuiServices.h"
#include "graphics/ImageManager.h"
#include "graphics/ScalingImage.h"
#include "ofLog.h"
#include "utils/ResourcePath.h"

std::string SpineTexture::pageName(const std::string& path) {
    const size_t resolution = path.find("resolution");
    const size_t first = path.find_first_of("/\\", resolution == std::string::npos ? 0 : resolution);
    if (first == std::string::npos) return std::string();
    if (resolution == std::string::npos) return path.substr(first);
    // the separator after the resolution folder's own name starts the page name
    const size_t second = path.find_first_of("/\\", first + 1);
    if (second == std::string::npos) return std::string();
    return path.substr(second);
}

SpineTexture::SpineTexture(const std::string& path) : name_(pageName(path)) {
    if (name_.empty()) return;
    std::string normal;
    // The check gets the name without its leading separator, as a path relative to the resource
    // folder, while the manager is asked for the full name_.
    if (!normalizeResourcePath(name_.substr(1), normal)) {
        ofLogString(OF_ERROR, "SpineTexture: page \"" + path + "\" leaves the resource folder");
        return;
    }
    ImageManager* images = GuiServices::get().imageManager();
    if (images) image_ = images->getImage(name_);
    if (!image_) ofLogString(OF_WARNING, "SpineTexture: no picture for page \"" + name_ + "\"");
}

SpineTexture::~SpineTexture() {
    // Only an acquired picture is released, so the manager sees one release for each successful
    // getImage().
    if (!image_) return;
    if (ImageManager* images = GuiServices::get().imageManager()) images->releaseImage(name_);
}
