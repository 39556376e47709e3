#include "online/DynamicImage.h"

#include <tinyxml.h>

#include <atomic>

#include "ofLog.h"
#include "utils/ResourcePath.h"

namespace {
std::atomic<DynamicImage::PropertyLookup> propertyLookup{nullptr};
}  // namespace

void DynamicImage::setPropertyLookup(PropertyLookup lookup) { propertyLookup.store(lookup); }

DynamicImage::DynamicImage() = default;

DynamicImage::DynamicImage(const std::string& name) : JImage(name) {}

DynamicImage::~DynamicImage() = default;

void DynamicImage::loadXml(const std::string& basePath, TiXmlElement* element) {
    JImage::loadXml(basePath, element);
    if (!element) return;
    if (const char* property = element->Attribute("property")) propertyName_ = property;
    defaultImage_ = getImagePath();
}

std::string DynamicImage::currentImageName() const {
    if (propertyName_.empty()) return defaultImage_;
    const PropertyLookup lookup = propertyLookup.load();
    std::string value;
    if (!lookup || !lookup(propertyName_, defaultImage_, value)) return defaultImage_;
    if (value == defaultImage_ || value.empty()) return value;
    std::string safe;
    if (!normalizeResourcePath(value, safe)) {
        ofLog(OF_ERROR, "DynamicImage: picture name of property %s refused: %s", propertyName_.c_str(), value.c_str());
        return defaultImage_;
    }
    return safe;
}

void DynamicImage::loadTextures(bool inBackground) {
    if (!inBackground) imagePath_ = currentImageName();
    JImage::loadTextures(inBackground);
}

void DynamicImage::releaseTextures() {
    // given back under the name it was fetched with
    JImage::releaseTextures();
    imagePath_ = defaultImage_;
}
